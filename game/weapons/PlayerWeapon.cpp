#include "game/weapons/PlayerWeapon.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/TraceWriter.h"
#include "engine/render/ParticleEffect.h"
#include "game/flow/Tags.h"
#include "game/input/InputController.h"
#include "game/weapons/ShotEffects.h"

namespace Korvex {

PlayerWeapon::PlayerWeapon() : _canShootNowCall(Named("CanShootNow", &PlayerWeapon::CanShootNow)) {}

void PlayerWeapon::OnStart() {
  _canShoot = _bulletsInMag > 0;
  _canReload = true;
  _inputController = GetScene().FindComponentWithTag<InputController>(Tags::InputController);
  if (!_inputController) {
    kx::Log::Error("PlayerWeapon: no InputController found in the game.");
  }
  if (!_bulletPosition) {
    kx::Log::Error("PlayerWeapon " + Object().Name() + ": has no bullet position; it fires no bullets.");
  }
  if (_minDeviationAlongY > _maxDeviationAlongY) {
    kx::Log::Error("PlayerWeapon " + Object().Name() +
                   ": minDeviationAlongY has to be less than maxDeviationAlongY");
  }
  if (_scopeSettings.IsScopeAvailable()) {
    _startParent = GetTransform().Parent();
    _startLocalPosition = GetTransform().LocalPosition();
    _startLocalRotation = GetTransform().LocalEulerAngles();
  }
}

void PlayerWeapon::Fire(const kx::Vec3& positionWhereToFire) {
  if (_canShoot && _bulletsInMag > 0) {
    _canShoot = false;
    CallLater(_canShootNowCall, _shootFrequency);
    --_bulletsInMag;
    RestartShotEffects(_fireSound.Get(), _fireParticleSystem.Get());
    kx::Transform* muzzleAt = _bulletPosition.Get();
    if (!muzzleAt) {
      return;  // reported at start: the round is spent, no bullet flies
    }
    const bool noTarget = positionWhereToFire == kx::Vec3(0.0f);
    if (noTarget) {
      muzzleAt->SetEulerAngles(_emptyFireVector);
    } else {
      muzzleAt->LookAt(positionWhereToFire);
    }
    if (_bulletPrefab) {
      kx::Vec3 muzzle = muzzleAt->Position();
      // With no target the round leaves along the muzzle, not towards the world's origin.
      kx::Quat facing = noTarget ? muzzleAt->Rotation() : kx::LookRotation(positionWhereToFire - muzzle);
      kx::SceneObject& bullet = GetScene().Create(*_bulletPrefab, muzzle, facing);
      GetScene().Remove(bullet, _bulletLifeTime);
    }
    return;
  }
  _canShoot = false;
  CallLater(_canShootNowCall, 0.4f);
  if (_idleSound) {
    _idleSound->Play();
  }
}

void PlayerWeapon::CanShootNow() {
  if (_canReload) {
    _canShoot = true;
  }
}

void PlayerWeapon::Reload() {
  _canShoot = false;
  _canReload = false;
  _isReloading = true;
}

void PlayerWeapon::ReloadFinished() {
  int moved = std::min(_magCapacity - _bulletsInMag, _bulletsAmount);
  _addBulletsCount = moved;
  _canShoot = true;
  _canReload = true;
  _bulletsInMag += moved;
  _bulletsAmount -= moved;
  _isReloading = false;
}

kx::Vec3 PlayerWeapon::GetCollisionPoint() const {
  return _inputController ? _inputController->PositionWhereToFire() : kx::Vec3(0.0f);
}

void PlayerWeapon::OnTrace(kx::TraceWriter& t) const {
  t.Field("mag", _bulletsInMag);
  t.Field("reserve", _bulletsAmount);
  t.Field("reloading", _isReloading);
}

}  // namespace Korvex
