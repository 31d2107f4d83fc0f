/*
 * Runs the player's frame: input becomes animation parameters, then noise, the aiming pose, air
 * control and gravity follow from them. OnCreate must come first, since it hashes the parameter
 * ids, picks the starting gun and stores the standing capsule size. The steps talk through member
 * flags such as _isReloading, _isScoping and _jumpingTriggered, so their order within OnUpdate
 * matters. A jump sets a rise time that ApplyGravity spends over the following frames, while a
 * routine closes the jump window separately.
 */
#include "game/player/PlayerBehaviour.h"

#include <algorithm>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/PhysicsLayers.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/TraceWriter.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/Physics.h"
#include "engine/ui/UiText.h"
#include "game/camera/TPSCamera.h"
#include "game/flow/Layers.h"
#include "game/flow/Tags.h"
#include "game/input/InputController.h"
#include "game/weapons/PlayerWeapon.h"

namespace Korvex {

namespace {
// One frame at the game's target rate of 60 frames a second, seconds.
constexpr float kJumpPressFrame = 1.0f / 60.0f;
}  // namespace

void PlayerSounds::PlaySound(const std::shared_ptr<const kx::AudioClip>& clip) {
  // A clip with nowhere to play is as unset as no clip.
  if (!clip || !_audioSource) {
    kx::Log::Error("PlayerBehaviour: Sound is not settuped.");
    return;
  }
  // The sounds played through here share one source, so each call replaces the clip set by the one
  // before.
  _audioSource->SetClip(clip);
  _audioSource->Play();
}

PlayerBehaviour::PlayerBehaviour() {
  Named("StartJumping", &PlayerBehaviour::StartJumping);
  Named("FinishedJumping", &PlayerBehaviour::FinishedJumping);
  Named("LandSound", &PlayerBehaviour::LandSound);
  Named("FinishedReloading", &PlayerBehaviour::FinishedReloading);
  Named("GrenadeStartFlying", &PlayerBehaviour::GrenadeStartFlying);
  Named("GrenadeThrown", &PlayerBehaviour::GrenadeThrown);
}

// The names are read once here, so a parameter renamed after OnCreate has no effect until this
// runs again.
void PlayerBehaviour::HashParameters() {
  _idForward = kx::Animator::StringToHash(_animationsParameters.VerticalMovementFloat());
  _idStrafe = kx::Animator::StringToHash(_animationsParameters.HorizontalMovementFloat());
  _idRun = kx::Animator::StringToHash(_animationsParameters.RunBool());
  _idAiming = kx::Animator::StringToHash(_animationsParameters.AimingBool());
  _idJump = kx::Animator::StringToHash(_animationsParameters.JumpBool());
  _idGrounded = kx::Animator::StringToHash(_animationsParameters.GroundedBool());
  _idCrouch = kx::Animator::StringToHash(_animationsParameters.CrouchBool());
  _idDied = kx::Animator::StringToHash(_animationsParameters.DieTrigger());
  _idReload = kx::Animator::StringToHash(_animationsParameters.ReloadTrigger());
  _idStandGrenade = kx::Animator::StringToHash(_animationsParameters.StandGrenadeTrigger());
  _idThrowGrenade = kx::Animator::StringToHash(_animationsParameters.StandThrowGrenadeTrigger());
  // Death clears the bool of this very name, whatever the aiming parameter is called.
  _idIsAimingLiteral = kx::Animator::StringToHash("IsAiming");
}

void PlayerBehaviour::OnCreate() {
  HashParameters();
  if (!Object().CompareTag(Tags::Player)) {
    kx::Log::Error("PlayerBehaviour: Player has to be tagged as Player.");
  }
  if (kx::PhysicsLayers::LayerToName(Object().Layer()) != Layers::Player) {
    kx::Log::Error("PlayerBehaviour: Player has to be layered as Player.");
  }
  _characterController = GetComponent<kx::CharacterCapsule>();
  _animator = GetComponent<kx::Animator>();
  if (!_characterController) {
    kx::Log::Error("PlayerBehaviour: Player has no character capsule.");
  }
  if (!_animator) {
    kx::Log::Error("PlayerBehaviour: Player has no animation controller.");
  }

  const auto& weapons = _weaponSettings._allWeapons;
  // With no current weapon set, the guns keep their active state and the index stays -1.
  if (kx::SceneObject* current = _weaponSettings.CurrentWeapon()) {
    const std::string& currentTag = current->Tag();
    for (size_t i = 0; i < weapons.size(); ++i) {
      if (kx::SceneObject* gun = weapons[i].Get()) {
        gun->SetActive(false);
        // The index is found by tag, not by object: if two guns carry the current gun's tag, the
        // later one in the list gives the index, and if none does it stays -1.
        if (gun->Tag() == currentTag) {
          _currentWeaponIndex = static_cast<int>(i);
        }
      }
    }
    _currentWeaponBehaviour = current->GetComponent<PlayerWeapon>();
    // This has to follow the loop, which has just switched off the listed guns, the current one
    // among them.
    current->SetActive(true);
    UpdateBulletsCountText();
  }

  _inputController = GetScene().FindComponentWithTag<InputController>(Tags::InputController);
  if (!_inputController) {
    kx::Log::Error("Player: did not find InputController in the game.");
    return;
  }
  if (_characterController) {
    // CrouchOffOn goes back to these values when the character stands up, so they must be read
    // before the first crouch changes the capsule.
    _characterInitialHeight = _characterController->Height();
    _characterInitiaCenter = _characterController->Center();
  }
}

void PlayerBehaviour::SetCurrentWeaponBehaviour(PlayerWeapon* weapon) { _currentWeaponBehaviour = weapon; }

void PlayerBehaviour::OnUpdate() {
  // This comes before the early returns so that a grenade already in the air gets its layer back
  // even if the player has died, is stopped or sits in a car.
  ReleaseThrownGrenade();
  // Without an input model, capsule or animation controller (reported at set-up) the
  // character cannot act.
  if (!_isAlive || _isGameStopped || !_inputController || !_characterController || !_animator) {
    return;
  }
  if (_isDrivingCar) {
    _noise = 30.0f;
    return;
  }
  // This goes first because the later steps use its results: the noise reads the movement floats
  // it writes, the aiming pose reads _isRunning and _strafe, and ApplyGravity spends the rise a
  // jump has just set.
  SetAnimatorParameters();
  UpdatePlayerNoise();
  UpdateAimingIkSupport();
  if (!_isCrouching) {
    JumpingAirControl(_strafe, _forward);
  }
  ApplyGravity();
  _animator->SetBool(_idGrounded, IsGrounded());
  _animator->SetBool(_idJump, _jumpingTriggered);
}

void PlayerBehaviour::SetAnimatorParameters() {
  InputController& input = *_inputController;
  // _forward holds the horizontal input and _strafe the vertical one, and the calls below pass
  // them crossed to match. Pushing straight ahead gives _strafe = 1 and _forward = 0, so
  // ApplyMovement receives run = 1 and strafe = 0.
  _forward = input.HorizontalMovementVar();
  _strafe = input.VerticalMovementVar();
  // Changing guns before Fire means that a shot pressed in the same frame comes from the new gun.
  WeaponChange();

  if (input.JumpPressed()) {
    if (_isScoping) {
      ScopeOff();
    }
    // While crouched, the jump button only stands the character up; a second press is needed to
    // jump.
    if (_isCrouching) {
      CrouchOffOn();
    } else {
      Jump();
    }
  }

  Fire();
  ReloadRequest();
  // The prompt follows the request so that a reload begun in this frame already suppresses it.
  ReloadPrompt();
  GrenadeStart();
  GrenadeThrow();
  ScopeToggle();

  if (input.IsCrouchPressed()) {
    CrouchOffOn();
  }

  // Worked out last, because the steps above may have just started a reload, throw, jump, crouch
  // or scope view. The test on _strafe allows running only with some forward input, not backwards
  // or purely sideways.
  _isRunning = input.IsRun() && !_isReloading && !_isThrowingGrenade && !input.FirePressed() &&
               !_jumpingTriggered && !_isCrouching && !_isScoping && _strafe > 0.0f;
  ApplyMovement(_strafe, _forward, _isRunning);
}

void PlayerBehaviour::ApplyMovement(float run, float strafe, bool isRunning) {
  _animator->SetFloat(_idForward, run);
  _animator->SetFloat(_idStrafe, strafe);
  _animator->SetBool(_idRun, isRunning);
}

bool PlayerBehaviour::IsGrounded() const {
  const kx::CharacterCapsule* capsule = _characterController.Get();
  if (!capsule) {
    return false;
  }
  const kx::Transform& t = GetTransform();
  kx::RaycastHit hit;
  // The sphere's lowest point ends at height / 2 + radius - 1 below the feet. With height 1.8 and
  // radius 0.3 that is 0.9 + 0.3 - 1 = 0.2 units. Crouching changes the height and so the reach.
  return kx::Physics::SphereCast(t.Position() + t.Up(), capsule->Radius(), -kx::kVecUp, hit,
                                 capsule->Height() * 0.5f);
}

void PlayerBehaviour::JumpingAirControl(float forward, float strafe) {
  // On the ground root motion does the moving, so this adds speed only in the air.
  if (IsGrounded()) {
    return;
  }
  _movementControl.x = strafe;
  _movementControl.z = forward;
  _movementControl = GetTransform().TransformDirection(_movementControl) * _movementSettings.AirSpeed();
  _characterController->Move(_movementControl * kx::Time::DeltaTime());
}

void PlayerBehaviour::ApplyGravity() {
  const float dt = kx::Time::DeltaTime();
  if (IsGrounded()) {
    // _gravity is used as a downward speed, not an acceleration. The large grounded value presses
    // the capsule down: 50 at 1/60 s is about 0.83 units a frame.
    _gravity = _baseGravity;
    _resetGravity = false;
  } else {
    // The first airborne frame swaps the grounded speed for the small starting one; without it a
    // walk off a ledge would begin at 50. At 1/60 s the first step gives 1.2 + 9.81 / 60, about
    // 1.36.
    if (!_resetGravity) {
      _gravity = _resetGravityValue;
      _resetGravity = true;
    }
    _gravity += dt * _gravityModifier;
  }
  // The rise is timed in seconds rather than counted in frames: a frame only partly inside
  // it rises for that part and falls for the rest, so the peak is the same at any frame rate.
  const float rising = std::min(dt, _jumpRiseLeft);
  // The rise taken is never more than what is left, so this stops at exactly zero. With 0.005 s
  // left and a frame of 0.02 s, the capsule rises for 0.005 s and falls for 0.015 s.
  _jumpRiseLeft -= rising;
  const float vertical = _movementSettings.JumpSpeed() * rising - _gravity * (dt - rising);
  _characterController->Move(kx::Vec3(0.0f, vertical, 0.0f));
}

void PlayerBehaviour::Jump() {
  if (_jumpingTriggered || !IsGrounded()) {
    return;
  }
  _sounds.PlaySound(_sounds.JumpSound());
  _jumpingTriggered = true;
  // The frame that takes the press rises before the window's clock starts; at the game's
  // target rate of 60 frames a second that frame is 1/60 s, and it counts as 1/60 s at any
  // rate so that every jump rises as high as one at 60.
  _jumpRiseLeft = _movementSettings.JumpTime() + kJumpPressFrame;
  StartRoutine(StopJump());
}

// Closes only the window that blocks another jump and drives the jump bool; the upward motion ends
// by _jumpRiseLeft instead.
kx::Routine PlayerBehaviour::StopJump() {
  co_await kx::Wait{_movementSettings.JumpTime()};
  _jumpingTriggered = false;
}

// Uses the animation controller and capsule untested, so both must be set, as OnUpdate has checked
// before input handling gets here. The camera is optional.
void PlayerBehaviour::CrouchOffOn() {
  _isCrouching = !_isCrouching;
  _animator->SetBool(_idCrouch, _isCrouching);
  TPSCamera* camera = _cameraBehaviour.Get();
  if (_isCrouching) {
    _characterController->SetCenter(_crouchSettings.CharacterCenterCrouching());
    _characterController->SetHeight(_crouchSettings.CharacterHeightCrouching());
    if (camera) {
      // The offset is taken from the starting pivot rather than the current one, so repeated
      // crouching does not add up.
      camera->UpdatePivotLocalPosition(camera->StartPivotPosition() - _crouchSettings.CameraOffset());
    }
  } else {
    _characterController->SetCenter(_characterInitiaCenter);
    _characterController->SetHeight(_characterInitialHeight);
    if (camera) {
      camera->UpdatePivotLocalPosition(camera->StartPivotPosition());
    }
  }
}

bool PlayerBehaviour::WeaponCannotShoot() const {
  PlayerWeapon* weapon = _currentWeaponBehaviour.Get();
  // Empty hands give false, so having no gun does not count as the loud case in UpdatePlayerNoise.
  return weapon && !weapon->CanShoot();
}

void PlayerBehaviour::UpdatePlayerNoise() {
  if (_isDrivingCar || WeaponCannotShoot()) {
    _noise = 30.0f;
  } else if (_animator->GetFloat(_idForward) != 0.0f || _animator->GetFloat(_idStrafe) != 0.0f) {
    _noise = _isCrouching ? 3.0f : 5.0f;
  } else if (_jumpingTriggered) {
    _noise = 7.0f;
  } else {
    _noise = 0.0f;
  }
}

void PlayerBehaviour::OnTrace(kx::TraceWriter& t) const {
  t.Field("position", GetTransform().Position());
  t.Field("yaw", GetTransform().EulerAngles().y);
  // This is the capsule's own ground state, whereas the IsGrounded field below is the bool set
  // from the sphere cast, so the two can differ.
  t.Field("grounded", _characterController ? _characterController->IsGrounded() : false);
  t.Field("scoping", _isScoping);
  if (const kx::SceneObject* skin = _weaponSettings._skin.Get()) {
    t.Field("bodyShown", skin->ActiveSelf());
  }
  t.Field("crouch", _isCrouching);
  t.Field("running", _isRunning);
  t.Field("noise", _noise);
  t.Field("gravity", _gravity);
  if (_animator) {
    t.Field("Forward", _animator->GetFloat(_idForward));
    t.Field("Strafe", _animator->GetFloat(_idStrafe));
    t.Field("IsRun", _animator->GetBool(_idRun));
    t.Field("IsAiming", _animator->GetBool(_idAiming));
    t.Field("IsJumping", _animator->GetBool(_idJump));
    t.Field("IsGrounded", _animator->GetBool(_idGrounded));
    t.Field("IsCrouch", _animator->GetBool(_idCrouch));
  }
}

}  // namespace Korvex
