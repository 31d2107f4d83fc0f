// Rendering cost of the showcase at 1280x720 offscreen (llvmpipe on the test machines):
// whole-frame time with the GPU finished, its median and 95th percentile, draw calls and
// triangles, heap allocations made while drawing a frame, and the time from an empty engine
// to the first drawn frame; and the cost of a crowd of forty animated characters.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchRenderer.h"

#include "content/characters/CharacterBody.h"
#include "content/characters/Outfit.h"
#include "content/player/BodySegments.h"
#include "content/player/HumanoidClips.h"
#include "content/showcase/Showcase.h"
#include "engine/animation/AnimationController.h"
#include "engine/animation/Animator.h"
#include "engine/animation/HumanoidRig.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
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

kx::Renderer* MakeShowcase(kx::Engine& engine, benchmark::State& state) {
  engine.RegisterScene("Showcase", content::kShowcaseBuildIndex,
                       [](kx::Scene& s) { content::BuildShowcase(s); });
  engine.LoadSceneNow("Showcase");
  return bench::AddBenchRenderer(engine, state);
}

void BM_ShowcaseFrame(benchmark::State& state) {
  kx::Log::SetEcho(false);
  kx::Engine engine;
  kx::Renderer* showcase = MakeShowcase(engine, state);
  if (!showcase) {
    return;
  }
  kx::Renderer& renderer = *showcase;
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
  kx::Renderer* showcase = MakeShowcase(engine, state);
  if (!showcase) {
    return;
  }
  kx::Renderer& renderer = *showcase;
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

// Forty animated soldiers in view over a floor in the sun, the game's camera height:
// segmented box rigs (argument 0) against dressed skinned bodies (argument 1).
void BuildCrowd(kx::Scene& scene, bool dressed) {
  auto& sun = scene.CreateObject("Sun");
  sun.GetTransform().SetEulerAngles(kx::Vec3(50.0f, 150.0f, 0.0f));
  sun.AddComponent<kx::DirectionalLight>();
  kx::Material floor;
  floor.color = kx::Vec4(0.45f, 0.5f, 0.35f, 1.0f);
  scene.CreateObject("Floor").AddComponent<kx::MeshRenderer>(
      std::make_shared<kx::Mesh>(kx::MeshBuilder::Plane(80.0f, 80.0f, 1, 1)), floor);
  auto& eye = scene.CreateObject("Camera");
  eye.SetTag("MainCamera");
  eye.GetTransform().SetPosition(kx::Vec3(0.55f, 1.8f, -2.6f));
  eye.GetTransform().SetEulerAngles(kx::Vec3(8.0f, 0.0f, 0.0f));
  eye.AddComponent<kx::Camera>().SetNearPlane(0.1f);
  auto controller = std::make_shared<kx::AnimationController>();
  controller->AddState(controller->AddLayer("Base"), "Walk", content::clips::Walk());
  for (int i = 0; i < 40; ++i) {
    // Eight across, five deep, from 3 m to 15 m ahead; every fifth a sniper.
    float x = (static_cast<float>(i % 8) - 3.5f) * 1.6f * (1.0f + static_cast<float>(i / 8) * 0.35f);
    float z = 3.0f + static_cast<float>(i / 8) * 3.0f;
    auto& o = scene.CreateObject("Soldier");
    o.GetTransform().SetPositionAndRotation(kx::Vec3(x, 0.0f, z), kx::Euler(0.0f, 20.0f * (i % 5), 0.0f));
    kx::HumanoidRig& rig = kx::HumanoidRig::Build(o);
    if (!dressed) {
      content::AddBodySegments(rig);
    } else {
      auto role =
          i % 5 == 4 ? content::characters::SoldierRole::Sniper : content::characters::SoldierRole::Rifleman;
      content::characters::DressHumanoid(o, rig, content::characters::Outfit::Soldier(role, i));
    }
    auto& animator = o.AddComponent<kx::Animator>();
    animator.SetController(controller);
    animator.SetApplyRootMotion(false);
    animator.SetSpeed(0.8f + 0.05f * static_cast<float>(i % 7));
  }
}

void BM_CrowdFrame(benchmark::State& state) {
  kx::Log::SetEcho(false);
  kx::Engine engine;
  const bool dressed = state.range(0) == 1;
  engine.RegisterScene("Crowd", 3, [dressed](kx::Scene& s) { BuildCrowd(s, dressed); });
  engine.LoadSceneNow("Crowd");
  kx::Renderer* drawn = bench::AddBenchRenderer(engine, state);
  if (!drawn) {
    return;
  }
  kx::Renderer& renderer = *drawn;
  engine.RunFrames(60, kFrame);
  renderer.Finish();
  std::vector<double> ms;
  ms.reserve(4096);
  long allocations = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    long before = gAllocations.load();
    engine.Frame(kFrame);
    allocations += gAllocations.load() - before;
    renderer.Finish();
    double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    ms.push_back(elapsed * 1000.0);
    state.SetIterationTime(elapsed);
  }
  state.counters["median_ms"] = Percentile(ms, 0.5);
  state.counters["p95_ms"] = Percentile(ms, 0.95);
  state.counters["draw_calls"] = renderer.Stats().drawCalls;
  state.counters["triangles"] = renderer.Stats().triangles;
  state.counters["culled"] = renderer.Stats().culled;
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_CrowdFrame)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_TimeToFirstFrame(benchmark::State& state) {
  kx::Log::SetEcho(false);
  for (auto _ : state) {
    auto start = Clock::now();
    kx::Engine engine;
    kx::Renderer* renderer = MakeShowcase(engine, state);
    if (!renderer) {
      return;
    }
    engine.Frame(kFrame);
    renderer->Finish();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
}
BENCHMARK(BM_TimeToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
