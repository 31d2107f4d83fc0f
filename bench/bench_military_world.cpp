// Cost of the play scene's world: building it from nothing (terrain, colliders, props), a
// headless frame of it with nothing moving, and a frame drawn at 1280x720 offscreen from the
// start point, with its draw calls and triangles. LP_NUM_THREADS=2 in the environment shows
// what a small machine's software rasteriser makes of it.

#include <benchmark/benchmark.h>

#include "bench/BenchRenderer.h"
#include "bench/MilitaryWorldView.h"

#include "content/military/MilitaryWorld.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void LoadWorld(kx::Engine& engine) { bench::LoadMilitaryWorldView(engine, 900.0f); }

void BM_BuildMilitaryWorld(benchmark::State& state) {
  kx::Log::SetEcho(false);
  for (auto _ : state) {
    kx::Engine engine;
    LoadWorld(engine);
    engine.RunFrames(1, kFrame);  // the physics world builds its shapes on the first step
    benchmark::DoNotOptimize(engine.ActiveScene());
  }
}
BENCHMARK(BM_BuildMilitaryWorld)->Unit(benchmark::kMillisecond);

void BM_MilitaryWorldHeadlessFrame(benchmark::State& state) {
  kx::Log::SetEcho(false);
  kx::Engine engine;
  LoadWorld(engine);
  engine.RunFrames(10, kFrame);
  for (auto _ : state) {
    engine.Frame(kFrame);
  }
}
BENCHMARK(BM_MilitaryWorldHeadlessFrame)->Unit(benchmark::kMicrosecond);

void BM_MilitaryWorldDrawnFrame(benchmark::State& state) {
  kx::Log::SetEcho(false);
  kx::Engine engine;
  LoadWorld(engine);
  kx::Renderer* drawn = bench::AddBenchRenderer(engine, state);
  if (!drawn) {
    return;
  }
  kx::Renderer& renderer = *drawn;
  bench::MeasureDrawnFrames(state, engine, renderer, kFrame);
  state.counters["shadowDrawCalls"] = renderer.Stats().shadowDrawCalls;
}
BENCHMARK(BM_MilitaryWorldDrawnFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
