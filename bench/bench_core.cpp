// Frame cost of the core object model: many objects with light frame hooks, and creating
// and removing objects from a template.

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace {

// A little work per frame: move, turn, count.
class Drift : public kx::Component {
 public:
  void OnUpdate() override {
    auto& t = GetTransform();
    t.SetLocalPosition(t.LocalPosition() + kx::Vec3(0.01f, 0.0f, 0.0f) * kx::Time::DeltaTime());
  }
};

class Turn : public kx::Component {
 public:
  void OnUpdate() override { GetTransform().Rotate(kx::kVecUp, 10.0f * kx::Time::DeltaTime()); }
};

// The late hook reads the position after the OnUpdate hooks have moved the object, so each frame
// also pays for reading a fresh position.
class Tally : public kx::Component {
 public:
  void OnUpdate() override { ++_frames; }
  void OnLateUpdate() override { _sum += GetTransform().Position().x; }

 private:
  int _frames = 0;
  float _sum = 0.0f;
};

// An endless routine that wakes about every fifteenth frame at 1/60 s; in the frames between, it
// only waits.
class Ticker : public kx::Component {
 public:
  void OnStart() override { StartRoutine(Loop()); }
  kx::Routine Loop() {
    for (;;) {
      ++_ticks;
      co_await kx::Wait{0.25f};
    }
  }

 private:
  int _ticks = 0;
};

// Overrides no hook, so it adds just the cost of a component being there.
class Idle : public kx::Component {};

void BM_FrameOf2000ObjectsWith5Components(benchmark::State& state) {
  kx::Log::SetEcho(false);
  kx::Engine engine;
  engine.RegisterScene("Bench", 0, [](kx::Scene& s) {
    for (int i = 0; i < 2000; ++i) {
      auto& o = s.CreateObject("o");
      // Fifty to a row: object 123 stands at (23, 0, 2).
      o.GetTransform().SetPosition(kx::Vec3(static_cast<float>(i % 50), 0.0f, static_cast<float>(i / 50)));
      o.AddComponent<Drift>();
      o.AddComponent<Turn>();
      o.AddComponent<Tally>();
      o.AddComponent<Ticker>();
      o.AddComponent<Idle>();
    }
  });
  engine.LoadSceneNow("Bench");
  // Gets the start hooks and each Ticker's first pass done before timing begins.
  engine.RunFrames(10);
  for (auto _ : state) {
    engine.Frame(1.0f / 60.0f);
  }
  state.counters["objects"] = 2000;
}
BENCHMARK(BM_FrameOf2000ObjectsWith5Components)->Unit(benchmark::kMicrosecond);

// Each iteration times four steps together: creating the thousand, their first frame, the removal
// calls and the frame after them.
void BM_Create1000FromTemplateAndRemove(benchmark::State& state) {
  kx::Log::SetEcho(false);
  kx::Engine engine;
  engine.RegisterScene("Bench", 0, [](kx::Scene&) {});
  engine.LoadSceneNow("Bench");
  kx::ObjectTemplate bullet{
      "Bullet", [](kx::SceneObject& root) {
        root.AddComponent<Drift>();
        root.AddComponent<Tally>();
        // The child makes each bullet two objects with three added components between them, though
        // it counts as one item.
        root.GetScene().CreateObject("trail", &root.GetTransform()).AddComponent<Idle>();
      }};
  std::vector<kx::SceneObject*> made;
  made.reserve(1000);
  for (auto _ : state) {
    kx::Scene& s = *engine.ActiveScene();
    // Pointers from the last iteration belong to removed objects and must not be used again.
    // Clearing keeps the reserved space, so push_back doesn't allocate in the timed loop.
    made.clear();
    for (int i = 0; i < 1000; ++i) {
      made.push_back(&s.Create(bullet, kx::Vec3(static_cast<float>(i), 0.0f, 0.0f), kx::kQuatIdentity));
    }
    engine.Frame(1.0f / 60.0f);
    for (auto* o : made) {
      s.Remove(*o);
    }
    engine.Frame(1.0f / 60.0f);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Create1000FromTemplateAndRemove)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
