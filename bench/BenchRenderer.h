#pragma once

// The offscreen renderer the drawn-frame benchmarks measure: 1280 x 720, as a phone in
// landscape. Where no GL context can be made the benchmark is skipped with its reason.

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"

namespace bench {

inline kx::Renderer* AddBenchRenderer(kx::Engine& engine, benchmark::State& state, int shadowMapSize = 0) {
  kx::RendererOptions options;
  if (shadowMapSize > 0) {
    options.shadowMapSize = shadowMapSize;
  }
  options.width = 1280;
  options.height = 720;
  kx::Renderer& renderer = engine.AddService<kx::Renderer>(options);
  if (!renderer.Ready()) {
    state.SkipWithError("no offscreen GL context");
    return nullptr;
  }
  return &renderer;
}

// Thirty frames to settle (GPU uploads, first shadow map), then the measured frames, each
// with the GPU finished; the last frame's draw calls, triangles and culled objects.
inline void MeasureDrawnFrames(benchmark::State& state, kx::Engine& engine, kx::Renderer& renderer,
                               float dt) {
  engine.RunFrames(30, dt);
  renderer.Finish();
  for (auto _ : state) {
    engine.Frame(dt);
    renderer.Finish();
  }
  state.counters["drawCalls"] = renderer.Stats().drawCalls;
  state.counters["triangles"] = renderer.Stats().triangles;
  state.counters["culled"] = renderer.Stats().culled;
}

}  // namespace bench
