// A mission of the play scene as the player sees it: the bot plays its first ten seconds
// (600 frames) while the frame is drawn offscreen at 1280 x 720, then the same headless. The
// drawn benchmark gives the whole frame with the GPU finished (median, 95th percentile and
// frames per second); the headless one the simulation alone. Arguments: the mission and the
// graphics preset stored for the player (0 low, 1 medium, 2 high), which the scene applies.
// Pin to two cores for the small machine: taskset -c 13,14 build/bench/bench_mission
// The work of the measured frames alone, steady on a busy machine (the rasteriser on the
// main thread): KORVEX_BENCH_FRAMES=20 LP_NUM_THREADS=0 valgrind --tool=callgrind
// --instr-atstart=no build/bench/bench_mission ...

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include "bench/BenchRenderer.h"
#include "content/Content.h"
#include "engine/core/DataFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/PlatformService.h"
#include "engine/render/Renderer.h"
#include "engine/storage/StoredSettings.h"
#include "game/bot/AutoplayBot.h"
#include "game/menu/OptionKeys.h"
#include "game/menu/StoredKeys.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;
// KORVEX_BENCH_FRAMES overrides the count, for a short run under callgrind.
int MeasuredFrames() {
  const char* v = std::getenv("KORVEX_BENCH_FRAMES");
  const int n = v ? std::atoi(v) : 0;
  return n > 0 ? n : 600;
}

// CPU time of the whole process, the rasteriser's threads included, milliseconds: steadier
// than the wall clock on a shared machine.
double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1.0e6;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) {
    return 0.0;
  }
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

// The play scene on the mission, in a data folder of its own, with the bot playing it.
bool LoadMission(kx::Engine& engine, benchmark::State& state, bool drawn, kx::Renderer*& renderer) {
  kx::Log::SetEcho(false);
  // Kept from run to run, so the navigation mesh comes from its cache as a returning player's.
  kx::DataFolder::SetOverride(std::filesystem::temp_directory_path() / "korvex-bench-mission");
  const int mission = static_cast<int>(state.range(0));
  kx::StoredSettings::SetInt(Korvex::StoredKeys::kLevelsNew, mission);
  kx::StoredSettings::SetInt(Korvex::StoredKeys::kLevelSec, mission);
  engine.AddService<kx::PlatformService>(kx::PlatformOptions{});
  content::RegisterScenes(engine);
  if (drawn) {
    kx::StoredSettings::SetInt(Korvex::OptionKeys::kGraphics, static_cast<int>(state.range(1)));
  }
  renderer = drawn ? bench::AddBenchRenderer(engine, state) : nullptr;
  if (drawn && !renderer) {
    return false;
  }
  engine.LoadSceneNow("Military");
  engine.ActiveScene()->CreateObject("Autoplay").AddComponent<Korvex::AutoplayBot>();
  return true;
}

void RunMission(benchmark::State& state, bool drawn) {
  const int frames = MeasuredFrames();
  std::vector<double> ms;
  ms.reserve(static_cast<size_t>(frames));
  double cpuMs = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    ms.clear();
    kx::Renderer* renderer = nullptr;
    {
      kx::Engine engine;
      if (!LoadMission(engine, state, drawn, renderer)) {
        return;
      }
      // The first frame builds the GPU side of the world: measured apart.
      auto first = Clock::now();
      engine.Frame(kFrame);
      if (renderer) {
        renderer->Finish();
      }
      state.counters["first_frame_ms"] =
          std::chrono::duration<double, std::milli>(Clock::now() - first).count();
      state.ResumeTiming();
      const double cpuBefore = ProcessCpuMs();
      // Under callgrind (--instr-atstart=no) only the measured frames are counted.
      CALLGRIND_START_INSTRUMENTATION;
      for (int f = 0; f < frames; ++f) {
        auto start = Clock::now();
        engine.Frame(kFrame);
        if (renderer) {
          renderer->Finish();
        }
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      }
      CALLGRIND_STOP_INSTRUMENTATION;
      cpuMs = (ProcessCpuMs() - cpuBefore) / frames;
      state.PauseTiming();
      if (renderer) {
        state.counters["draw_calls"] = renderer->Stats().drawCalls;
        state.counters["shadow_draws"] = renderer->Stats().shadowDrawCalls;
        state.counters["triangles"] = renderer->Stats().triangles;
      }
    }
    kx::StoredSettings::Close();
    kx::DataFolder::SetOverride({});
    state.ResumeTiming();
  }
  const double median = Percentile(ms, 0.5);
  state.counters["median_ms"] = median;
  state.counters["p95_ms"] = Percentile(ms, 0.95);
  state.counters["cpu_ms"] = cpuMs;
  state.counters["max_ms"] = Percentile(ms, 1.0);
  if (drawn) {
    state.counters["fps_median"] = median > 0.0 ? 1000.0 / median : 0.0;
  }
}

void BM_MissionDrawn(benchmark::State& state) { RunMission(state, true); }
void BM_MissionHeadless(benchmark::State& state) { RunMission(state, false); }

// Drawn: the busiest mission (14, the convoy: seven soldiers, its trucks, the most triangles
// and the dearest simulation) at each preset, and the first mission at the medium one.
void DrawnArgs(benchmark::internal::Benchmark* b) {
  b->Args({14, 0})->Args({14, 1})->Args({14, 2})->Args({1, 1});
  b->ArgNames({"mission", "preset"})->Unit(benchmark::kSecond)->Iterations(1);
}
// Headless: the missions with the most soldiers (14, 18, 22, 25: seven each), the last and
// the first.
void HeadlessArgs(benchmark::internal::Benchmark* b) {
  for (int mission : {1, 14, 18, 22, 25, 40}) {
    b->Args({mission, 0});
  }
  b->ArgNames({"mission", "preset"})->Unit(benchmark::kSecond)->Iterations(1);
}
BENCHMARK(BM_MissionDrawn)->Apply(DrawnArgs);
BENCHMARK(BM_MissionHeadless)->Apply(HeadlessArgs);

}  // namespace

BENCHMARK_MAIN();
