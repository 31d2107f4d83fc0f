#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace Korvex {

class InputController;
class PlayerBehaviour;
class Vehicle;

/// On the player: shows the prompt while a car is in reach and, on the use key, swaps the
/// player into the car (body, guns and on-foot interface hidden, the camera on the car)
/// and back out beside it.
class PlayerVehicleAbility : public kx::Component {
 public:
  PlayerVehicleAbility();

  bool _hideSkinWhileDriving = true;
  kx::Ref<kx::SceneObject> _skin;
  std::vector<kx::Ref<kx::SceneObject>> _disappearingUI;
  kx::Ref<PlayerBehaviour> _playerBehaviour;
  kx::Ref<InputController> _inputController;
  /// Metres: a car is in reach below this distance.
  float minCarDistance = 3.0f;
  kx::Ref<Vehicle> currentVechicleBehaviour;

  void OnStart() override;
  void OnUpdate() override;
  /// The aim ray rests on an unexploded car whose origin is in reach.
  bool CheckNearbyVehicles();
  void GetInCar();
  void GetOutCar();
  /// Holds the player on the seat.
  void UpdatePlayerPositionInCar();
  void ActivateDetectionCollisions();

 private:
  kx::NamedCall _activateDetectionCollisions;
};

}  // namespace Korvex
