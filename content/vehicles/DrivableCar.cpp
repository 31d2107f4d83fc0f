/*
 * Assembles a playable car from a set of handling numbers and a model. The root is placed at the
 * height of the centre of mass and the model's parts are lowered to match. A wheel collider then
 * takes the place of each wheel the model came with, its spring worked out from the car's weight.
 * The seat, exit point, flame and blast sound are child objects handed to the gameplay components
 * that use them.
 */
#include "content/vehicles/DrivableCar.h"

#include <cmath>

#include "content/audio/GameSounds.h"
#include "content/effects/ParticlePresets.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/ParticleEffect.h"
#include "game/flow/Layers.h"
#include "game/flow/Tags.h"
#include "game/flow/VehicleGN.h"
#include "game/vehicles/Vehicle.h"
#include "game/vehicles/VehicleHP.h"
#include "game/vehicles/WheelDrive.h"

namespace content::vehicles {

namespace {

using kx::Vec3;

// Tuning for one model. Mass feeds both the body and the spring figures, so a heavier car still
// rests at the same height.
struct Handling {
  const char* name;
  float mass;
  float torque;
  float maxAngle;
  Korvex::DriveType drive;
  // Grip along and across the tyre: a little less across, so a car driven hard slides.
  float forwardGrip, sidewaysGrip;
  // Height of the centre of mass over the ground.
  float massHeight;
};

const Handling& HandlingOf(CarModel model) {
  static const Handling kJeep{"Jeep", 1500.0f, 650.0f, 32.0f, Korvex::DriveType::AllWheelDrive,
                              1.0f,   0.9f,    0.55f};
  static const Handling kPickup{"Pickup", 1800.0f, 700.0f, 30.0f, Korvex::DriveType::RearWheelDrive,
                                1.0f,     0.85f,   0.6f};
  static const Handling kTruck{"Truck", 5000.0f, 1600.0f, 26.0f, Korvex::DriveType::AllWheelDrive,
                               1.0f,    0.9f,    0.85f};
  switch (model) {
    case CarModel::Jeep:
      return kJeep;
    case CarModel::Pickup:
      return kPickup;
    default:
      return kTruck;
  }
}

constexpr float kTravel = 0.3f;
// At rest a wheel's spring is pressed by this share of its travel.
constexpr float kRestShare = 0.4f;

}  // namespace

kx::SceneObject& BuildDrivableCar(kx::Scene& scene, CarModel model, const Vec3& at, float yaw) {
  const Handling& h = HandlingOf(model);
  kx::SceneObject& car = scene.CreateObject(h.name);
  car.SetTag(Korvex::Tags::Car);
  car.SetLayer(Korvex::Layers::kVehicle);
  // The extra 0.05 starts the tyres just clear of the ground, so the car settles onto its springs
  // instead of starting inside the road.
  car.GetTransform().SetPosition(at + Vec3(0.0f, h.massHeight + 0.05f, 0.0f));
  car.GetTransform().SetEulerAngles(Vec3(0.0f, yaw, 0.0f));
  const CarParts parts = BuildCarModel(scene, car, model, h.massHeight);

  auto& body = car.AddComponent<kx::RigidBody>();
  body.SetMass(h.mass);
  auto& shell = car.AddComponent<kx::BoxCollider>();
  // The centre is already lowered by the lift. The jeep's box spans 0.35 to 1.85 above the ground,
  // which leaves the wheels to carry the car.
  shell.SetCenter(parts.bodyCenter);
  shell.SetSize(parts.bodySize);

  auto& drive = car.AddComponent<Korvex::WheelDrive>();
  drive.maxTorque = h.torque;
  drive.maxAngle = h.maxAngle;
  drive.driveType = h.drive;
  drive.wheelShape = &WheelTemplate(model);

  // The simulated wheels stand where the model's wheels are; the driver puts a visible wheel
  // on each, so the model's own wheels go.
  const float load = h.mass * 9.81f / 4.0f;
  // A quarter of the weight must press the spring by its rest share. For the jeep, 3679 N over
  // 0.12 m gives about 30656 N/m.
  const float spring = load / (kRestShare * kTravel);
  // Critical damping is twice the root of spring times carried mass; 0.35 of it lets the body bob
  // a little. The jeep's 375 kg per wheel gives about 2373.
  const float damper = 2.0f * 0.35f * std::sqrt(spring * h.mass / 4.0f);
  for (kx::SceneObject* modelWheel : parts.wheels) {
    const Vec3 centre = modelWheel->GetTransform().LocalPosition();
    kx::SceneObject& w = scene.CreateObject("Wheel", &car.GetTransform());
    // The wheel hangs below its mount by the travel left at rest, 0.6 * 0.3 = 0.18, so mounting it
    // that much higher puts the resting wheel back at the model's centre.
    w.GetTransform().SetLocalPosition(centre + Vec3(0.0f, (1.0f - kRestShare) * kTravel, 0.0f));
    auto& wheel = w.AddComponent<kx::WheelCollider>();
    wheel.SetRadius(parts.wheelRadius);
    wheel.SetSuspensionDistance(kTravel);
    wheel.SetSuspensionSpring(spring);
    wheel.SetSuspensionDamper(damper);
    wheel.SetForwardFriction(h.forwardGrip);
    wheel.SetSidewaysFriction(h.sidewaysGrip);
    // Parked with the brakes on: the driver lets them off when someone gets in.
    wheel.SetBrakeTorque(drive.brakeTorque);
    scene.Remove(*modelWheel);
  }

  auto& engine = car.AddComponent<kx::AudioSource>();
  engine.SetClip(sounds::EngineHum());
  engine.SetLoop(true);
  engine.SetSpatialBlend(1.0f);

  kx::SceneObject& seat = scene.CreateObject("Seat", &car.GetTransform());
  seat.GetTransform().SetLocalPosition(parts.bodyCenter + Vec3(-0.35f, 0.0f, 0.2f));
  kx::SceneObject& stand = scene.CreateObject("Exit", &car.GetTransform());
  // One metre out from the left side and down at ground level: for the jeep, x = -1.9 and y =
  // -0.55 from the root.
  stand.GetTransform().SetLocalPosition(Vec3(-(0.5f * parts.bodySize.x + 1.0f), -h.massHeight, 0.2f));
  auto& vehicle = car.AddComponent<Korvex::Vehicle>();
  vehicle._playerSit = &seat;
  vehicle._playerStand = &stand;

  auto& hp = car.AddComponent<Korvex::VehicleHP>();
  kx::SceneObject& fire = scene.CreateObject("Fire", &car.GetTransform());
  fire.GetTransform().SetLocalPosition(parts.bodyCenter);
  kx::ParticleSettings flame = effects::Explosion();
  flame.playOnStart = false;
  hp._flameEffect = &fire.AddComponent<kx::ParticleEffect>(flame);
  auto& bang = fire.AddComponent<kx::AudioSource>();
  bang.SetClip(sounds::Explosion());
  bang.SetSpatialBlend(1.0f);
  hp._explosionSound = &bang;
  car.AddComponent<Korvex::VehicleGN>();
  return car;
}

}  // namespace content::vehicles
