/*
 * Spawns a bullet aimed at a given point and limits the rate of fire with one flag, which Fire
 * clears and a delayed call to CanShootTrue sets again.
 */
#include "game/enemies/EnemyWeapon.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/weapons/EnemyBullet.h"
#include "game/weapons/ShotEffects.h"

namespace Korvex {

EnemyWeapon::EnemyWeapon() : _canShootTrueCall(Named("CanShootTrue", &EnemyWeapon::CanShootTrue)) {}

void EnemyWeapon::OnStart() {
  if (!_bulletPrefab) {
    kx::Log::Error("EnemyWeapon: " + Object().Name() + " has no bullet template.");
  }
  if (!_bulletPosition) {
    kx::Log::Error("EnemyWeapon: " + Object().Name() + " has no bullet position.");
  }
}

void EnemyWeapon::Fire(const kx::Vec3& positionWhereToFire) {
  if (!_canShoot) {
    return;
  }
  // The flag is cleared before the muzzle and the template are checked, so a gun lacking either
  // still waits out the interval between attempts.
  _canShoot = false;
  CallLater(_canShootTrueCall, _shootFrequency);
  RestartShotEffects(_fireSound.Get(), _fireParticleSystem.Get());
  kx::Transform* muzzle = _bulletPosition.Get();
  if (!muzzle || !_bulletPrefab) {
    return;
  }
  // Turned first, so a point behind the muzzle is still flown at from the muzzle.
  muzzle->LookAt(positionWhereToFire);
  kx::SceneObject& bullet = GetScene().Create(*_bulletPrefab, muzzle->Position(), muzzle->Rotation());
  if (auto* shot = bullet.GetComponent<EnemyBullet>()) {
    shot->SetMasterOfBullet(&GetTransform());
  }
  // The removal is scheduled at the moment of the shot, so a bullet that hits nothing does not
  // stay in the scene.
  GetScene().Remove(bullet, _bulletLifeTime);
}

void EnemyWeapon::CanShootTrue() { _canShoot = true; }

}  // namespace Korvex
