/*
 * Keeps two flags, whether the player sits in the car and whether it may be driven, which
 * PlayerVehicleAbility switches together on entry and exit. OnStart looks up the sibling
 * components and logs setup errors without stopping, so the later methods test each reference
 * before use. WheelDrive reads CanBeDriven every frame to decide whether input counts.
 */
#include "game/vehicles/Vehicle.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/TraceWriter.h"
#include "engine/physics/RigidBody.h"
#include "game/flow/Layers.h"
#include "game/flow/Tags.h"
#include "game/vehicles/WheelDrive.h"

namespace Korvex {

void Vehicle::OnStart() {
  _wheelDrive = GetComponent<WheelDrive>();
  _idleSound = GetComponent<kx::AudioSource>();
  _rigidbody = GetComponent<kx::RigidBody>();
  if (!_wheelDrive) {
    kx::Log::Error("Vehicle: " + Object().Name() + " has no WheelDrive attached.");
  }
  if (!Object().CompareTag(Tags::Car)) {
    kx::Log::Error("Vehicle: " + Object().Name() + " has to be tagged as Car.");
  }
  if (Object().Layer() != Layers::kVehicle) {
    kx::Log::Error("Vehicle: " + Object().Name() + " has to be on the Vehicle layer.");
  }
}

void Vehicle::OnUpdate() {
  if (_isPlayerIn && _idleSound && _rigidbody) {
    // The pitch is 1.0 at rest, 1.5 at 10 m/s, and stays at 2.0 from 20 m/s upwards.
    _idleSound->SetPitch(std::min(2.0f, 1.0f + 0.05f * glm::length(_rigidbody->Velocity())));
  }
}

void Vehicle::PlayerGetIn() {
  _isPlayerIn = true;
  if (_idleSound) {
    _idleSound->Play();
  }
  if (_wheelDrive) {
    // Needed for the front wheels: WheelDrive's update writes brake torque only to wheels with
    // local z below zero, so the front brakes set by PlayerGetOut hold until this call.
    _wheelDrive->DeactivateBrake();
  }
}

void Vehicle::PlayerGetOut() {
  _isPlayerIn = false;
  if (_idleSound) {
    _idleSound->Stop();
  }
  if (_wheelDrive) {
    _wheelDrive->Brake();
  }
}

void Vehicle::OnTrace(kx::TraceWriter& t) const {
  t.Field("playerIn", _isPlayerIn);
  t.Field("canBeDriven", _canBeDriven);
  t.Field("position", GetTransform().Position());
  // Which way the roof faces: y below zero is a car on its roof.
  t.Field("up", GetTransform().Up());
  if (_rigidbody) {
    t.Field("speed", glm::length(_rigidbody->Velocity()));
  }
  if (_idleSound) {
    t.Field("enginePitch", _idleSound->Pitch());
  }
}

}  // namespace Korvex
