/*
 * Moves the player between walking and driving. Each frame OnUpdate either holds a driving player
 * on the seat and waits for the use key, or checks for a car under the aim ray and shows or hides
 * the prompt. GetInCar and GetOutCar mirror each other: they switch the driving flag, the animator
 * bool, the interface, the skin and the vehicle's own state. The capsule's collision detection
 * goes off on entry and comes back through a delayed call after exit. currentVechicleBehaviour
 * keeps its value after an exit, so on its own it does not mean that the player is driving.
 */
#include "game/vehicles/PlayerVehicleAbility.h"

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterCapsule.h"
#include "game/camera/TPSCamera.h"
#include "game/flow/Shown.h"
#include "game/flow/Tags.h"
#include "game/input/InputController.h"
#include "game/player/PlayerBehaviour.h"
#include "game/vehicles/Vehicle.h"
#include "game/vehicles/VehicleHP.h"
#include "game/weapons/PlayerWeapon.h"

namespace Korvex {

PlayerVehicleAbility::PlayerVehicleAbility()
    : _activateDetectionCollisions(
          Named("ActivateDetectionCollisions", &PlayerVehicleAbility::ActivateDetectionCollisions)) {}

void PlayerVehicleAbility::OnStart() {
  _playerBehaviour = GetScene().FindComponentWithTag<PlayerBehaviour>(Tags::Player);
  _inputController = GetScene().FindComponentWithTag<InputController>(Tags::InputController);
  if (!_playerBehaviour) {
    kx::Log::Error("PlayerVehicleAbility: no PlayerBehaviour found in the game.");
  }
  if (!_inputController) {
    kx::Log::Error("PlayerVehicleAbility: no InputController found in the game.");
  }
}

void PlayerVehicleAbility::OnUpdate() {
  if (!_playerBehaviour || !_inputController) {
    return;
  }
  if (_playerBehaviour->IsDrivingCar()) {
    UpdatePlayerPositionInCar();
    if (_inputController->IsUsePressed()) {
      GetOutCar();
    }
    // Ends the frame here even after GetOutCar, so the press that leaves the car is not also
    // tested for getting in.
    return;
  }
  const bool inReach = CheckNearbyVehicles();
  if (inReach) {
    _inputController->ShowAvailableCarUI();
  } else {
    _inputController->DisappearAvailableCarUI();
  }
  // The press is used up even with no car in reach.
  if (_inputController->IsUsePressed() && inReach) {
    GetInCar();
  }
}

bool PlayerVehicleAbility::CheckNearbyVehicles() {
  if (!_inputController || !_playerBehaviour || _inputController->HitObjectTag() != Tags::Car) {
    return false;
  }
  kx::SceneObject* car = _inputController->HitOjbect();
  // The limit itself is out of reach: with the default of 3, a car at 2.9 m passes and one at
  // exactly 3 m does not.
  if (!car || glm::distance(_playerBehaviour->GetTransform().Position(), car->GetTransform().Position()) >=
                  minCarDistance) {
    return false;
  }
  const VehicleHP* hp = car->GetComponent<VehicleHP>();
  // A car without a VehicleHP cannot explode, so it counts as usable.
  return !hp || !hp->WasExplode();
}

void PlayerVehicleAbility::GetInCar() {
  kx::SceneObject* car = _inputController->HitOjbect();
  Vehicle* vehicle = car ? car->GetComponent<Vehicle>() : nullptr;
  // Tested before anything is changed, so a failed entry leaves the player's state as it was.
  if (!vehicle) {
    // Tagged "Car" with nothing to drive: stay on foot rather than sit in nothing.
    kx::Log::Error("PlayerVehicleAbility: " + (car ? car->Name() : std::string("the car")) +
                   " has no Vehicle to drive.");
    return;
  }
  if (_playerBehaviour->IsScoping()) {
    _playerBehaviour->ScopeOff();
  }
  _inputController->PlayerGetInCar();
  currentVechicleBehaviour = vehicle;
  vehicle->SetCanBeDriven(true);
  _playerBehaviour->SetIsDrivingCar(true);
  _playerBehaviour->SetIsAiming(false);
  SetAllShown(_disappearingUI, false);
  if (kx::Animator* a = _playerBehaviour->GetAnimator()) {
    a->SetBool(_playerBehaviour->AnimationParams().CarBool(), true);
  }
  if (kx::CharacterCapsule* c = _playerBehaviour->CharacterController()) {
    c->SetDetectCollisions(false);
  }
  if (TPSCamera* camera = _playerBehaviour->CameraBehaviour()) {
    camera->SetCarTransform(car);
  }
  vehicle->PlayerGetIn();
  if (_hideSkinWhileDriving && _skin) {
    _skin->SetActive(false);
  }
  // Hides all the weapons, while GetOutCar shows only the current one again.
  SetAllShown(_playerBehaviour->WeaponSettings().AllWeapons(), false);
}

// Runs on the use key and also from VehicleHP when the car explodes with the player inside. A
// vehicle that is gone does not stop the exit: the player's own state is still restored, only
// without a move to the exit point.
void PlayerVehicleAbility::GetOutCar() {
  Vehicle* vehicle = currentVechicleBehaviour.Get();
  _inputController->PlayerGetOutCar();
  if (vehicle) {
    vehicle->PlayerGetOut();
    vehicle->SetCanBeDriven(false);
  }
  _playerBehaviour->SetIsDrivingCar(false);
  if (kx::Animator* a = _playerBehaviour->GetAnimator()) {
    a->SetBool(_playerBehaviour->AnimationParams().CarBool(), false);
  }
  SetAllShown(_disappearingUI, true);
  if (kx::SceneObject* stand = vehicle ? vehicle->PlayerStand() : nullptr) {
    kx::Transform& exit = stand->GetTransform();
    const kx::Vec3 p = exit.Position();
    // Only the heading of the exit point is kept, so a tilted car still puts the player down
    // upright. The position is raised by 1.5: an exit point at y = 2 places the player at y = 3.5.
    const float yaw = kx::ToEuler(exit.Rotation()).y;
    _playerBehaviour->GetTransform().SetPositionAndRotation(kx::Vec3(p.x, p.y + 1.5f, p.z),
                                                            kx::AngleAxis(yaw, kx::kVecUp));
  }
  if (_hideSkinWhileDriving && _skin) {
    _skin->SetActive(true);
  }
  if (PlayerWeapon* gun = _playerBehaviour->CurrentWeaponBehaviour()) {
    gun->Object().SetActive(true);
  }
  // Waits one and a half physics steps, so that a step can pass with the player at the exit point
  // before the capsule detects collisions again. With a step of 0.02 s the wait is 0.03 s.
  CallLater(_activateDetectionCollisions, 1.5f * kx::Time::PhysicsStep());
}

void PlayerVehicleAbility::UpdatePlayerPositionInCar() {
  Vehicle* vehicle = currentVechicleBehaviour.Get();
  kx::SceneObject* seat = vehicle ? vehicle->PlayerSit() : nullptr;
  if (seat) {
    kx::Transform& s = seat->GetTransform();
    _playerBehaviour->GetTransform().SetPositionAndRotation(s.Position(), s.Rotation());
  }
}

void PlayerVehicleAbility::ActivateDetectionCollisions() {
  // Runs later than the exit that scheduled it, so the references are tested again.
  if (kx::CharacterCapsule* c = _playerBehaviour ? _playerBehaviour->CharacterController() : nullptr) {
    c->SetDetectCollisions(true);
  }
}

}  // namespace Korvex
