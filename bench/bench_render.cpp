// Rendering cost of the showcase at 1280x720 offscreen (llvmpipe on the test machines):
// whole-frame time with the GPU finished, its median and 95th percentile, draw calls and
// triangles, heap allocations made while drawing a frame, and the time from an empty engine
// to the first drawn frame.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <vector>

#include <benchmark/benchmark.h>

#include "content/showcase/Showcase.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"

namespace {
std::atomic<long> gAllocations{0};
}  // namespace

// Counts every heap allocation of the process, to show what drawing a frame allocates.
// GCC sees the malloc behind the replaced new and takes free here for a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) {
    return p;
  }
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.0f / 60.0f;

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) {
    return 0.0;
  }
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

kx::Renderer& MakeShowcase(kx::Engine& engine) {
  engine.RegisterScene("Showcase", content::kShowcaseBuildIndex,
                       [](kx::Scene& s) { content::BuildShowcase(s); });
  engine.LoadSceneNow("Showcase");
  kx::RendererOptions options;
  options.width = 1280;
  options.height = 720;
  return engine.AddService<kx::Renderer>(options);
}

void BM_ShowcaseFrame(benchmark::State& state) {
  kx::Log::SetEcho(false);
  kx::Engine engine;
  kx::Renderer& renderer = MakeShowcase(engine);
  if (!renderer.Ready()) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  // Warm up: uploads, shader compiles, the particle effects filling their pools.
  engine.RunFrames(90, kFrame);
  renderer.Finish();
  std::vector<double> ms;
  ms.reserve(4096);
  for (auto _ : state) {
    auto start = Clock::now();
    engine.Frame(kFrame);
    renderer.Finish();
    double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    ms.push_back(elapsed * 1000.0);
    state.SetIterationTime(elapsed);
  }
  double median = Percentile(ms, 0.5);
  state.counters["median_ms"] = median;
  state.counters["p95_ms"] = Percentile(ms, 0.95);
  state.counters["fps_median"] = median > 0.0 ? 1000.0 / median : 0.0;
  state.counters["draw_calls"] = renderer.Stats().drawCalls;
  state.counters["triangles"] = renderer.Stats().triangles;
  state.counters["culled"] = renderer.Stats().culled;
}
// Drawing alone (no gameplay), with the heap allocations it makes per frame.
void BM_ShowcaseDrawOnly(benchmark::State& state) {
  kx::Log::SetEcho(false);
  kx::Engine engine;
  kx::Renderer& renderer = MakeShowcase(engine);
  if (!renderer.Ready()) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  engine.RunFrames(90, kFrame);
  kx::Scene& scene = *engine.ActiveScene();
  long allocations = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    long before = gAllocations.load();
    renderer.Render(scene);
    allocations += gAllocations.load() - before;
    renderer.Finish();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_ShowcaseDrawOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK(BM_ShowcaseFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_TimeToFirstFrame(benchmark::State& state) {
  kx::Log::SetEcho(false);
  for (auto _ : state) {
    auto start = Clock::now();
    kx::Engine engine;
    kx::Renderer& renderer = MakeShowcase(engine);
    engine.Frame(kFrame);
    renderer.Finish();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
}
BENCHMARK(BM_TimeToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
