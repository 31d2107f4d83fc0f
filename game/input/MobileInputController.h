#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "game/input/InputController.h"
#include "game/input/PadInput.h"

namespace kx {
class UiText;
}

namespace Korvex {

class PlayerBehaviour;
class Touchpad;
class VirtualJoystick;

/// Touch controls fill the input model: a joystick walks, touchpads look, on-screen buttons
/// call the handlers below. Keeps the on-foot and driving sets apart, counts grenades on
/// the grenade button, and can fire by itself while the aim ray rests on an enemy.
class MobileInputController : public InputController {
 public:
  std::vector<kx::Ref<kx::SceneObject>> _independentGameObjects;
  std::vector<kx::Ref<kx::SceneObject>> _playerOutCarObjects;
  std::vector<kx::Ref<kx::SceneObject>> _playerInCarObjects;
  kx::Ref<VirtualJoystick> _joystick;
  std::vector<kx::Ref<Touchpad>> _touchpads;
  bool _isAutoShoot = false;
  kx::Ref<kx::SceneObject> _scopeButton;
  bool _isScopeAvailable = false;
  bool _saveData = true;
  kx::Ref<PlayerBehaviour> _playerBehaviour;
  float bomba = 2.0f;
  kx::Ref<kx::SceneObject> bombaGame;
  kx::Ref<kx::UiText> bombaText;
  kx::Ref<kx::SceneObject> bombaAttimi;
  kx::Ref<kx::SceneObject> cam1;
  kx::Ref<kx::SceneObject> cam2;
  /// A pad paired with the phone: full stick deflection turns this many degrees a second.
  float _padLookSpeed = 240.0f;
  /// The player's factor on the pad's turn.
  float _padSensitivity = 1.0f;
  /// Vertical look turned over, per device.
  bool _invertTouchY = false;
  bool _invertPadY = false;

  const std::vector<kx::Ref<kx::SceneObject>>& IndependentGameObjects() const {
    return _independentGameObjects;
  }
  const std::vector<kx::Ref<kx::SceneObject>>& PlayerOutCarObjects() const { return _playerOutCarObjects; }
  const std::vector<kx::Ref<kx::SceneObject>>& PlayerInCarObjects() const { return _playerInCarObjects; }

  void Initialize() override;
  void UpdateVariables() override;
  /// Publishes the aim, the sticks, fire and run, and the grenades left.
  void OnTrace(kx::TraceWriter& trace) const override;
  void StopResume() override;
  void PlayerGetInCar() override;
  void PlayerGetOutCar() override;

  // Handlers of the on-screen buttons.
  void FirePressedTrue() { _isFirePressed = true; }
  void FirePressedFalse() { _isFirePressed = false; }
  void Jump() { _isJumpPressed = true; }
  void Reload() { _isReloadPressed = true; }
  void Crouch() { _isCrouchPressed = true; }
  void ScopePressed() { _isScopePressed = true; }
  void Use() { _isUsePressed = true; }
  void GrenadeStart() { _isGrenadeThrowingStart = true; }
  void GrenadeThrow();
  void UpdateWeaponIndex();
  void CarFwdActivate() { _verticalCarMovementVar = 1.0f; }
  void CarFwdDeactivate() { _verticalCarMovementVar = 0.0f; }
  void CarBwdActivate() { _verticalCarMovementVar = -1.0f; }
  void CarBwdDeactivate() { _verticalCarMovementVar = 0.0f; }
  void CarRightActivate() { _horizontalCarMovementVar = 1.0f; }
  void CarRightDeactivate() { _horizontalCarMovementVar = 0.0f; }
  void CarLeftActivate() { _horizontalCarMovementVar = -1.0f; }
  void CarLeftDeactivate() { _horizontalCarMovementVar = 0.0f; }
  void BrakePressed() { _isBrakePressed = true; }
  void BrakeDontPressed() { _isBrakePressed = false; }
  void IcCamera();
  void ShowScopeButton();
  void InvisibleAllUI();

 private:
  kx::Routine bombaAtti();
  // While a pad is the device in use it drives the model in the touch controls' place.
  void ApplyPad();
  PadInput _pad;
};

}  // namespace Korvex
