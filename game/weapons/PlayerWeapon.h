#pragma once

#include "engine/core/Component.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "game/weapons/WeaponScopeSettings.h"

namespace kx {
class AudioSource;
class ParticleEffect;
}  // namespace kx

namespace Korvex {

class InputController;

/// One gun the player can hold: magazine and reserve, rate of fire, recoil numbers,
/// sounds, muzzle flash, grip point and scope set-up. Fires bullets from its template.
class PlayerWeapon : public kx::Component {
 public:
  PlayerWeapon();

  const kx::ObjectTemplate* _bulletPrefab = nullptr;
  kx::Ref<kx::Transform> _bulletPosition;
  float _bulletLifeTime = 1.0f;
  int _magCapacity = 30;
  int _bulletsInMag = 30;
  int _bulletsAmount = 30;
  float _shootFrequency = 0.14f;
  float _minDeviationAlongY = 0.1f;
  float _maxDeviationAlongY = 0.3f;
  float _deviationAlongX = 0.1f;
  float _shakeForce = 3.0f;
  kx::Ref<kx::AudioSource> _fireSound;
  kx::Ref<kx::AudioSource> _idleSound;
  kx::Ref<kx::ParticleEffect> _fireParticleSystem;
  kx::Ref<kx::Transform> _leftHandIk;
  WeaponScopeSettings _scopeSettings;
  kx::Ref<kx::Transform> _startParent;
  kx::Vec3 _startLocalPosition{0.0f};
  kx::Vec3 _startLocalRotation{0.0f};
  kx::Ref<InputController> _inputController;
  bool _canShoot = true;
  bool _canReload = true;
  bool _isReloading = false;
  bool _isScoping = false;
  kx::Vec3 _emptyFireVector{-90.0f, 0.0f, 0.0f};
  float BackSpeed = 0.1f;
  int _addBulletsCount = 0;

  const WeaponScopeSettings& ScopeSettings() const { return _scopeSettings; }
  int MagCapacity() const { return _magCapacity; }
  int BulletsInMag() const { return _bulletsInMag; }
  int BulletsAmount() const { return _bulletsAmount; }
  kx::Transform* LeftHandIk() const { return _leftHandIk.Get(); }
  float MinDeviationAlongY() const { return _minDeviationAlongY; }
  float MaxDeviationAlongY() const { return _maxDeviationAlongY; }
  float DeviationAlongX() const { return _deviationAlongX; }
  float ShakeForce() const { return _shakeForce; }
  bool CanShoot() const { return _canShoot; }
  bool CanReload() const { return _canReload; }
  bool IsReloading() const { return _isReloading; }

  void OnStart() override;
  void OnTrace(kx::TraceWriter& trace) const override;

  /// One trigger pull at a world point (exactly zero: no target).
  void Fire(const kx::Vec3& positionWhereToFire);
  void CanShootNow();
  void Reload();
  void ReloadFinished();
  /// The input model's current fire point.
  kx::Vec3 GetCollisionPoint() const;
  /// Puts the gun on the scope's hands rig (only with custom hands).
  void ScopeActive();
  /// Gives the gun back to its start parent and pose (only with custom hands).
  void ScopeDisactivate();
  /// Swings the gun back from a shot's kick towards its rig pose, a step per frame.
  kx::Routine ReturnRotationBack();
  /// The gun sits on the scope's hands rig.
  bool IsScoping() const { return _isScoping; }

 private:
  bool HasHandsRig() const { return _scopeSettings.IsScopeAvailable() && _scopeSettings.UseCustomHands(); }
  void SetRigShadows(bool cast);

  kx::NamedCall _canShootNowCall;
};

}  // namespace Korvex
