/*
 * Builds a complete drivable car in a test scene and hands back pointers to its parts. Build
 * creates the car object, hangs the wheels, seat, exit point and flame below it, adds the drive,
 * vehicle and damage components and connects their fields. The scene owns the objects, so a
 * TestCar and its copies hold plain pointers that are valid no longer than those objects.
 */
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "game/flow/Layers.h"
#include "game/flow/Tags.h"
#include "game/vehicles/Vehicle.h"
#include "game/vehicles/VehicleHP.h"
#include "game/vehicles/WheelDrive.h"
#include "tests/game/ScriptedInput.h"

namespace Korvex::test {

/// A box-bodied 1500 kg car, 1.8 × 0.6 × 4 m, with four wheel colliders (front ones at
/// local z = +1.3), a seat, an exit point 2 m to its left, an engine sound, and a painted
/// shell that the wreck darkens.
struct TestCar {
  kx::SceneObject* object = nullptr;
  kx::RigidBody* body = nullptr;
  kx::WheelCollider* wheels[4] = {};
  kx::SceneObject* seat = nullptr;
  kx::SceneObject* stand = nullptr;
  kx::AudioSource* engine = nullptr;
  kx::MeshRenderer* paint = nullptr;
  Vehicle* vehicle = nullptr;
  WheelDrive* drive = nullptr;
  VehicleHP* hp = nullptr;

  // Signed speed along the car's nose: sideways sliding adds nothing and reversing gives a
  // negative value.
  float ForwardSpeed() const { return glm::dot(body->Velocity(), object->GetTransform().Forward()); }
  kx::Vec3 Position() const { return object->GetTransform().Position(); }

  static TestCar Build(kx::Scene& s, const kx::Vec3& at, float yaw = 0.0f) {
    TestCar c;
    kx::SceneBuildScope scope(s);
    auto& car = s.CreateObject("TestCar");
    c.object = &car;
    // Vehicle logs an error when this tag, the Vehicle layer or a WheelDrive is missing.
    car.SetTag(Tags::Car);
    car.SetLayer(Layers::kVehicle);
    car.GetTransform().SetPosition(at);
    car.GetTransform().SetEulerAngles(kx::Vec3(0.0f, yaw, 0.0f));
    c.body = &car.AddComponent<kx::RigidBody>();
    c.body->SetMass(1500.0f);
    auto& shell = car.AddComponent<kx::BoxCollider>();
    shell.SetSize(kx::Vec3(1.8f, 0.6f, 4.0f));
    // Half the height up, so the box spans local y 0 to 0.6 and its underside is level with the
    // object's origin.
    shell.SetCenter(kx::Vec3(0.0f, 0.3f, 0.0f));
    c.paint = &car.AddComponent<kx::MeshRenderer>();
    c.paint->GetMaterial().color = kx::Vec4(0.8f, 0.1f, 0.1f, 1.0f);
    c.engine = &car.AddComponent<kx::AudioSource>();
    // 22050 samples in one channel at 22050 Hz give a one-second sound.
    c.engine->SetClip(kx::AudioClip::FromSamples("Engine", std::vector<float>(22050, 0.1f), 1, 22050));
    c.engine->SetLoop(true);
    // Front left, front right, rear left, rear right; VehicleTest reads the steering from index 0
    // and the motor torque from index 2.
    const kx::Vec3 spots[] = {{-0.8f, 0, 1.3f}, {0.8f, 0, 1.3f}, {-0.8f, 0, -1.3f}, {0.8f, 0, -1.3f}};
    for (int i = 0; i < 4; ++i) {
      auto& w = s.CreateObject("Wheel", &car.GetTransform());
      w.GetTransform().SetLocalPosition(spots[i]);
      c.wheels[i] = &w.AddComponent<kx::WheelCollider>();
    }
    c.seat = &s.CreateObject("Seat", &car.GetTransform());
    c.seat->GetTransform().SetLocalPosition(kx::Vec3(-0.4f, 0.3f, 0.0f));
    c.stand = &s.CreateObject("Stand", &car.GetTransform());
    // The shell's half width is 0.9 m, so the exit point lies 1.1 m clear of its side.
    c.stand->GetTransform().SetLocalPosition(kx::Vec3(-2.0f, 0.0f, 0.0f));
    c.drive = &car.AddComponent<WheelDrive>();
    c.vehicle = &car.AddComponent<Vehicle>();
    c.vehicle->_playerSit = c.seat;
    c.vehicle->_playerStand = c.stand;
    c.hp = &car.AddComponent<VehicleHP>();
    auto& flame = s.CreateObject("Flame", &car.GetTransform());
    c.hp->_flameEffect = &flame.AddComponent<kx::ParticleEffect>(kx::ParticleSettings{});
    c.hp->_explosionSound = &flame.AddComponent<kx::AudioSource>();
    c.hp->_explosionSound->SetClip(
        kx::AudioClip::FromSamples("Boom", std::vector<float>(22050, 0.2f), 1, 22050));
    return c;
  }
};

}  // namespace Korvex::test
