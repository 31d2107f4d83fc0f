// The combat yardstick, built from the game's own pieces, headless: a hilly 1025 x 1025 height
// field at 1 m spacing, 30 walls, soldiers of the real template (behaviour, capsule, agent on a
// baked navmesh, animator with root motion, ragdoll limbs as hit zones, one sight ray a frame)
// patrolling and attacking a player who makes noise, and 200 rounds in flight. Frames of 1/60 s.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/CombatArena.h"
#include "content/enemies/SoldierTemplates.h"
#include "content/weapons/EnemyRounds.h"
#include "engine/core/DataFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/navigation/NavMeshArea.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/enemies/EnemyBehaviour.h"
#include "game/flow/Layers.h"
#include "game/flow/Tags.h"
#include "game/player/PlayerBehaviour.h"

namespace {

using kx::Vec3;
using Soldier = Korvex::EnemyBehaviour;

using bench::ArenaGroundAt;
using bench::kArena;
using bench::Lcg;

constexpr int kRounds = 200;

struct Yard {
  kx::Engine engine;
  std::vector<Soldier*> soldiers;
  std::vector<kx::SceneObject*> rounds;
  Vec3 player{0.0f};
  Lcg rng;

  explicit Yard(int count) {
    kx::Log::SetEcho(false);
    // The navmesh bake is cached here, so only the first run of a count bakes.
    kx::DataFolder::SetOverride(std::filesystem::temp_directory_path() / "korvex-bench-soldiers");
    Korvex::Layers::Register();
    content::enemies::SetUpSoldierCollisions();
    engine.RegisterScene("Combat", 0, [this, count](kx::Scene& scene) {
      kx::SceneBuildScope build(scene);
      bench::BuildArena(scene, rng, Korvex::Tags::Ground, Korvex::Tags::Concrete);
      scene.CreateObject("NavMesh").AddComponent<kx::NavMeshArea>().SetBounds(
          Vec3(-kArena * 0.6f, 0.0f, -kArena * 0.6f), Vec3(kArena * 0.6f, 70.0f, kArena * 0.6f));

      // A player who keeps firing: soldiers within 30 m hear him, the others patrol.
      kx::SceneObject& p = scene.CreateObject("Player");
      p.SetTag(Korvex::Tags::Player);
      p.SetLayer(Korvex::Layers::kPlayer);
      player = Vec3(0.0f, ArenaGroundAt(0.0f, 0.0f), 0.0f);
      p.GetTransform().SetPosition(player);
      auto& body = p.AddComponent<kx::CapsuleCollider>();
      body.SetHeight(1.8f);
      body.SetRadius(0.4f);
      body.SetCenter(Vec3(0.0f, 0.9f, 0.0f));
      auto& behaviour = p.AddComponent<Korvex::PlayerBehaviour>();
      behaviour.SetEnabled(false);
      behaviour._noise = 30.0f;

      for (int i = 0; i < count; ++i) {
        const float a = rng.Range(0.0f, 2.0f * kx::kPi);
        const float r = rng.Range(12.0f, kArena * 0.5f);
        const float x = r * std::cos(a), z = r * std::sin(a);
        const auto kind = static_cast<content::enemies::SoldierKind>(i % 3);
        kx::SceneObject& s =
            scene.Create(content::enemies::SoldierTemplate(kind), Vec3(x, ArenaGroundAt(x, z), z),
                         kx::Euler(0.0f, rng.Range(0.0f, 360.0f), 0.0f));
        Soldier& soldier = *s.GetComponent<Soldier>();
        for (int k = 0; k < 3; ++k) {
          const float px = x + rng.Range(-12.0f, 12.0f), pz = z + rng.Range(-12.0f, 12.0f);
          kx::SceneObject& point = scene.CreateObject("Waypoint");
          point.GetTransform().SetPosition(Vec3(px, ArenaGroundAt(px, pz), pz));
          soldier._patrollingSettings.waypoints.push_back({&point, 1.0f});
        }
        soldiers.push_back(&soldier);
      }
    });
    engine.LoadSceneNow("Combat");
    engine.ActiveScene()->Prewarm(content::weapons::EnemyRifleRound(), kRounds + 20);
    content::enemies::PrewarmSoldierRounds(*engine.ActiveScene(), (count + 2) / 3);
    rounds.assign(kRounds, nullptr);
    for (int i = 0; i < 240; ++i) {
      Frame();
    }
  }

  // Keeps 200 rounds in flight from the soldiers' side toward the player, as an exchange
  // of fire would; a round that hit something or ran out of life is fired again.
  void Refill() {
    kx::Scene& scene = *engine.ActiveScene();
    for (kx::SceneObject*& r : rounds) {
      if (r && r->ActiveSelf() && !r->RemovePending()) {
        continue;
      }
      const float a = rng.Range(0.0f, 2.0f * kx::kPi);
      const Vec3 muzzle =
          player + Vec3(40.0f * std::cos(a), 1.4f + rng.Range(0.0f, 6.0f), 40.0f * std::sin(a));
      const Vec3 aim = player + Vec3(rng.Range(-3.0f, 3.0f), rng.Range(0.5f, 4.0f), rng.Range(-3.0f, 3.0f));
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

void BM_SoldiersCombatFrame(benchmark::State& state) {
  Yard yard(static_cast<int>(state.range(0)));
  const long before = gAllocations.load();
  int shotsBefore = 0;
  for (Soldier* s : yard.soldiers) {
    shotsBefore += s->ShotsFired();
  }
  for (auto _ : state) {
    yard.Frame();
  }
  // Read before the counters below are stored, which allocate.
  const long allocations = gAllocations.load() - before;
  int attacking = 0, walking = 0, shots = 0;
  for (Soldier* s : yard.soldiers) {
    attacking += s->State() == Soldier::EnemyState::Attack ? 1 : 0;
    walking += s->_forward > 0.3f || s->_strafe != 0.0f ? 1 : 0;
    shots += s->ShotsFired();
  }
  const double n = static_cast<double>(yard.soldiers.size());
  state.counters["attacking"] = attacking / n;
  state.counters["moving"] = walking / n;
  state.counters["shots_per_frame"] =
      static_cast<double>(shots - shotsBefore) / static_cast<double>(state.iterations());
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SoldiersCombatFrame)->Unit(benchmark::kMicrosecond)->Arg(40)->Arg(80)->Arg(160);

// KORVEX_BENCH_FRAMES=N adds runs of exactly N frames, one yard each, for counting
// instructions under callgrind (where timed runs are too short and the yard is built anew
// for every run the timer asks for).
const bool kCountedRuns = [] {
  const char* frames = std::getenv("KORVEX_BENCH_FRAMES");
  if (frames && std::atoi(frames) > 0) {
    benchmark::RegisterBenchmark("BM_SoldiersCombatFrames", BM_SoldiersCombatFrame)
        ->Unit(benchmark::kMicrosecond)
        ->Iterations(std::atoi(frames))
        ->Arg(40)
        ->Arg(80)
        ->Arg(160);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
