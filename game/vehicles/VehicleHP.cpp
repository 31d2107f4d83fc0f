/*
 * Counts bullet damage down to a single explosion. ApplyDamage and outside callers such as Grenade
 * both end in Explode, which sets _wasExplode first, so later hits and repeated calls return at
 * once. Explode then puts the driver out, stops the engine, wheels and body, and darkens the
 * materials. PlayerVehicleAbility reads WasExplode and no longer offers the wreck.
 */
#include "game/vehicles/VehicleHP.h"

#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TraceWriter.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "game/flow/Tags.h"
#include "game/player/PlayerHP.h"
#include "game/vehicles/PlayerVehicleAbility.h"
#include "game/vehicles/Vehicle.h"
#include "game/vehicles/WheelDrive.h"

namespace Korvex {

void VehicleHP::OnStart() {
  _wheelDrive = GetComponent<WheelDrive>();
  if (!_wheelDrive) {
    kx::Log::Error("Vehicle: " + Object().Name() + " has no WheelDrive attached.");
  }
}

void VehicleHP::ApplyDamage(float damage) {
  // Zero or negative damage is ignored, so a call here cannot raise the health.
  if (_wasExplode || damage <= 0.0f) {
    return;
  }
  // From 300, hits of 120 leave 180, then 60, then -60; the third one explodes the car, and
  // Explode sets the health back to 0.
  _hp -= damage;
  if (_hp <= 0.0f) {
    Explode();
  }
}

void VehicleHP::Explode() {
  if (_wasExplode) {
    return;
  }
  _wasExplode = true;
  _hp = 0.0f;
  if (_explosionSound) {
    _explosionSound->Play();
  }
  if (_flameEffect) {
    _flameEffect->Play();
  }
  EjectDriver();
  if (Vehicle* vehicle = GetComponent<Vehicle>()) {
    vehicle->SetCanBeDriven(false);
    if (kx::AudioSource* engine = vehicle->IdleSound(); engine && engine != _explosionSound.Get()) {
      engine->Stop();
    }
  }
  // The wreck stands where it blew up: no drive, every wheel locked, and the wheel driver
  // frozen so that it never releases the rear brakes again.
  if (WheelDrive* drive = _wheelDrive.Get()) {
    for (auto& w : drive->m_Wheels) {
      if (w) {
        w->SetMotorTorque(0.0f);
        w->SetSteerAngle(0.0f);
      }
    }
    drive->Brake();
    drive->SetIsGameFinished(true);
  }
  if (kx::RigidBody* body = GetComponent<kx::RigidBody>()) {
    body->SetVelocity(kx::Vec3(0.0f));
    body->SetAngularVelocity(kx::Vec3(0.0f));
  }
  Burn();
}

void VehicleHP::EjectDriver() {
  Vehicle* vehicle = GetComponent<Vehicle>();
  if (!vehicle || !vehicle->IsPlayerIn()) {
    return;
  }
  kx::SceneObject* player = GetScene().FindWithTag(Tags::Player);
  auto* ability = player ? player->GetComponent<PlayerVehicleAbility>() : nullptr;
  // The ability must name this very vehicle, otherwise GetOutCar would act on a different car.
  if (!ability || ability->currentVechicleBehaviour.Get() != vehicle) {
    return;
  }
  // The exit comes before the damage, so the player is already out of the car when the health loss
  // is applied.
  ability->GetOutCar();
  if (auto* hp = player->GetComponent<PlayerHP>()) {
    hp->TakeDamage(_damageToDriver);
  }
}

void VehicleHP::Burn() {
  std::vector<kx::MeshRenderer*> renderers;
  Object().GetComponentsInChildren<kx::MeshRenderer>(renderers, true);
  for (kx::MeshRenderer* r : renderers) {
    kx::Vec4& c = r->GetMaterial().color;
    // Scales the colour and keeps the alpha: at a shade of 0.2, (1.0, 0.5, 0.0, 1.0) becomes (0.2,
    // 0.1, 0.0, 1.0).
    c = kx::Vec4(kx::Vec3(c) * _burntShade, c.w);
  }
}

void VehicleHP::OnTrace(kx::TraceWriter& t) const {
  t.Field("hp", _hp);
  t.Field("exploded", _wasExplode);
}

}  // namespace Korvex
