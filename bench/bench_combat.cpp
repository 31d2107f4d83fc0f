// The combat scene at the physics level: a hilly 1025 x 1025 height field at 1 m spacing,
// 30 walls, walking character capsules (each moving every frame and casting one sight ray at
// the player point) and 200 rounds of the real template in flight, each casting its ray
// every physics step. Frames of 1/60 s, physics steps of 0.02 s.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/CombatArena.h"
#include "content/weapons/EnemyRounds.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/Physics.h"

namespace {

using kx::Vec3;

using bench::ArenaGroundAt;
using bench::kArena;
using bench::Lcg;

constexpr int kRounds = 200;

// A soldier's legs and eyes: walks a heading for a while, turns back into the arena at its
// edge, and looks at the player point every frame.
class Walker : public kx::Component {
 public:
  kx::CharacterCapsule* capsule = nullptr;
  Vec3 target{0.0f};
  Lcg rng;
  Vec3 heading{1.0f, 0.0f, 0.0f};
  int turnIn = 0;
  float fall = 0.0f;
  int seen = 0;

  void OnUpdate() override {
    const float dt = kx::Time::DeltaTime();
    const Vec3 p = GetTransform().Position();
    if (--turnIn <= 0 || std::fabs(p.x) > kArena * 0.5f || std::fabs(p.z) > kArena * 0.5f) {
      const float a = rng.Range(0.0f, 2.0f * kx::kPi);
      heading = Vec3(std::cos(a), 0.0f, std::sin(a));
      if (glm::dot(heading, p) > 0.0f && glm::length(p) > kArena * 0.4f) {
        heading = -heading;
      }
      turnIn = 60 + static_cast<int>(rng.Range(0.0f, 120.0f));
    }
    fall = capsule->IsGrounded() ? 2.0f : fall + 9.81f * dt;
    capsule->Move((heading * 3.0f - Vec3(0.0f, fall, 0.0f)) * dt);
    const Vec3 eye = GetTransform().Position() + Vec3(0.0f, 1.6f, 0.0f);
    const Vec3 toTarget = target - eye;
    kx::RaycastHit hit;
    seen += kx::Physics::Raycast(eye, toTarget, hit, glm::length(toTarget)) ? 0 : 1;
  }
};

struct Combat {
  kx::Engine engine;
  std::vector<Walker*> walkers;
  std::vector<kx::SceneObject*> rounds;
  Vec3 player{0.0f};
  Lcg rng;

  explicit Combat(int soldiers) {
    kx::Log::SetEcho(false);
    engine.RegisterScene("Combat", 0, [this, soldiers](kx::Scene& scene) {
      kx::SceneBuildScope build(scene);
      bench::BuildArena(scene, rng);
      player = Vec3(0.0f, ArenaGroundAt(0.0f, 0.0f) + 1.6f, 0.0f);
      for (int i = 0; i < soldiers; ++i) {
        kx::SceneObject& s = scene.CreateObject("Soldier");
        const float x = rng.Range(-kArena * 0.45f, kArena * 0.45f);
        const float z = rng.Range(-kArena * 0.45f, kArena * 0.45f);
        s.GetTransform().SetPosition(Vec3(x, ArenaGroundAt(x, z) + 0.3f, z));
        auto& capsule = s.AddComponent<kx::CharacterCapsule>();
        capsule.SetHeight(1.8f);
        capsule.SetRadius(0.4f);
        capsule.SetCenter(Vec3(0.0f, 0.9f, 0.0f));
        auto& walker = s.AddComponent<Walker>();
        walker.capsule = &capsule;
        walker.target = player;
        walker.rng.state = 77u + static_cast<uint32_t>(i);
        walkers.push_back(&walker);
      }
    });
    engine.LoadSceneNow("Combat");
    engine.ActiveScene()->Prewarm(content::weapons::EnemyRifleRound(), kRounds + 20);
    rounds.assign(kRounds, nullptr);
    for (int i = 0; i < 240; ++i) {
      Frame();
    }
  }

  // A round leaves a soldier's gun for the player point, a little off, and lives 1.5 s; a
  // round that hit something or ran out of life is fired again.
  void Refill() {
    kx::Scene& scene = *engine.ActiveScene();
    for (kx::SceneObject*& r : rounds) {
      if (r && r->ActiveSelf() && !r->RemovePending()) {
        continue;
      }
      Walker& from =
          *walkers[static_cast<size_t>(rng.Range(0.0f, static_cast<float>(walkers.size()) - 0.01f))];
      const Vec3 muzzle = from.GetTransform().Position() + Vec3(0.0f, 1.4f, 0.0f);
      const Vec3 aim = player + Vec3(rng.Range(-3.0f, 3.0f), rng.Range(-0.5f, 4.0f), rng.Range(-3.0f, 3.0f));
      r = &scene.Create(content::weapons::EnemyRifleRound(), muzzle,
                        kx::LookRotation(kx::SafeNormalize(aim - muzzle)));
      scene.Remove(*r, 1.5f);
    }
  }

  void Frame() {
    Refill();
    engine.Frame(1.0f / 60.0f);
  }
};

void BM_CombatFrame(benchmark::State& state) {
  Combat combat(static_cast<int>(state.range(0)));
  const long before = gAllocations.load();
  for (auto _ : state) {
    combat.Frame();
  }
  // Read before the counters below are stored, which allocate.
  const long allocations = gAllocations.load() - before;
  int grounded = 0;
  for (Walker* w : combat.walkers) {
    grounded += w->capsule->IsGrounded() ? 1 : 0;
  }
  state.counters["grounded_ratio"] =
      static_cast<double>(grounded) / static_cast<double>(combat.walkers.size());
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CombatFrame)->Unit(benchmark::kMicrosecond)->Arg(40)->Arg(80)->Arg(160);

}  // namespace

BENCHMARK_MAIN();
