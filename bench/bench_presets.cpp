// A frame of the play scene's world drawn at 1280x720 offscreen from the start point at each
// graphics preset (0 low, 1 medium, 2 high), with its draw calls, triangles and the size the
// world was drawn at. LP_NUM_THREADS=2 in the environment shows a small machine.

#include <benchmark/benchmark.h>

#include "bench/BenchRenderer.h"
#include "bench/MilitaryWorldView.h"

#include "content/military/MilitaryWorld.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/menu/PlayerOptions.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void BM_MilitaryWorldAtPreset(benchmark::State& state) {
  kx::Log::SetEcho(false);
  kx::Engine engine;
  // The play camera's far plane.
  bench::LoadMilitaryWorldView(engine, 1500.0f);
  kx::Renderer* drawn = bench::AddBenchRenderer(engine, state);
  if (!drawn) {
    return;
  }
  kx::Renderer& renderer = *drawn;
  renderer.SetQuality(Korvex::PlayerOptions::QualityOf(static_cast<Korvex::GraphicsPreset>(state.range(0))));
  bench::MeasureDrawnFrames(state, engine, renderer, kFrame);
  state.counters["worldWidth"] = renderer.WorldWidth();
}
BENCHMARK(BM_MilitaryWorldAtPreset)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
