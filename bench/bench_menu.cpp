// The menu headless: start to its first frame, the location chooser's first frame, a steady
// frame of the shop with a gun turning, and the choice of a mission to the play scene's first
// frame.

#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "content/Content.h"
#include "content/menu/MenuScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/PlatformService.h"
#include "engine/ui/UiButton.h"
#include "game/menu/LevelsScript.h"

namespace {

void Start(kx::Engine& engine) {
  kx::Log::SetEcho(false);
  engine.AddService<kx::PlatformService>(kx::PlatformOptions{});
  content::RegisterScenes(engine);
}

void BM_MenuFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    kx::Engine engine;
    Start(engine);
    engine.LoadSceneNow(content::FirstScene());
    engine.Frame(1.0f / 60.0f);
  }
}
BENCHMARK(BM_MenuFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

// The location chooser's first frame: its picture is read from the cache here (run with
// KORVEX_CACHE_DIR at a folder with and without the baked picture).
void BM_MenuLocationsFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    kx::Engine engine;
    Start(engine);
    engine.LoadSceneNow(content::FirstScene());
    engine.RunFrames(2);
    state.ResumeTiming();
    engine.ActiveScene()->Find("PlayButton")->GetComponent<kx::UiButton>()->Click();
    engine.Frame(1.0f / 60.0f);
  }
}
BENCHMARK(BM_MenuLocationsFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_MenuShopFrame(benchmark::State& state) {
  kx::Engine engine;
  Start(engine);
  engine.LoadSceneNow("Menu");
  engine.RunFrames(2);
  engine.ActiveScene()->Find("PlayButton")->GetComponent<kx::UiButton>()->Click();
  engine.ActiveScene()->Find("ChooseLocation")->GetComponent<kx::UiButton>()->Click();
  engine.RunFrames(30);
  const long before = gAllocations;
  for (auto _ : state) {
    engine.Frame(1.0f / 60.0f);
  }
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(gAllocations - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MenuShopFrame)->Unit(benchmark::kMicrosecond);

void BM_MenuToMissionFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    kx::Engine engine;
    Start(engine);
    // The menu as the game builds it, under a name of its own so that its parts are at hand.
    content::MenuParts parts;
    engine.RegisterScene("MenuParts", 90, [&parts](kx::Scene& s) { parts = content::BuildMenuParts(s); });
    engine.LoadSceneNow("MenuParts");
    engine.RunFrames(2);
    parts.missionPanel->SetActive(true);
    engine.Frame(1.0f / 60.0f);
    state.ResumeTiming();
    parts.missions->level1();
    // The load happens at the end of this frame; the next is the mission's first.
    engine.Frame(1.0f / 60.0f);
    engine.Frame(1.0f / 60.0f);
  }
}
BENCHMARK(BM_MenuToMissionFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
