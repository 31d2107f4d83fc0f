#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace kx {
class AudioSource;
class RigidBody;
}  // namespace kx

namespace Korvex {

class GameManager;
class WheelDrive;

/// A drivable car: its seat and exit point, its engine sound, and whether its wheel driver
/// takes the player's input. The object is tagged "Car" and sits on the "Vehicle" layer.
class Vehicle : public kx::Component {
 public:
  kx::Ref<kx::SceneObject> _playerSit;
  kx::Ref<kx::SceneObject> _playerStand;
  kx::Ref<kx::AudioSource> _idleSound;
  bool _canBeDriven = false;
  bool _isPlayerIn = false;
  kx::Ref<GameManager> _gameManager;
  kx::Ref<kx::RigidBody> _rigidbody;
  kx::Ref<WheelDrive> _wheelDrive;

  kx::SceneObject* PlayerSit() const { return _playerSit.Get(); }
  kx::SceneObject* PlayerStand() const { return _playerStand.Get(); }
  kx::AudioSource* IdleSound() const { return _idleSound.Get(); }
  bool IsPlayerIn() const { return _isPlayerIn; }
  bool CanBeDriven() const { return _canBeDriven; }
  void SetCanBeDriven(bool value) { _canBeDriven = value; }

  void OnStart() override;
  /// The engine pitch follows the speed while the player sits in.
  void OnUpdate() override;
  void PlayerGetIn();
  void PlayerGetOut();
  void OnTrace(kx::TraceWriter& trace) const override;
};

}  // namespace Korvex
