#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/audio/GameSounds.h"
#include "content/military/MilitaryWorld.h"
#include "content/props/PropMeshes.h"
#include "content/vehicles/DrivableCar.h"
#include "content/vehicles/TrafficWheels.h"
#include "content/vehicles/VehicleModels.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/PhysicsLayers.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/Terrain.h"
#include "game/vehicles/Helicopter.h"
#include "game/vehicles/HelicopterGN.h"
#include "game/vehicles/Waypoints.h"

namespace content {

namespace {

using kx::Vec2;
using kx::Vec3;
using vehicles::CarModel;

// The loop: a stadium on the open level ground south of the base, clear of its walls, its
// trees and the soldiers' beats; the south road crosses it.
const Vec2 kLoopCentre = kMilitaryTrafficLoopCentre;
constexpr float kLoopHalfStraight = 30.0f;
constexpr float kLoopRadius = 24.0f;
// Close enough that a straight run between two waypoints keeps to the ground.
constexpr float kWaypointSpacing = 6.0f;

// Over the base, legs long enough to cross it and short enough to stay well inside the map.
constexpr float kPatrolHeight = 75.0f;
constexpr float kPatrolLeg = 500.0f;
constexpr float kPatrolSpeed = 30.0f;

std::vector<Vec2> MakeLoop() {
  std::vector<Vec2> loop;
  const float arc = kx::kPi * kLoopRadius;
  auto straight = [&](float z, float from, float to) {
    int n = static_cast<int>(std::round(std::abs(to - from) / kWaypointSpacing));
    for (int i = 0; i < n; ++i) {
      loop.push_back(kLoopCentre +
                     Vec2(kx::Lerp(from, to, static_cast<float>(i) / static_cast<float>(n)), z));
    }
  };
  auto bend = [&](float x, float startAngle) {
    int n = static_cast<int>(std::round(arc / kWaypointSpacing));
    for (int i = 0; i < n; ++i) {
      float a = startAngle - kx::kPi * static_cast<float>(i) / static_cast<float>(n);
      loop.push_back(kLoopCentre + Vec2(x + kLoopRadius * std::cos(a), kLoopRadius * std::sin(a)));
    }
  };
  // Clockwise seen from above (north up): east along the north side, round, west along the south.
  straight(kLoopRadius, -kLoopHalfStraight, kLoopHalfStraight);
  bend(kLoopHalfStraight, 0.5f * kx::kPi);
  straight(-kLoopRadius, kLoopHalfStraight, -kLoopHalfStraight);
  bend(-kLoopHalfStraight, -0.5f * kx::kPi);
  return loop;
}

void TrafficCar(kx::Scene& scene, const std::vector<kx::Ref<kx::SceneObject>>& loop, CarModel model,
                size_t at, float topSpeed) {
  kx::SceneObject& car = scene.CreateObject("TrafficCar");
  car.SetTag("BotCar");
  car.SetLayer(kx::PhysicsLayers::kDefault);
  Vec3 from = loop[at]->GetTransform().Position();
  Vec3 to = loop[(at + 1) % loop.size()]->GetTransform().Position();
  car.GetTransform().SetPositionAndRotation(
      from, kx::LookRotation(kx::SafeNormalize(Vec3(to.x - from.x, 0.0f, to.z - from.z))));
  car.AddComponent<kx::RigidBody>().SetKinematic(true);
  vehicles::CarParts parts = vehicles::BuildCarModel(scene, car, model);
  auto& body = car.AddComponent<kx::BoxCollider>();
  body.SetCenter(parts.bodyCenter);
  body.SetSize(parts.bodySize);
  // What it yields to stands in this box, a little more than a car length ahead.
  kx::SceneObject& sensor = scene.CreateObject("TrafficSensor", &car.GetTransform());
  sensor.SetLayer(kx::PhysicsLayers::kIgnoreRaycast);
  sensor.GetTransform().SetLocalPosition(Vec3(0.0f, 1.2f, parts.bodySize.z * 0.5f + 3.0f));
  auto& zone = sensor.AddComponent<kx::BoxCollider>();
  zone.SetSize(Vec3(2.2f, 1.6f, 5.0f));
  zone.SetTrigger(true);

  auto& driver = car.AddComponent<Waypoints>();
  driver.waypoints = loop;
  driver.current = static_cast<int>((at + 1) % loop.size());
  driver.maxSpeed = topSpeed;
  auto& wheels = car.AddComponent<vehicles::TrafficWheels>();
  for (size_t i = 0; i < parts.wheels.size(); ++i) {
    wheels.wheels[i] = kx::Ref<kx::SceneObject>(parts.wheels[i]);
  }
  wheels.radius = parts.wheelRadius;
  wheels.driver = kx::Ref<Waypoints>(&driver);
}

void PatrolHelicopter(kx::Scene& scene, const kx::Terrain& ground) {
  kx::SceneObject& heli = scene.CreateObject("Helicopter");
  // Half a leg short of the base, heading over it to the north.
  Vec3 at(kMilitaryStart.x, 0.0f, kMilitaryStart.z + 22.0f - 0.5f * kPatrolLeg);
  at.y = ground.HeightAt(Vec3(kMilitaryStart.x, 0.0f, kMilitaryStart.z)) + kPatrolHeight;
  heli.GetTransform().SetPosition(at);
  vehicles::HelicopterParts parts = vehicles::BuildHelicopterModel(scene, heli);
  parts.tailRotor->AddComponent<vehicles::Spinner>().rate = 1500.0f;

  auto& sound = heli.AddComponent<kx::AudioSource>();
  sound.SetClip(sounds::Rotor());
  sound.SetLoop(true);
  sound.SetSpatialBlend(1.0f);
  sound.SetDistances(40.0f, 700.0f);
  sound.SetPlayOnCreate(true);

  auto& flight = heli.AddComponent<Korvex::Helicopter>();
  flight._rotor = kx::Ref<kx::SceneObject>(parts.rotor);
  flight._distance = kPatrolLeg;
  flight._velocity = kPatrolSpeed;
  heli.AddComponent<Korvex::HelicopterGN>()._motorSound = kx::Ref<kx::AudioSource>(&sound);
}

// A narrow concrete kicker on the open ground east of the base: taken fast under one side's
// wheels, it throws a car onto its roof.
void Kicker(kx::Scene& scene, const kx::Terrain& ground) {
  const float length = 2.4f, height = 1.5f;
  kx::Mesh wedge = kx::MeshBuilder::Extrude({{0.0f, 0.0f}, {length, height}, {length, 0.0f}}, 1.3f,
                                            kx::Vec4(0.62f, 0.6f, 0.56f, 1.0f));
  const Vec3 at = kMilitaryStart + Vec3(48.0f, 0.0f, -6.85f);
  props::PlaceSolid(scene, "Kicker", std::make_shared<const kx::Mesh>(std::move(wedge)),
                    Vec3(at.x, ground.HeightAt(at), at.z), 0.0f, "Concrete");
}

}  // namespace

const std::vector<Vec2>& MilitaryTrafficLoop() {
  static const std::vector<Vec2> loop = MakeLoop();
  return loop;
}

float MilitaryTrafficLoopDistance(float x, float z) {
  // The terrain asks for every sample; past the reach of road smoothing the box will do.
  const Vec2 p(x, z), d = p - kLoopCentre;
  const Vec2 outside = glm::max(glm::abs(d) - Vec2(kLoopHalfStraight + kLoopRadius, kLoopRadius), Vec2(0.0f));
  if (glm::length(outside) > 40.0f) {
    return glm::length(outside);
  }
  const std::vector<Vec2>& loop = MilitaryTrafficLoop();
  float best = 1e9f;
  for (size_t i = 0; i < loop.size(); ++i) {
    Vec2 a = loop[i], ab = loop[(i + 1) % loop.size()] - a;
    float t = kx::Clamp01(glm::dot(p - a, ab) / glm::dot(ab, ab));
    best = std::min(best, glm::length(p - (a + ab * t)));
  }
  return best;
}

void BuildMilitaryTraffic(kx::Scene& scene, const kx::Terrain& ground) {
  std::vector<kx::Ref<kx::SceneObject>> loop;
  kx::SceneObject& waypoints = scene.CreateObject("TrafficLoop");
  for (const Vec2& p : MilitaryTrafficLoop()) {
    kx::SceneObject& w = scene.CreateObject("Waypoint", &waypoints.GetTransform());
    w.GetTransform().SetPosition(Vec3(p.x, ground.HeightAt(Vec3(p.x, 0.0f, p.y)), p.y));
    loop.emplace_back(&w);
  }
  // Spread round the loop; the slower truck gathers the others behind it now and then.
  const size_t n = loop.size();
  TrafficCar(scene, loop, CarModel::Jeep, 0, 12.0f);
  TrafficCar(scene, loop, CarModel::Pickup, n / 3, 11.0f);
  TrafficCar(scene, loop, CarModel::Truck, 2 * n / 3, 8.0f);
  PatrolHelicopter(scene, ground);
  Kicker(scene, ground);
  // Three cars to take, side by side in the yard south of the start, facing into the yard.
  const CarModel parked[] = {CarModel::Jeep, CarModel::Pickup, CarModel::Truck};
  for (int i = 0; i < 3; ++i) {
    const Vec3 at = kMilitaryStart + Vec3(4.0f + 5.0f * static_cast<float>(i), 0.0f, -7.0f);
    BuildDrivableCar(scene, parked[i], Vec3(at.x, ground.HeightAt(at), at.z), 0.0f);
  }
  // One more north of the west camp's start point on the ground.
  const Vec3 camp(22.0f, 0.0f, 1333.0f);
  BuildDrivableCar(scene, CarModel::Jeep, Vec3(camp.x, ground.HeightAt(camp), camp.z), 90.0f)
      .SetName("CampJeep");
}

}  // namespace content
