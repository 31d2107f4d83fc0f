/*
 * Runs one gun's cycle of firing, reloading and scoping. Fire spends a round, clears _canShoot and
 * schedules CanShootNow, which opens the trigger again unless a reload is under way. Reload and
 * ReloadFinished have to be called as a pair from outside, as the gun does not time its own
 * reload. While the gun sits on the hands rig, a shot also kicks it to a fixed pose, and
 * ReturnRotationBack eases it back over the following frames. OnStart has to run before any
 * scoping, since ScopeDisactivate restores the parent and pose recorded there.
 */
#include "game/weapons/PlayerWeapon.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/TraceWriter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "game/flow/Tags.h"
#include "game/input/InputController.h"
#include "game/player/TunedPace.h"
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
  if (HasHandsRig() && (!_scopeSettings.WeaponParent() || !_scopeSettings.WeaponLocalPositionRotation())) {
    // Without a place on the hands the gun would vanish with the body: scope without the rig.
    kx::Log::Error("PlayerWeapon " + Object().Name() +
                   ": the scope's hands rig has no weapon parent or pose; it scopes without hands.");
    // With the flag off HasHandsRig is false, so ScopeActive and ScopeDisactivate both return
    // without touching the gun.
    _scopeSettings._useCustomHands = false;
  }
  if (_scopeSettings.IsScopeAvailable()) {
    _startParent = GetTransform().Parent();
    _startLocalPosition = GetTransform().LocalPosition();
    _startLocalRotation = GetTransform().LocalEulerAngles();
  }
}

void PlayerWeapon::Fire(const kx::Vec3& positionWhereToFire) {
  // _canShoot alone is not enough: CanShootNow sets it again after the last round too, so the
  // magazine is tested as well.
  if (_canShoot && _bulletsInMag > 0) {
    if (const kx::Transform* pose = _isScoping ? _scopeSettings.WeaponLocalPositionRotation() : nullptr) {
      // Every shot sets the same kicked pose; the return of an earlier shot keeps running.
      GetTransform().SetLocalEulerAngles(pose->LocalEulerAngles() + _scopeSettings.WeaponRotationShooting());
      StartRoutine(ReturnRotationBack());
    }
    _canShoot = false;
    CallLater(_canShootNowCall, _shootFrequency);
    --_bulletsInMag;
    RestartShotEffects(_fireSound.Get(), _fireParticleSystem.Get());
    kx::Transform* muzzleAt = _bulletPosition.Get();
    if (!muzzleAt) {
      return;  // reported at start: the round is spent, no bullet flies
    }
    const bool noTarget = positionWhereToFire == kx::Vec3(0.0f);
    // The muzzle is turned before the bullet is made, because with no target the bullet's facing
    // is read back from it.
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
  // Reached with an empty magazine or whenever _canShoot is false, so a caller that wants no idle
  // sound between shots has to test CanShoot first.
  _canShoot = false;
  CallLater(_canShootNowCall, 0.4f);
  if (_idleSound) {
    _idleSound->Play();
  }
}

// A reload keeps the trigger closed: if a shot is followed by Reload after 0.05 s, the call due at
// 0.14 s finds _canReload false and does nothing, and ReloadFinished opens the trigger instead.
void PlayerWeapon::CanShootNow() {
  if (_canReload) {
    _canShoot = true;
  }
}

// Only closes the gates. The rounds move in ReloadFinished, so the counts stay as they were until
// then.
void PlayerWeapon::Reload() {
  _canShoot = false;
  _canReload = false;
  _isReloading = true;
}

void PlayerWeapon::ReloadFinished() {
  // Limited by both the free room and the reserve: with 12 of 30 in the magazine and 10 in
  // reserve, min(18, 10) moves 10, leaving 22 and 0.
  int moved = std::min(_magCapacity - _bulletsInMag, _bulletsAmount);
  _addBulletsCount = moved;
  _canShoot = true;
  _canReload = true;
  _bulletsInMag += moved;
  _bulletsAmount -= moved;
  _isReloading = false;
}

kx::Vec3 PlayerWeapon::GetCollisionPoint() const {
  // The zero vector is what Fire reads as no target, so without an input controller a shot aimed
  // from here leaves along _emptyFireVector.
  return _inputController ? _inputController->PositionWhereToFire() : kx::Vec3(0.0f);
}

void PlayerWeapon::SetRigShadows(bool cast) {
  for (const auto& r : _scopeSettings.Renderers()) {
    if (kx::MeshRenderer* renderer = r.Get()) {
      renderer->SetCastShadows(cast);
    }
  }
}

void PlayerWeapon::ScopeActive() {
  kx::Transform* parent = _scopeSettings.WeaponParent();
  const kx::Transform* posePoint = _scopeSettings.WeaponLocalPositionRotation();
  if (!HasHandsRig() || !parent || !posePoint) {
    return;
  }
  kx::Transform& gun = GetTransform();
  const kx::Transform& pose = *posePoint;
  // The parent goes first, because the local position and rotation that follow are relative to it.
  gun.SetParent(parent);
  gun.SetLocalPosition(pose.LocalPosition());
  gun.SetLocalRotation(pose.LocalRotation());
  if (kx::SceneObject* hands = _scopeSettings.Hands()) {
    hands->SetActive(true);
  }
  SetRigShadows(false);
  _isScoping = true;
}

void PlayerWeapon::ScopeDisactivate() {
  if (!HasHandsRig()) {
    return;
  }
  kx::Transform& gun = GetTransform();
  gun.SetParent(_startParent.Get());
  gun.SetLocalPosition(_startLocalPosition);
  gun.SetLocalEulerAngles(_startLocalRotation);
  if (kx::SceneObject* hands = _scopeSettings.Hands()) {
    hands->SetActive(false);
  }
  SetRigShadows(true);
  _isScoping = false;
}

kx::Routine PlayerWeapon::ReturnRotationBack() {
  for (;;) {
    kx::Transform& gun = GetTransform();
    const kx::Transform* pose = _scopeSettings.WeaponLocalPositionRotation();
    if (!_isScoping || !pose) {
      co_return;  // the scope was left: ScopeDisactivate has put the gun back
    }
    // Compared the short way round: 359.999 and 0 are the same pitch.
    if (std::fabs(kx::DeltaAngle(gun.LocalEulerAngles().x, pose->LocalEulerAngles().x)) > 0.005f) {
      // BackSpeed of the way per 1/60 s: the gun settles in the same time at any frame rate.
      gun.SetLocalRotation(kx::Slerp(gun.LocalRotation(), pose->LocalRotation(),
                                     TunedLerpFactor(BackSpeed, kx::Time::DeltaTime())));
      // After the wait the loop reads _isScoping and the pose afresh, so leaving the scope in
      // between ends the routine before it can turn the gun again.
      co_await kx::NextFrame{};
      continue;
    }
    // Each step covers only a share of the way, so the last 0.005 degrees are closed by setting
    // the pose outright. At 60 frames per second a kick of 3 degrees shrinks by a tenth per frame
    // and gets there after about 61 frames, one second.
    gun.SetLocalEulerAngles(pose->LocalEulerAngles());
    co_return;
  }
}

void PlayerWeapon::OnTrace(kx::TraceWriter& t) const {
  t.Field("mag", _bulletsInMag);
  t.Field("reserve", _bulletsAmount);
  t.Field("reloading", _isReloading);
  if (_scopeSettings.UseCustomHands()) {
    t.Field("onHands", _isScoping);
    // The kick left on the gun, degrees: 0 at rest on the hands.
    const kx::Transform* pose = _scopeSettings.WeaponLocalPositionRotation();
    const float kick = _isScoping && pose
                           ? kx::DeltaAngle(pose->LocalEulerAngles().x, GetTransform().LocalEulerAngles().x)
                           : 0.0f;
    t.Field("kick", kick);
  }
}

}  // namespace Korvex
