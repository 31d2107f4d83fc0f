#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Math.h"
#include "game/enemies/IEnemyHealth.h"

namespace kx {
class Animator;
class CapsuleCollider;
class CharacterCapsule;
class NavAgent;
class ParticleEffect;
}  // namespace kx

namespace Korvex {

class EnemyWeapon;
class PlayerBehaviour;

/// One enemy soldier: patrols its route, hears and sees the player, attacks with a delayed
/// aim, searches where it last noticed him, and dies as a ragdoll or by animation. Its
/// clips move it (root motion) by the two parameters it feeds; it steers by turning, and
/// the navigation agent only plans.
class EnemyBehaviour : public kx::Component, public IEnemyHealth {
 public:
  enum class EnemyState { Patrol = 0, Search = 1, Attack = 2 };
  enum class AttackMotion { None = 0, Strafe = 1 };
  enum class SearchSettings { None = 0, Search = 1 };

  struct EnemyAnimationParameters {
    std::string forwardHash = "Forward";
    std::string strafeHash = "Strafe";
    std::string dieHash = "Die";
  };
  struct EnemyVisionSettings {
    kx::Ref<kx::SceneObject> visionPosition;
    uint32_t visionLayers = 0;
  };
  struct WaypointBase {
    kx::Ref<kx::SceneObject> destination;
    float waitTime = 0.0f;
  };
  struct EnemyPatrollingSettings {
    std::vector<WaypointBase> waypoints;
  };
  struct EnemyWeaponSettings {
    kx::Ref<EnemyWeapon> weapon;
    float timeBeforeShot = 0.0f;
  };
  struct EnemyDeathSettings {
    bool isRagdolled = false;
    float enemyDieTime = 20.0f;
    std::vector<kx::Ref<kx::SceneObject>> items;
  };
  struct EnemyAIBehaviour {
    AttackMotion attackMotion = AttackMotion::None;
    SearchSettings searchSettings = SearchSettings::None;
  };

  EnemyBehaviour();

  EnemyAnimationParameters _animatorParameters;
  EnemyVisionSettings _visionSettings;
  EnemyPatrollingSettings _patrollingSettings;
  EnemyWeaponSettings _weaponSettings;
  EnemyDeathSettings _deathSettings;
  EnemyAIBehaviour _aiBehaviour;
  float _shootRadius = 40.0f;
  kx::Ref<kx::ParticleEffect> _bloodEffect;
  EnemyState _state = EnemyState::Patrol;
  kx::Ref<kx::CapsuleCollider> _capsuleCollider;
  kx::Ref<kx::CharacterCapsule> _characterController;
  kx::Ref<kx::Animator> _animator;
  kx::Ref<kx::NavAgent> _navmeshAgent;
  kx::Ref<kx::SceneObject> _player;
  kx::Ref<PlayerBehaviour> _playerBehaviour;
  bool _isAlive = true;
  float _HP = 100.0f;
  float _forward = 0.0f;
  float _strafe = 0.0f;
  kx::Vec3 _previousPlayerPosition{0.0f};
  int _waypointIndex = 0;
  float _currentWaitTime = 0.0f;
  bool _canMoveLeft = true;
  float _shootingStrafeTime = 0.0f;
  float _timeLeft = 0.0f;
  kx::Vec3 _previousFirePlayerPosition{0.0f};
  bool _canShoot = true;
  bool _canLookAtPlayer = true;
  float _vSpeed = 0.0f;
  kx::Vec3 _moveDirection{0.0f};
  float _gravity = 9.8f;
  float _fieldOfView = 80.0f;

  EnemyState State() const { return _state; }
  bool IsAlive() const { return _isAlive; }
  float HP() const { return _HP; }
  /// Shots fired since start, for the trace and tests.
  int ShotsFired() const { return _shotsFired; }

  void OnStart() override;
  void OnUpdate() override;
  void OnTriggerEnter(kx::Collider& other) override;
  void OnTrace(kx::TraceWriter& trace) const override;

  /// Takes damage (already multiplied by the hit zone) at a world point.
  void ApplyDamage(float damage, const kx::Vec3& hitPosition) override;
  /// Dies at once (bullets at 0 health, grenades, a car driven into the soldier).
  void EnemyDie();
  /// The aim point freezes; the next shot is allowed timeBeforeShot seconds later.
  void CantLookAtPlayer();
  void CanShootAvailable();

 private:
  // Perception.
  bool Hears() const;
  bool InView() const;
  bool SightRayPasses();
  // Moves, by the parameters only.
  void Patrol();
  void MoveToPosition(const kx::Vec3& pos);
  void ShootingStrafe();
  void ShootToPlayer();
  void Search();
  void LookAtPosition(const kx::Vec3& pos);
  float LerpSpeed(float curSpeed, float destSpeed, float time) const;
  void FeedAnimatorAndFall();
  // The agent's next corner, or the point itself when the soldier has no agent.
  kx::Vec3 SteeringTargetFor(const kx::Vec3& destination);

  kx::NamedCall _cantLookAtPlayerCall;
  kx::NamedCall _canShootAvailableCall;
  uint32_t _forwardId = 0;
  uint32_t _strafeId = 0;
  uint32_t _dieId = 0;
  bool _ready = false;
  int _shotsFired = 0;
  kx::Random _random;
};

}  // namespace Korvex
