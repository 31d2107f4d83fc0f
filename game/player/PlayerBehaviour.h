#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Math.h"
#include "game/player/IScopeNotifier.h"
#include "game/player/PlayerSettings.h"

namespace kx {
class Animator;
class AudioSource;
class CharacterCapsule;
}  // namespace kx

namespace Korvex {

class InputController;
class PlayerWeapon;
class TPSCamera;

/// The player character: reads the input model once per frame and turns it into
/// animation parameters (root motion moves the capsule on the ground), a jump window, air
/// control, gravity, crouching and noise; it also holds the combat state.
class PlayerBehaviour : public kx::Component {
 public:
  PlayerBehaviour();

  AnimationParameters _animationsParameters;
  PlayerWeaponSettings _weaponSettings;
  PlayerSounds _sounds;
  PlayerIKSettings _ikSettings;
  PlayerCrouchSettings _crouchSettings;
  PlayerMovementSettings _movementSettings;
  kx::Ref<TPSCamera> _cameraBehaviour;
  kx::Ref<PlayerWeapon> _currentWeaponBehaviour;
  float _characterInitialHeight = 0.0f;
  kx::Vec3 _characterInitiaCenter{0.0f};
  kx::Ref<kx::CharacterCapsule> _characterController;
  kx::Ref<kx::Animator> _animator;
  kx::Ref<InputController> _inputController;
  bool _isRunning = false;
  bool _isThrowingGrenade = false;
  bool _isReloading = false;
  bool _isCrouching = false;
  bool _isDrivingCar = false;
  bool _isScoping = false;
  bool _isAiming = false;
  bool _isJumping = false;
  float _noise = 0.0f;
  std::vector<kx::Ref<IScopeNotifier>> _scopeNotifiers;
  bool _isAlive = true;
  kx::Ref<kx::AudioSource> reloadSes;
  bool _isGameStopped = false;
  int _currentWeaponIndex = -1;
  float _forward = 0.0f;
  float _strafe = 0.0f;
  bool _reloadUI_Shown = false;
  kx::Ref<kx::SceneObject> _currentGrenade;
  bool _jumpingTriggered = false;
  kx::Vec3 _movementControl{0.0f};
  bool _resetGravity = false;
  float _gravity = 0.0f;
  float _gravityModifier = 9.81f;
  float _baseGravity = 50.0f;
  float _resetGravityValue = 1.2f;

  const AnimationParameters& AnimationParams() const { return _animationsParameters; }
  PlayerWeaponSettings& WeaponSettings() { return _weaponSettings; }
  TPSCamera* CameraBehaviour() const { return _cameraBehaviour.Get(); }
  bool IsRunning() const { return _isRunning; }
  bool IsThrowingGrenade() const { return _isThrowingGrenade; }
  bool IsScoping() const { return _isScoping; }
  float Noise() const { return _noise; }
  bool IsAlive() const { return _isAlive; }
  kx::Animator* GetAnimator() const { return _animator.Get(); }
  kx::CharacterCapsule* CharacterController() const { return _characterController.Get(); }
  PlayerWeapon* CurrentWeaponBehaviour() const { return _currentWeaponBehaviour.Get(); }
  void SetCurrentWeaponBehaviour(PlayerWeapon* weapon);
  bool IsAiming() const { return _isAiming; }
  void SetIsAiming(bool value) { _isAiming = value; }
  bool IsDrivingCar() const { return _isDrivingCar; }
  void SetIsDrivingCar(bool value) { _isDrivingCar = value; }
  int CurrentWeaponIndex() const { return _currentWeaponIndex; }
  void SetCurrentWeaponIndex(int index) { _currentWeaponIndex = index; }
  void SetIsGameStopped(bool value) { _isGameStopped = value; }

  void OnCreate() override;
  void OnUpdate() override;
  /// Turns the spine to the aim target over the animated pose.
  void OnLateUpdate() override;
  /// Puts the left hand on the gun's grip, except while reloading or throwing.
  void OnIkPass(int layer) override;
  void OnTrace(kx::TraceWriter& trace) const override;

  /// The ground test: a sphere cast down from one unit above the feet.
  bool IsGrounded() const;
  void Jump();
  kx::Routine StopJump();
  void JumpingAirControl(float forward, float strafe);
  void ApplyGravity();
  void ApplyMovement(float run, float strafe, bool isRunning);
  void CrouchOffOn();
  void UpdatePlayerNoise();
  void SetAnimatorParameters();
  /// Decides the aiming pose for this frame and tells the animation controller.
  void UpdateAimingIkSupport();
  /// Points the spine's forward at the aim target, then adds the stance offset.
  void PositionSpine();

  /// Animation events.
  void StartJumping() { _isJumping = true; }
  void FinishedJumping() { _isJumping = false; }
  void LandSound() { _sounds.PlaySound(_sounds.LandSound()); }

  /// Animation events of the reload and throw clips.
  void FinishedReloading();
  void GrenadeStartFlying();
  void GrenadeThrown();

  /// Appends a scope listener; no duplicate check.
  void AddScopeNotifier(kx::Ref<IScopeNotifier> notifier) { _scopeNotifiers.push_back(std::move(notifier)); }
  void ScopeOn();
  void ScopeOff();
  void UpdateBulletsCountText();
  /// Death: no more moves or hits; the death animation unless in a car.
  void Die();

 private:
  // The combat steps of the per-frame input handling, in their order.
  void WeaponChange();
  void Fire();
  void ReloadRequest();
  void ReloadPrompt();
  void GrenadeStart();
  void GrenadeThrow();
  void ScopeToggle();
  void HashParameters();
  bool WeaponCannotShoot() const;
  // Gives a thrown grenade its own layer back once it is clear of the capsule.
  void ReleaseThrownGrenade();

  // Seconds of rise left in the current jump: the rise lasts the same time at any frame
  // rate, whatever frame the window's routine closes in.
  float _jumpRiseLeft = 0.0f;
  // The layer the grenade in hand came with, given back once it is clear of the thrower.
  int _grenadeLayer = 0;

  // Parameter ids, hashed once so that frame code looks nothing up by name.
  uint32_t _idForward = 0;
  uint32_t _idStrafe = 0;
  uint32_t _idRun = 0;
  uint32_t _idAiming = 0;
  uint32_t _idJump = 0;
  uint32_t _idGrounded = 0;
  uint32_t _idCrouch = 0;
  uint32_t _idDied = 0;
  uint32_t _idReload = 0;
  uint32_t _idStandGrenade = 0;
  uint32_t _idThrowGrenade = 0;
  uint32_t _idIsAimingLiteral = 0;
};

}  // namespace Korvex
