/*
 * Ties a car's idle sound and wheel drive to the state of the game. At start it registers with the
 * game manager and finds both components on its own object; they are tested separately later, so a
 * car lacking one still responds through the other.
 */
#include "game/flow/VehicleGN.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/flow/GameManager.h"
#include "game/flow/Tags.h"
#include "game/vehicles/Vehicle.h"
#include "game/vehicles/WheelDrive.h"

namespace Korvex {

void VehicleGN::OnStart() {
  kx::Ref<GameManager> gm = GetScene().FindComponentWithTag<GameManager>(Tags::GameManager);
  if (!gm) {
    kx::Log::Error("VehicleGN: has not found GameManager in the game.");
    return;
  }
  gm->AddGameNotifier(kx::Ref<VehicleGN>(this));
  _wheelDrive = GetComponent<WheelDrive>();
  if (!_wheelDrive) {
    kx::Log::Error("VehicleGN: no WheelDrive found on " + Object().Name() + ".");
  }
  _vehicle = GetComponent<Vehicle>();
  if (!_vehicle) {
    kx::Log::Error("VehicleGN: no Vehicle found on " + Object().Name() + ".");
  }
}

void VehicleGN::StopEngineSound() {
  if (kx::AudioSource* sound = _vehicle ? _vehicle->IdleSound() : nullptr) {
    sound->Stop();
  }
}

void VehicleGN::GameStopped() { StopEngineSound(); }

void VehicleGN::GameResumed() {
  kx::AudioSource* sound = _vehicle ? _vehicle->IdleSound() : nullptr;
  // Only a car with the player inside gets its sound back; a parked one stays silent after the
  // pause.
  if (sound && _vehicle->IsPlayerIn()) {
    sound->Play();
  }
}

void VehicleGN::GameEnded() {
  // Unlike a pause, the end is also passed to the wheel drive, and nothing here takes it back.
  if (_wheelDrive) {
    _wheelDrive->SetIsGameFinished(true);
  }
  StopEngineSound();
}

}  // namespace Korvex
