/*
 * Times physics queries, character moves and whole simulation steps in one seeded outdoor scene.
 * Each benchmark builds its own World, whose constructor loads the scene and runs two frames
 * before anything is measured. The ray and sphere casts go through the static kx::Physics calls
 * without naming a world, so the local World has to stay alive while they run. Where allocations
 * are reported, gAllocations is read after the setup and again after the loop, and the difference
 * is divided by the iterations.
 */
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/TerrainData.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/TerrainCollider.h"

#include "bench/AllocationCounter.h"
#include "bench/CombatArena.h"

namespace {

using kx::Vec3;

// The terrain is centred on the world origin, while Hills counts from its corner. World positions
// therefore get half of this added before a height lookup: world x = 0 is 1250 for Hills.
constexpr float kMapSize = 2500.0f;

// Seeded apart from the combat arena's, so the figures stay comparable with earlier runs.
struct Lcg : bench::Lcg {
  // Each instance restarts the same sequence, so every World has the same props and each benchmark
  // repeats its own draws from run to run.
  Lcg() { state = 12345u; }
};

// Heights stay between 12 and 68 m, which leaves the floor at 200 m in BM_CapsuleMoveOnFloor clear
// of the ground.
float Hills(float x, float z) {
  return 40.0f + 25.0f * std::sin(x * 0.004f) * std::cos(z * 0.005f) + 3.0f * std::sin(x * 0.05f);
}

// A 2.5 km terrain at 513 samples a side and 200 props (boxes and capsules) in a 300 m square.
struct World {
  kx::Engine engine;
  World() {
    kx::Log::SetEcho(false);
    engine.RegisterScene("Bench", 0, [](kx::Scene& scene) {
      kx::SceneBuildScope build(scene);
      auto data = bench::HillyTerrain(513, kMapSize, Hills);
      kx::SceneObject& t = scene.CreateObject("Terrain");
      t.GetTransform().SetPosition(Vec3(-kMapSize * 0.5f, 0.0f, -kMapSize * 0.5f));
      t.AddComponent<kx::TerrainCollider>().SetData(data);
      Lcg rng;
      for (int i = 0; i < 200; ++i) {
        kx::SceneObject& p = scene.CreateObject("Prop");
        float x = rng.Range(-150.0f, 150.0f);
        float z = rng.Range(-150.0f, 150.0f);
        // Raised by 1 m, half of the 2 m height given to both shapes.
        p.GetTransform().SetPosition(Vec3(x, Hills(x + kMapSize * 0.5f, z + kMapSize * 0.5f) + 1.0f, z));
        p.GetTransform().SetEulerAngles(Vec3(0.0f, rng.Range(0.0f, 360.0f), 0.0f));
        // Every fourth prop is a capsule: 50 capsules and 150 boxes.
        if (i % 4 == 0) {
          p.AddComponent<kx::CapsuleCollider>().SetHeight(2.0f);
        } else {
          p.AddComponent<kx::BoxCollider>().SetSize(Vec3(rng.Range(1.0f, 6.0f), 2.0f, rng.Range(1.0f, 6.0f)));
        }
      }
    });
    engine.LoadSceneNow("Bench");
    engine.RunFrames(2, 0.02f);
  }
  // The reference is good only while this World lives, as its engine owns the scene.
  kx::Scene& Scene() { return *engine.ActiveScene(); }
};

// Unlimited rays from eye height across the prop field: most hit a prop or the terrain far off.
void BM_RaycastUnlimited(benchmark::State& state) {
  World w;
  Lcg rng;
  kx::RaycastHit hit;
  long hits = 0;
  // Read once the World stands, so building it does not count towards the rays.
  long before = gAllocations.load();
  for (auto _ : state) {
    float a = rng.Range(0.0f, 2.0f * kx::kPi);
    Vec3 origin(rng.Range(-150.0f, 150.0f), 0.0f, rng.Range(-150.0f, 150.0f));
    origin.y = Hills(origin.x + kMapSize * 0.5f, origin.z + kMapSize * 0.5f) + 1.6f;
    // The horizontal part has length 1, so the tilt runs from about 3 degrees down to about 1
    // degree up. Rays that climb may leave the map without a hit.
    Vec3 dir(std::cos(a), rng.Range(-0.05f, 0.02f), std::sin(a));
    hits += kx::Physics::Raycast(origin, dir, hit) ? 1 : 0;
  }
  state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
  state.counters["allocs_per_ray"] =
      static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations());
  // Makes the library report rays per second beside the time per ray.
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RaycastUnlimited);

// Bullet-like stretches: 10 m segments through the prop field.
void BM_RaycastShort(benchmark::State& state) {
  World w;
  Lcg rng;
  kx::RaycastHit hit;
  long before = gAllocations.load();
  for (auto _ : state) {
    float a = rng.Range(0.0f, 2.0f * kx::kPi);
    Vec3 origin(rng.Range(-150.0f, 150.0f), 0.0f, rng.Range(-150.0f, 150.0f));
    origin.y = Hills(origin.x + kMapSize * 0.5f, origin.z + kMapSize * 0.5f) + 1.0f;
    // Over its 10 m the ray sinks 0.5 m from a start 1 m up, so on level ground it ends above the
    // terrain and slopes or props make the hits.
    benchmark::DoNotOptimize(
        kx::Physics::Raycast(origin, Vec3(std::cos(a), -0.05f, std::sin(a)), hit, 10.0f));
  }
  state.counters["allocs_per_ray"] =
      static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RaycastShort);

// Sweeps a ball of 0.3 m radius level for up to 20 m from 1.5 m above the ground, at random places
// and headings among the props.
void BM_SphereCast(benchmark::State& state) {
  World w;
  Lcg rng;
  kx::RaycastHit hit;
  for (auto _ : state) {
    float a = rng.Range(0.0f, 2.0f * kx::kPi);
    Vec3 origin(rng.Range(-150.0f, 150.0f), 0.0f, rng.Range(-150.0f, 150.0f));
    origin.y = Hills(origin.x + kMapSize * 0.5f, origin.z + kMapSize * 0.5f) + 1.5f;
    benchmark::DoNotOptimize(
        kx::Physics::SphereCast(origin, 0.3f, Vec3(std::cos(a), 0.0f, std::sin(a)), hit, 20.0f));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SphereCast);

// A character walking over the terrain among the props, one move per frame of 1/60 s.
void BM_CapsuleMove(benchmark::State& state) {
  World w;
  kx::SceneObject& o = w.Scene().CreateObject("Walker");
  o.GetTransform().SetPosition(Vec3(0.0f, Hills(kMapSize * 0.5f, kMapSize * 0.5f) + 0.5f, 0.0f));
  auto& capsule = o.AddComponent<kx::CharacterCapsule>();
  // Puts the middle of the capsule 1 m above the object's position.
  capsule.SetCenter(Vec3(0.0f, 1.0f, 0.0f));
  w.engine.RunFrames(1, 0.02f);
  float angle = 0.0f;
  // Ten moves of 0.1 m down cover more than the 0.5 m the walker starts above the ground, so it
  // has landed before the count begins.
  for (int i = 0; i < 10; ++i) {
    capsule.Move(Vec3(0.0f, -0.1f, 0.0f));
  }
  long before = gAllocations.load();
  for (auto _ : state) {
    // Turning 0.01 rad per 0.1 m step bends the walk into a circle of 10 m radius, about 628 moves
    // round. The walker thus stays among the props however many iterations run.
    angle += 0.01f;
    // The downward part presses the walker onto the ground, so it follows falling slopes instead
    // of stepping off into the air.
    capsule.Move(Vec3(std::cos(angle) * 0.1f, -0.16f, std::sin(angle) * 0.1f));
  }
  state.counters["allocs_per_move"] =
      static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations());
  // Read after the last move: 0 tells that the walk ended in the air and the figure is not that of
  // ground contact.
  state.counters["grounded"] = capsule.IsGrounded() ? 1.0 : 0.0;
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CapsuleMove);

// The same walk on a flat box floor above the terrain, to tell shape costs from the rest.
void BM_CapsuleMoveOnFloor(benchmark::State& state) {
  World w;
  kx::SceneObject& floor = w.Scene().CreateObject("Floor");
  floor.GetTransform().SetPosition(Vec3(0.0f, 200.0f, 0.0f));
  floor.AddComponent<kx::BoxCollider>().SetSize(Vec3(100.0f, 1.0f, 100.0f));
  kx::SceneObject& o = w.Scene().CreateObject("Walker");
  // With the box centred on its object the floor's top is at 200.5 m, so the walker drops 0.1 m
  // during the moves below.
  o.GetTransform().SetPosition(Vec3(0.0f, 200.6f, 0.0f));
  auto& capsule = o.AddComponent<kx::CharacterCapsule>();
  capsule.SetCenter(Vec3(0.0f, 1.0f, 0.0f));
  w.engine.RunFrames(1, 0.02f);
  for (int i = 0; i < 10; ++i) {
    capsule.Move(Vec3(0.0f, -0.1f, 0.0f));
  }
  float angle = 0.0f;
  for (auto _ : state) {
    // The 10 m circle fits well within the 100 m floor.
    angle += 0.01f;
    capsule.Move(Vec3(std::cos(angle) * 0.1f, -0.16f, std::sin(angle) * 0.1f));
  }
  state.counters["grounded"] = capsule.IsGrounded() ? 1.0 : 0.0;
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CapsuleMoveOnFloor);

// One physics step of the scene with 50 crates resting on the terrain.
void BM_PhysicsStepWithCrates(benchmark::State& state) {
  World w;
  Lcg rng;
  for (int i = 0; i < 50; ++i) {
    kx::SceneObject& o = w.Scene().CreateObject("Crate");
    float x = rng.Range(-100.0f, 100.0f);
    float z = rng.Range(-100.0f, 100.0f);
    o.GetTransform().SetPosition(Vec3(x, Hills(x + kMapSize * 0.5f, z + kMapSize * 0.5f) + 2.0f, z));
    o.AddComponent<kx::BoxCollider>();
    o.AddComponent<kx::RigidBody>().SetMass(20.0f);
  }
  // Two simulated seconds for the crates to fall from 2 m and come to rest before steps are timed.
  w.engine.RunFrames(100, 0.02f);
  long before = gAllocations.load();
  for (auto _ : state) {
    w.engine.Frame(0.02f);
  }
  state.counters["allocs_per_step"] =
      static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PhysicsStepWithCrates);

}  // namespace

BENCHMARK_MAIN();
