// Four cars of the game's own components (wheel driver, vehicle, damage) driving at once on
// the combat arena's hilly height field, headless, each weaving under full throttle (put back
// on its start when it rolls over or sticks), and the patrol helicopter overhead. Frames of
// 1/60 s, physics steps of 0.02 s, wheel sub-steps as a car's defaults give them.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/CombatArena.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "game/flow/Layers.h"
#include "game/flow/Tags.h"
#include "game/input/InputController.h"
#include "game/vehicles/Helicopter.h"
#include "game/vehicles/Vehicle.h"
#include "game/vehicles/VehicleHP.h"
#include "game/vehicles/WheelDrive.h"

namespace {

using kx::Vec3;

// The driver: full throttle, steering that swings left and right every few seconds.
class Driver : public Korvex::InputController {
 public:
  void Initialize() override {}
  void StopResume() override {}
  void PlayerGetInCar() override {}
  void PlayerGetOutCar() override {}
  void UpdateVariables() override {
    _verticalCarMovementVar = 1.0f;
    _horizontalCarMovementVar = std::sin(static_cast<float>(kx::Time::GameTime()) * 0.8f);
  }
};

// Puts a car that rolled over, got stuck or left the arena back on its start, so that four
// cars keep driving however long the benchmark runs.
class Recover : public kx::Component {
 public:
  kx::RigidBody* body = nullptr;
  Vec3 start{0.0f};
  float stuck = 0.0f;

  void OnUpdate() override {
    const Vec3 p = GetTransform().Position();
    stuck = glm::length(body->Velocity()) < 1.0f ? stuck + kx::Time::DeltaTime() : 0.0f;
    if (GetTransform().Up().y < 0.5f || stuck > 2.0f || std::fabs(p.x) > 400.0f || std::fabs(p.z) > 400.0f) {
      GetTransform().SetPositionAndRotation(start, kx::kQuatIdentity);
      body->SetVelocity(Vec3(0.0f));
      body->SetAngularVelocity(Vec3(0.0f));
      stuck = 0.0f;
      ++recoveries;
    }
  }
  static inline int recoveries = 0;
};

struct Cars {
  kx::Engine engine;
  std::vector<kx::RigidBody*> bodies;
  bench::Lcg rng;

  Cars() {
    kx::Log::SetEcho(false);
    Korvex::Layers::Register();
    engine.RegisterScene("Cars", 0, [this](kx::Scene& scene) {
      kx::SceneBuildScope build(scene);
      bench::BuildArena(scene, rng);
      auto& input = scene.CreateObject("InputController");
      input.SetTag(Korvex::Tags::InputController);
      input.AddComponent<Driver>();
      for (int i = 0; i < 4; ++i) {
        const float x = -30.0f + 20.0f * static_cast<float>(i);
        auto& car = scene.CreateObject("Car");
        car.SetTag(Korvex::Tags::Car);
        car.SetLayer(Korvex::Layers::kVehicle);
        car.GetTransform().SetPosition(Vec3(x, bench::ArenaGroundAt(x, 0.0f) + 1.2f, 0.0f));
        auto& body = car.AddComponent<kx::RigidBody>();
        body.SetMass(1500.0f);
        auto& shell = car.AddComponent<kx::BoxCollider>();
        shell.SetSize(Vec3(1.8f, 0.6f, 4.0f));
        shell.SetCenter(Vec3(0.0f, 0.3f, 0.0f));
        const Vec3 spots[] = {{-0.8f, 0, 1.3f}, {0.8f, 0, 1.3f}, {-0.8f, 0, -1.3f}, {0.8f, 0, -1.3f}};
        for (const Vec3& spot : spots) {
          auto& w = scene.CreateObject("Wheel", &car.GetTransform());
          w.GetTransform().SetLocalPosition(spot);
          w.AddComponent<kx::WheelCollider>();
        }
        car.AddComponent<Korvex::WheelDrive>();
        car.AddComponent<Korvex::Vehicle>().SetCanBeDriven(true);
        car.AddComponent<Korvex::VehicleHP>();
        auto& recover = car.AddComponent<Recover>();
        recover.body = &body;
        recover.start = car.GetTransform().Position();
        bodies.push_back(&body);
      }
      auto& heli = scene.CreateObject("Helicopter");
      heli.GetTransform().SetPosition(Vec3(0.0f, bench::ArenaGroundAt(0.0f, 0.0f) + 60.0f, -100.0f));
      auto& rotor = scene.CreateObject("Rotor", &heli.GetTransform());
      rotor.GetTransform().SetLocalPosition(Vec3(0.0f, 2.0f, 0.0f));
      auto& patrol = heli.AddComponent<Korvex::Helicopter>();
      patrol._rotor = &rotor;
      patrol._distance = 200.0f;
    });
    engine.LoadSceneNow("Cars");
    for (int i = 0; i < 120; ++i) {
      engine.Frame(1.0f / 60.0f);
    }
  }
};

void BM_FourCarsAndHelicopterFrame(benchmark::State& state) {
  Cars cars;
  Recover::recoveries = 0;
  const long before = gAllocations.load();
  for (auto _ : state) {
    cars.engine.Frame(1.0f / 60.0f);
  }
  const long allocations = gAllocations.load() - before;
  double speed = 0.0;
  for (kx::RigidBody* b : cars.bodies) {
    speed += glm::length(b->Velocity());
  }
  state.counters["recoveries"] = Recover::recoveries;
  state.counters["mean_speed"] = speed / static_cast<double>(cars.bodies.size());
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FourCarsAndHelicopterFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
