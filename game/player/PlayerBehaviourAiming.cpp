// The aiming half of PlayerBehaviour: the pose flag, the spine turn and the left-hand grip.

#include "engine/animation/Animator.h"
#include "engine/core/Transform.h"
#include "game/player/PlayerBehaviour.h"
#include "game/weapons/PlayerWeapon.h"

namespace Korvex {

void PlayerBehaviour::UpdateAimingIkSupport() {
  _isAiming = true;
  if (_isReloading || _isThrowingGrenade) {
    _isAiming = false;
  } else if (_isRunning && _strafe >= 0.5f) {
    _isAiming = false;
  }
  if (_isCrouching || _isJumping || (!IsGrounded() && !_isReloading && !_isScoping)) {
    _isAiming = true;
  }
  _animator->SetBool(_idAiming, _isAiming);
}

void PlayerBehaviour::OnLateUpdate() {
  PlayerWeapon* weapon = _currentWeaponBehaviour.Get();
  const bool customHands = weapon && weapon->ScopeSettings().UseCustomHands();
  if (_isAiming || (_isScoping && !customHands)) {
    PositionSpine();
  }
}

void PlayerBehaviour::PositionSpine() {
  // A rig without a spine or aim target set has no pose to turn.
  kx::Transform* spine = _ikSettings.Spine();
  kx::Transform* target = _ikSettings.LookAt();
  if (!spine || !target) {
    return;
  }
  spine->LookAt(target->Position());
  spine->Rotate(_isScoping ? _ikSettings.SpineRotationAiming() : _ikSettings.SpineRotation(),
                kx::Space::Self);
}

void PlayerBehaviour::OnIkPass(int layer) {
  (void)layer;
  kx::Animator* animator = _animator.Get();
  if (!animator) {
    return;
  }
  if (_isReloading || _isThrowingGrenade) {
    animator->SetIKPositionWeight(kx::AvatarGoal::LeftHand, 0.0f);
    animator->SetIKRotationWeight(kx::AvatarGoal::LeftHand, 0.0f);
    animator->SetLookAtWeight(0.0f);
    return;
  }
  // Without a grip to hold (no gun in hand) the weights stay at the pass's 0.
  PlayerWeapon* weapon = _currentWeaponBehaviour.Get();
  kx::Transform* grip = weapon ? weapon->LeftHandIk() : nullptr;
  if (!grip) {
    return;
  }
  animator->SetIKPositionWeight(kx::AvatarGoal::LeftHand, 1.0f);
  animator->SetIKRotationWeight(kx::AvatarGoal::LeftHand, 1.0f);
  animator->SetIKPosition(kx::AvatarGoal::LeftHand, grip->Position());
  animator->SetIKRotation(kx::AvatarGoal::LeftHand, grip->Rotation());
}

}  // namespace Korvex
