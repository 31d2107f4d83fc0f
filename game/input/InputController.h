#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Math.h"

namespace Korvex {

class GameManager;

/// The input model of a play scene: filled by one concrete controller (desktop or mobile),
/// read by the player, its weapon, the camera and the cars. Held values are levels;
/// one-shot requests are read-and-clear.
class InputController : public kx::Component {
 public:
  InputController();

  kx::Ref<kx::SceneObject> _availableCarUI;
  kx::Ref<kx::SceneObject> _reloadUI;
  float _shownReloadUITime = 2.0f;
  bool _runSupported = false;
  uint32_t _shootingLayers = 0;
  float _verticalMovementVar = 0.0f;
  float _horizontalMovementVar = 0.0f;
  float _verticalRotationVar = 0.0f;
  float _horizontalRotationVar = 0.0f;
  bool _isRun = false;
  float _verticalCarMovementVar = 0.0f;
  float _horizontalCarMovementVar = 0.0f;
  bool _isBrakePressed = false;
  bool _isUsePressed = false;
  bool _isJumpPressed = false;
  bool _isFirePressed = false;
  bool _isReloadPressed = false;
  bool _isScopePressed = false;
  bool _isCrouchPressed = false;
  bool _isLookOutLeft = false;
  bool _isLookOutRight = false;
  bool _isChangeWeaponPressed = false;
  /// Requested weapon, 0-based (a field read and written directly).
  int WeaponIndex = 0;
  bool _isGrenadeThrowingStart = false;
  bool _isGrenadeThrow = false;
  kx::Vec3 _fireShootAt{0.0f};
  kx::Ref<kx::SceneObject> _hitObject;
  std::string _hitObjectTag;
  std::string _hitObjectName;
  kx::Ref<kx::SceneObject> _gameManagerObj;
  kx::Ref<GameManager> _gameManager;
  bool isUsedReloadUI = false;
  /// The camera is asked to move over the other shoulder (the game's own request).
  bool _isShoulderSwapPressed = false;

  void OnStart() override;
  void OnUpdate() override;

  /// The concrete controller's set-up, called once from start-up.
  virtual void Initialize() = 0;
  /// Called every frame update; the base is the aim ray.
  virtual void UpdateVariables();
  virtual void ShowAvailableCarUI();
  virtual void StopResume() = 0;
  virtual void PlayerGetInCar() = 0;
  virtual void PlayerGetOutCar() = 0;

  float HorizontalMovementVar() const { return _horizontalMovementVar; }
  float VerticalMovementVar() const { return _verticalMovementVar; }
  float VerticalCarMovementVar() const { return _verticalCarMovementVar; }
  float HorizontalCarMovementVar() const { return _horizontalCarMovementVar; }
  bool IsBrakePressed() const { return _isBrakePressed; }
  bool IsLookOutLeft() const { return _isLookOutLeft; }
  bool IsLookOutRight() const { return _isLookOutRight; }
  /// The point under the screen centre, or exactly zero when the aim ray hit nothing.
  const kx::Vec3& PositionWhereToFire() const { return _fireShootAt; }
  kx::SceneObject* HitOjbect() const { return _hitObject.Get(); }
  const std::string& HitObjectTag() const { return _hitObjectTag; }
  const std::string& HitObjectName() const { return _hitObjectName; }
  /// Publishes where the aim ray ends and what it meets.
  void OnTrace(kx::TraceWriter& trace) const override;
  kx::SceneObject* AvailableCarUI() const { return _availableCarUI.Get(); }

  float VerticalRotationVar() const { return _verticalRotationVar; }
  void SetVerticalRotationVar(float v) { _verticalRotationVar = v; }
  float HorizontalRotationVar() const { return _horizontalRotationVar; }
  void SetHorizontalRotationVar(float v) { _horizontalRotationVar = v; }
  bool FirePressed() const { return _isFirePressed; }
  void SetFirePressed(bool v) { _isFirePressed = v; }

  /// Running is asked for and allowed by the scheme.
  bool IsRun() const { return _runSupported && _isRun; }

  /// One-shots: true at most once per press.
  bool IsUsePressed() { return Take(_isUsePressed); }
  /// Whether a use press waits to be taken, without taking it.
  bool UseWaiting() const { return _isUsePressed; }
  bool JumpPressed() { return Take(_isJumpPressed); }
  bool ReloadPressed();
  bool IsScopePressed() { return Take(_isScopePressed); }
  bool IsCrouchPressed() { return Take(_isCrouchPressed); }
  bool IsChangeWeaponPressed() { return Take(_isChangeWeaponPressed); }
  bool IsGrenadeThrowingStart() { return Take(_isGrenadeThrowingStart); }
  bool IsGrenadeThrow() { return Take(_isGrenadeThrow); }
  bool IsShoulderSwapPressed() { return Take(_isShoulderSwapPressed); }

  void ShowReloadUI();
  void DisableReloadUI();
  void DisappearAvailableCarUI();

 protected:
 private:
  kx::NamedCall _disableReloadUICall;
  static bool Take(bool& flag) {
    bool was = flag;
    flag = false;
    return was;
  }
};

}  // namespace Korvex
