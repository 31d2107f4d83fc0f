#pragma once

#include "engine/core/Component.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"

namespace kx {
class AudioSource;
class ParticleEffect;
}  // namespace kx

namespace Korvex {

/// A soldier's gun: one bullet at a given point, at most once per shot interval, with
/// its sound and muzzle flash.
class EnemyWeapon : public kx::Component {
 public:
  EnemyWeapon();

  const kx::ObjectTemplate* _bulletPrefab = nullptr;
  kx::Ref<kx::Transform> _bulletPosition;
  float _bulletLifeTime = 2.0f;
  float _shootFrequency = 1.0f;
  kx::Ref<kx::AudioSource> _fireSound;
  kx::Ref<kx::ParticleEffect> _fireParticleSystem;
  bool _canShoot = true;

  /// The shortest time between two shots, seconds.
  float ShootFrequency() const { return _shootFrequency; }
  /// True when the gun is ready to fire.
  bool CanShoot() const { return _canShoot; }

  void OnStart() override;

  /// Fires one bullet at a world point if ready; otherwise does nothing.
  void Fire(const kx::Vec3& positionWhereToFire);
  /// Makes the gun ready again (run by name after the shot interval).
  void CanShootTrue();

 private:
  kx::NamedCall _canShootTrueCall;
};

}  // namespace Korvex
