// Cost of one frame of the play scene, headless: every gameplay hook, physics, animation and
// the camera, no drawing. Walking and turning; and firing with 200 bullets in flight.

#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/AllocationCounter.h"
#include "content/Content.h"
#include "content/weapons/PlayerRounds.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/InputEvent.h"
#include "engine/platform/PlatformService.h"
#include "game/player/PlayerBehaviour.h"
#include "game/weapons/PlayerBullet.h"
#include "game/weapons/PlayerWeapon.h"

namespace {

// The play scene loaded headless with input, quiet.
kx::PlatformService& LoadMilitary(kx::Engine& engine) {
  kx::Log::SetEcho(false);
  auto& platform = engine.AddService<kx::PlatformService>(kx::PlatformOptions{});
  content::RegisterScenes(engine);
  engine.LoadSceneNow("Military");
  return platform;
}

void BM_MilitaryFramePlayerWalking(benchmark::State& state) {
  kx::Engine engine;
  kx::PlatformService& platform = LoadMilitary(engine);
  platform.Inject(kx::InputEvent::KeyEvent(kx::KeyCode::W, true));
  engine.RunFrames(30);
  int frame = 0;
  for (auto _ : state) {
    // Turn a little every frame so the camera and the character keep working.
    platform.Inject(kx::InputEvent::MouseEvent((frame++ % 120) < 60 ? 3.0f : -3.0f, 0.0f));
    engine.Frame(1.0f / 60.0f);
  }
}
BENCHMARK(BM_MilitaryFramePlayerWalking)->Unit(benchmark::kMicrosecond);

// The player holds the trigger of the machine gun (kept loaded) while one rifle round a
// frame leaves a ring above the base, each living 200 frames: 200 rounds in flight, each
// casting its ray every physics step, plus the player's own and their impacts.
void BM_MilitaryFrameFiring200Bullets(benchmark::State& state) {
  kx::Engine engine;
  kx::PlatformService& platform = LoadMilitary(engine);
  kx::Scene& scene = *engine.ActiveScene();
  const kx::ObjectTemplate& round = content::weapons::PlayerRound(3);
  scene.Prewarm(round, 210);
  platform.Inject(kx::InputEvent::KeyEvent(kx::KeyCode::Alpha7, true));
  platform.Inject(kx::InputEvent::KeyEvent(kx::KeyCode::Alpha7, false));
  engine.RunFrames(10);
  auto* player = scene.FindWithTag("Player")->GetComponent<Korvex::PlayerBehaviour>();
  platform.Inject(kx::InputEvent::ButtonEvent(0, true));
  const float dt = 1.0f / 60.0f;
  const kx::Vec3 centre = player->GetTransform().Position() + kx::Vec3(0.0f, 30.0f, 0.0f);
  int frame = 0;
  auto oneFrame = [&] {
    // Each from its own point on a ring, outwards: in play, rounds leave a muzzle one by one.
    const float a = 0.7f * static_cast<float>(frame++);
    const kx::Vec3 dir = glm::normalize(kx::Vec3(std::sin(a), 0.15f, std::cos(a)));
    const kx::Vec3 from = centre + 12.0f * kx::Vec3(dir.x, 0.0f, dir.z);
    scene.Remove(scene.Create(round, from, kx::LookRotation(dir)), 200.0f * dt - 0.001f);
    if (Korvex::PlayerWeapon* gun = player->CurrentWeaponBehaviour()) {
      gun->_bulletsInMag = gun->MagCapacity();
    }
    engine.Frame(dt);
  };
  for (int i = 0; i < 240; ++i) {
    oneFrame();
  }
  const long before = gAllocations.load();
  const uint64_t blocksBefore = kx::PhysicsWorld::BulletSystemBlocks();
  for (auto _ : state) {
    oneFrame();
  }
  // Read before the counters below are stored, which allocate.
  const long allocations = gAllocations.load() - before;
  state.counters["bullet_blocks_per_frame"] =
      static_cast<double>(kx::PhysicsWorld::BulletSystemBlocks() - blocksBefore) /
      static_cast<double>(state.iterations());
  std::vector<Korvex::PlayerBullet*> flying;
  scene.FindObjectsOfType(flying);
  state.counters["bullets_in_flight"] = static_cast<double>(flying.size());
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.counters["rounds_built"] = scene.PooledBuilt(round);
}
BENCHMARK(BM_MilitaryFrameFiring200Bullets)->Unit(benchmark::kMicrosecond);

// 200 rounds flying slowly into the sky with nothing else going on: what flight alone
// costs, and that it allocates nothing.
void BM_MilitaryFrame200BulletsFlying(benchmark::State& state) {
  kx::Engine engine;
  LoadMilitary(engine);
  kx::Scene& scene = *engine.ActiveScene();
  const kx::ObjectTemplate& round = content::weapons::PlayerRound(3);
  scene.Prewarm(round, 200);
  engine.RunFrames(10);
  const kx::Vec3 centre =
      scene.FindWithTag("Player")->GetTransform().Position() + kx::Vec3(0.0f, 30.0f, 0.0f);
  for (int i = 0; i < 200; ++i) {
    const float a = 0.7f * static_cast<float>(i);
    const kx::Vec3 dir = glm::normalize(kx::Vec3(std::sin(a), 0.5f, std::cos(a)));
    const kx::Vec3 from = centre + (8.0f + 0.2f * static_cast<float>(i)) * kx::Vec3(dir.x, 0.0f, dir.z);
    kx::SceneObject& r = scene.Create(round, from, kx::LookRotation(dir));
    r.GetComponent<Korvex::PlayerBullet>()->_startSpeed = 5.0f;
  }
  engine.RunFrames(5);
  const long before = gAllocations.load();
  for (auto _ : state) {
    engine.Frame(1.0f / 60.0f);
  }
  // Read before the counters below are stored and the bullets listed, which allocate.
  const long allocations = gAllocations.load() - before;
  std::vector<Korvex::PlayerBullet*> flying;
  scene.FindObjectsOfType(flying);
  state.counters["bullets_in_flight"] = static_cast<double>(flying.size());
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MilitaryFrame200BulletsFlying)->Unit(benchmark::kMicrosecond)->Iterations(600);

void BM_MilitaryLoad(benchmark::State& state) {
  kx::Log::SetEcho(false);
  for (auto _ : state) {
    kx::Engine engine;
    engine.AddService<kx::PlatformService>(kx::PlatformOptions{});
    content::RegisterScenes(engine);
    engine.LoadSceneNow("Military");
    engine.Frame(1.0f / 60.0f);
  }
}
BENCHMARK(BM_MilitaryLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
