#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/enemies/IEnemyHealth.h"

namespace kx {
class ParticleEffect;
class Scene;
}  // namespace kx

namespace Korvex {
class EnemyWeapon;
class PlayerBehaviour;
}  // namespace Korvex

namespace content {

/// A fixed practice shooter (an "Enemy" post with a gun) that fires enemy rounds at the
/// player while the player is in range and in sight, so that health, hit markers and the
/// end of the game can be played before soldiers patrol the map. Its head and post are hit
/// zones: shot down it tips over, and it stands up again after a while.
class PracticeShooter : public kx::Component, public Korvex::IEnemyHealth {
 public:
  /// The gun: rounds, muzzle, interval, sound and flash.
  kx::Ref<Korvex::EnemyWeapon> weapon;
  /// Sparks where a round strikes it.
  kx::Ref<kx::ParticleEffect> hitSparks;
  /// Farthest the shooter sees, world units.
  float range = 45.0f;
  /// Health of a standing post.
  float maxHealth = 100.0f;
  /// Seconds it stays down once shot down.
  float downTime = 8.0f;

  void OnStart() override;
  void OnTrace(kx::TraceWriter& trace) const override;
  void ApplyDamage(float damage, const kx::Vec3& hitPosition) override;

  int Shots() const { return _shots; }
  float Health() const { return _health; }
  bool IsDown() const { return _down; }

 private:
  kx::Routine Watch();
  kx::Routine FallAndRise();
  bool PlayerInSight(kx::Vec3& aim) const;
  kx::Ref<Korvex::PlayerBehaviour> _player;
  kx::Quat _standing{1.0f, 0.0f, 0.0f, 0.0f};
  float _health = 100.0f;
  bool _down = false;
  int _shots = 0;
};

/// A practice shooter post at a world point, facing a yaw (degrees).
PracticeShooter& CreatePracticeShooter(kx::Scene& scene, const kx::Vec3& position, float yaw);

}  // namespace content
