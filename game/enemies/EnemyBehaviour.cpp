/*
 * Runs one soldier: hearing and sight pick patrol, search or attack each frame, and the chosen
 * behaviour sets _forward and _strafe, which FeedAnimatorAndFall hands to the animator before
 * applying gravity. The navigation agent plans paths but does not move the body. Shots are paced
 * by two delayed calls that first freeze the aim and then allow the next round. Damage and a
 * driven car both end in EnemyDie, after which the frame step does nothing. OnStart must find the
 * player before any of the sensing can run.
 */
#include "game/enemies/EnemyBehaviour.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/animation/Animator.h"
#include "engine/animation/Ragdoll.h"
#include "engine/core/Log.h"
#include "engine/core/PhysicsLayers.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/TraceWriter.h"
#include "engine/navigation/NavAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ParticleEffect.h"
#include "game/enemies/EnemyWeapon.h"
#include "game/flow/Layers.h"
#include "game/flow/Tags.h"
#include "game/player/PlayerBehaviour.h"
#include "game/radar/RadarableObject.h"

namespace Korvex {

namespace {
constexpr float kWaypointReach = 1.5f;
// Used as a rate per second: at 60 frames per second it closes 5/60, about 0.083, of the gap each
// frame.
constexpr float kEase = 5.0f;
constexpr float kTurnRate = 10.0f;
const kx::Vec3 kEyeRaise{0.0f, 1.0f, 0.0f};
const kx::Vec3 kAimRaise{0.0f, 1.5f, 0.0f};

// Bodies are kinematic while the soldier lives, so physics does not pull at the animated limbs; a
// ragdoll death releases them.
void SetKinematicBelow(kx::SceneObject& root, bool kinematic) {
  std::vector<kx::RigidBody*> bodies;
  root.GetComponentsInChildren<kx::RigidBody>(bodies, true);
  for (kx::RigidBody* b : bodies) {
    b->SetKinematic(kinematic);
  }
}

const char* StateName(EnemyBehaviour::EnemyState s) {
  switch (s) {
    case EnemyBehaviour::EnemyState::Patrol:
      return "Patrol";
    case EnemyBehaviour::EnemyState::Search:
      return "Search";
    case EnemyBehaviour::EnemyState::Attack:
      return "Attack";
  }
  return "?";
}
}  // namespace

EnemyBehaviour::EnemyBehaviour()
    : _cantLookAtPlayerCall(Named("CantLookAtPlayer", &EnemyBehaviour::CantLookAtPlayer)),
      _canShootAvailableCall(Named("CanShootAvailable", &EnemyBehaviour::CanShootAvailable)) {}

void EnemyBehaviour::OnStart() {
  const std::string& name = Object().Name();
  // Each soldier draws its own side-steps; the seed comes from where it stands, so a replay
  // draws the same.
  const kx::Vec3 p = GetTransform().Position();
  // Shifting the z hash keeps the two apart: otherwise equal x and z would cancel out, and (3, 7)
  // would seed like (7, 3).
  _random.Seed(kx::Random::SeedFor(std::hash<float>{}(p.x) ^ (std::hash<float>{}(p.z) << 1) ^
                                   std::hash<std::string>{}(name)));

  _navmeshAgent = GetComponent<kx::NavAgent>();
  if (kx::NavAgent* agent = _navmeshAgent.Get()) {
    // Leaves the agent as a path planner: with no speed and no position or rotation updates, it
    // cannot compete with the animation and LookAtPosition.
    agent->SetSpeed(0.0f);
    agent->SetAcceleration(0.0f);
    agent->SetUpdatePosition(false);
    agent->SetUpdateRotation(false);
    if (agent->StoppingDistance() == 0.0f) {
      // The same distance MoveToPosition uses when there is no agent.
      agent->SetStoppingDistance(1.3f);
    }
  } else {
    kx::Log::Error("EnemyBehaviour: " + name + " has no navigation agent; it walks straight to its points.");
  }
  SetKinematicBelow(Object(), true);

  kx::SceneObject* player = GetScene().FindWithTag(Tags::Player);
  if (!player) {
    kx::Log::Error("EnemyBehaviour: no Player found in the game.");
    // Leaving early keeps _ready false, so the soldier neither senses nor moves, though
    // ApplyDamage can still kill it.
    return;
  }
  _player = player;
  _playerBehaviour = player->GetComponent<PlayerBehaviour>();
  if (!_playerBehaviour) {
    kx::Log::Error("EnemyBehaviour: the Player has no PlayerBehaviour.");
    return;
  }

  _animator = GetComponent<kx::Animator>();
  _characterController = GetComponent<kx::CharacterCapsule>();
  _capsuleCollider = GetComponent<kx::CapsuleCollider>();
  if (kx::CapsuleCollider* trigger = _capsuleCollider.Get()) {
    // As a trigger it reports overlaps to OnTriggerEnter, which is how a car runs the soldier
    // over.
    trigger->SetTrigger(true);
  }
  if (kx::Animator* animator = _animator.Get()) {
    _forwardId = kx::Animator::StringToHash(_animatorParameters.forwardHash);
    _strafeId = kx::Animator::StringToHash(_animatorParameters.strafeHash);
    _dieId = kx::Animator::StringToHash(_animatorParameters.dieHash);
    (void)animator;
  } else {
    kx::Log::Error("EnemyBehaviour: " + name + " has no animation controller, so it cannot move.");
  }
  if (!_characterController) {
    kx::Log::Error("EnemyBehaviour: " + name + " has no character capsule.");
  }

  if (EnemyWeapon* weapon = _weaponSettings.weapon.Get()) {
    const float t = _weaponSettings.timeBeforeShot;
    // The difference of the two becomes a delay in ShootToPlayer, so it must not be negative. This
    // is reported, not corrected.
    if (t > weapon->ShootFrequency() || t < 0.0f) {
      kx::Log::Error(
          "EnemyBehaviour: WeaponSettings.timeBeforeShot has to be more or equal 0 and less than "
          "EnemyWeapon.shootFrequency");
    }
  } else {
    kx::Log::Error("EnemyBehaviour: " + name + " has no weapon, so it cannot shoot.");
  }
  if (!_visionSettings.visionPosition) {
    kx::Log::Error("EnemyBehaviour: " + name + " has no vision position, so it cannot see.");
  }
  const size_t points = _patrollingSettings.waypoints.size();
  if (points == 1 || points == 2) {
    kx::Log::Error("EnemyBehaviour: PatrollingSettings amount of waypoints has to be more than 2 or equal 0");
  }
  if (Object().Tag().find(Tags::Enemy) == std::string::npos) {
    kx::Log::Error("EnemyBahaviour: " + name + " has no tag starting with Enemy...");
  }
  if (kx::PhysicsLayers::LayerToName(Object().Layer()) != Layers::EnemyBase) {
    kx::Log::Error("EnemyBahaviour: " + name + " has to be on the layer EnemyBase.");
  }
  // Reached even without a weapon, animator, capsule or eyes: those are checked where they are
  // used, so such a soldier still runs with what it has.
  _ready = true;
}

bool EnemyBehaviour::Hears() const {
  const float distance = glm::distance(GetTransform().Position(), _player->GetTransform().Position());
  // Noise acts as a radius: 12 is heard from 10 away and not from 12. Walls make no difference
  // here.
  return _playerBehaviour->Noise() > distance;
}

bool EnemyBehaviour::InView() const {
  const kx::Vec3 toPlayer = _player->GetTransform().Position() - GetTransform().Position();
  const float length = glm::length(toPlayer);
  // Standing on the same spot gives no direction to divide out, so it counts as in view.
  if (length < 1e-5f) {
    return true;
  }
  const float cosine = glm::dot(toPlayer / length, GetTransform().Forward());
  // Rounding can push the cosine just past 1, where acos gives NaN, hence the clamp. The field of
  // view is measured from straight ahead, so 60 covers 120 degrees in total.
  return std::acos(std::clamp(cosine, -1.0f, 1.0f)) * kx::kRad2Deg <= _fieldOfView;
}

bool EnemyBehaviour::SightRayPasses() {
  kx::SceneObject* eye = _visionSettings.visionPosition.Get();
  if (!eye) {
    return false;
  }
  kx::Transform& eyes = eye->GetTransform();
  // Turns the eye object itself, so asking the question also moves the eyes, even when the answer
  // is no.
  eyes.LookAt(_player->GetTransform().Position() + kEyeRaise);
  kx::RaycastHit hit;
  if (!kx::Physics::Raycast(eyes.Position(), eyes.Forward(), hit, kx::kInfiniteDistance,
                            _visionSettings.visionLayers)) {
    return false;
  }
  const kx::SceneObject& struck = *hit.object;
  // The first thing struck decides. While the player drives, the car stands in for him, since its
  // body would otherwise hide him.
  return struck.Tag() == _player->Tag() || (struck.CompareTag(Tags::Car) && _playerBehaviour->IsDrivingCar());
}

void EnemyBehaviour::OnUpdate() {
  if (!_isAlive || !_ready) {
    return;
  }
  // With the player dead the soldier goes back to its route; _state is left as it was.
  if (!_playerBehaviour->IsAlive()) {
    Patrol();
    FeedAnimatorAndFall();
    return;
  }
  const kx::Vec3 playerPosition = _player->GetTransform().Position();
  bool attack = false;
  bool search = false;
  // Hearing comes first and works in any direction: with a clear line it leads to an attack,
  // otherwise to a search at the spot of the noise.
  if (Hears()) {
    _previousPlayerPosition = playerPosition;
    (SightRayPasses() ? attack : search) = true;
  } else if (InView() && SightRayPasses()) {
    _previousPlayerPosition = playerPosition;
    attack = true;
  } else {
    // Nothing sensed this frame. Patrol and search carry on, while an attack turns into a search
    // of the last known position.
    switch (_state) {
      case EnemyState::Patrol:
        Patrol();
        FeedAnimatorAndFall();
        return;
      case EnemyState::Search:
        Search();
        FeedAnimatorAndFall();
        return;
      case EnemyState::Attack:
        search = true;
        break;
    }
  }
  if (attack) {
    // A player seen beyond the shooting radius is approached through the search below instead of
    // shot at.
    if (glm::distance(GetTransform().Position(), playerPosition) < _shootRadius) {
      _state = EnemyState::Attack;
      if (_aiBehaviour.attackMotion == AttackMotion::Strafe) {
        ShootingStrafe();
      } else {
        // Clears what is left from walking, or the animator would keep playing the walk while he
        // shoots.
        _forward = 0.0f;
        _strafe = 0.0f;
      }
      ShootToPlayer();
      FeedAnimatorAndFall();
      return;
    }
    search = true;
  }
  if (search) {
    _state = EnemyState::Search;
    Search();
  }
  FeedAnimatorAndFall();
}

void EnemyBehaviour::Search() {
  if (_aiBehaviour.searchSettings == SearchSettings::Search) {
    // Heads for where the player was last sensed, not where he is now.
    MoveToPosition(_previousPlayerPosition);
  } else {
    _forward = 0.0f;
    _strafe = 0.0f;
  }
}

kx::Vec3 EnemyBehaviour::SteeringTargetFor(const kx::Vec3& destination) {
  kx::NavAgent* agent = _navmeshAgent.Get();
  return agent ? agent->SteeringTarget() : destination;
}

void EnemyBehaviour::Patrol() {
  auto& route = _patrollingSettings.waypoints;
  if (route.empty()) {
    return;
  }
  _strafe = 0.0f;
  // Keeps the index usable if the route is shorter than it was: index 5 on a route of 3 becomes 2.
  _waypointIndex = std::clamp(_waypointIndex, 0, static_cast<int>(route.size()) - 1);
  const WaypointBase& point = route[static_cast<size_t>(_waypointIndex)];
  kx::SceneObject* target = point.destination.Get();
  if (!target) {
    // A route point that is gone: walk on to the next.
    _waypointIndex = (_waypointIndex + 1) % static_cast<int>(route.size());
    return;
  }
  const kx::Vec3 destination = target->GetTransform().Position();
  if (kx::NavAgent* agent = _navmeshAgent.Get()) {
    agent->SetDestination(destination);
  }
  // Faces the next corner of the path, not the waypoint itself, which may lie behind a wall.
  LookAtPosition(SteeringTargetFor(destination));
  if (glm::distance(GetTransform().Position(), destination) <= kWaypointReach) {
    _forward = LerpSpeed(_forward, 0.0f, kEase);
    // The wait runs down within reach and is refilled on the way there. With a wait of 2, he
    // stands about two seconds, then moves on; from index 2 of 3 points, (2 + 1) % 3 leads back to
    // 0.
    _currentWaitTime -= kx::Time::DeltaTime();
    if (_currentWaitTime <= 0.0f) {
      _waypointIndex = (_waypointIndex + 1) % static_cast<int>(route.size());
    }
  } else {
    _forward = LerpSpeed(_forward, 1.0f, kEase);
    _currentWaitTime = point.waitTime;
  }
}

void EnemyBehaviour::MoveToPosition(const kx::Vec3& pos) {
  _strafe = 0.0f;
  kx::NavAgent* agent = _navmeshAgent.Get();
  if (!agent) {
    // Without an agent: straight there, stopping at the default stopping distance.
    if (glm::distance(GetTransform().Position(), pos) <= 1.3f) {
      _forward = LerpSpeed(_forward, 0.0f, kEase);
    } else {
      LookAtPosition(pos);
      _forward = LerpSpeed(_forward, 1.0f, kEase);
    }
    return;
  }
  // Sets the destination again only when it changed, so a steady goal does not restart the path
  // every frame.
  if (agent->Destination() != pos) {
    agent->SetDestination(pos);
  }
  if (agent->RemainingDistance() <= agent->StoppingDistance()) {
    _forward = LerpSpeed(_forward, 0.0f, kEase);
  } else {
    LookAtPosition(agent->SteeringTarget());
    _forward = LerpSpeed(_forward, 1.0f, kEase);
  }
}

float EnemyBehaviour::LerpSpeed(float curSpeed, float destSpeed, float time) const {
  // From 0 toward 1 at a rate of 5 and 60 frames per second this gives 0.083, then 0.160: quick at
  // first, then slower.
  return kx::Lerp(curSpeed, destSpeed, kx::Time::DeltaTime() * time);
}

void EnemyBehaviour::LookAtPosition(const kx::Vec3& pos) {
  kx::Transform& t = GetTransform();
  const kx::Vec3 to = pos - t.Position();
  // A point straight above or below has no heading to turn to.
  if (glm::length(kx::Vec2(to.x, to.z)) < 1e-4f) {
    return;
  }
  kx::Quat look = kx::LookRotation(to);
  // Yaw only: a soldier never pitches or rolls.
  look.x = 0.0f;
  // With x and z cleared, the remaining y and w describe a turn about the vertical axis;
  // normalising below makes it a valid rotation again.
  look.z = 0.0f;
  look = glm::normalize(look);
  t.SetRotation(kx::Nlerp(t.Rotation(), look, kx::Time::DeltaTime() * kTurnRate));
}

void EnemyBehaviour::ShootingStrafe() {
  _timeLeft += kx::Time::DeltaTime();
  // _timeLeft counts up, despite its name. Each side-step lasts a fresh 0.5 to 1.2 seconds before
  // the direction flips.
  if (_shootingStrafeTime < _timeLeft) {
    _shootingStrafeTime = _random.Range(0.5f, 1.2f);
    _timeLeft = 0.0f;
    _canMoveLeft = !_canMoveLeft;
  }
  _forward = 0.0f;
  _strafe = _canMoveLeft ? 1.0f : -1.0f;
}

void EnemyBehaviour::ShootToPlayer() {
  const kx::Vec3 playerPosition = _player->GetTransform().Position();
  if (_canLookAtPlayer) {
    // The aim follows the player until CantLookAtPlayer freezes it. Updated before firing, so the
    // very first shot has a position to use if the aim is free.
    _previousFirePlayerPosition = playerPosition;
  }
  EnemyWeapon* weapon = _weaponSettings.weapon.Get();
  if (weapon && _canShoot && weapon->CanShoot()) {
    // With a frequency of 1.0 and a lead of 0.3, a shot at 0 lets the aim follow until 0.7, then
    // holds it until 1.0. The next round goes to where the player stood at 0.7, so one who keeps
    // moving can be missed.
    CallLater(_cantLookAtPlayerCall, weapon->ShootFrequency() - _weaponSettings.timeBeforeShot);
    _canLookAtPlayer = true;
    _canShoot = false;
    weapon->Fire(_previousFirePlayerPosition + kAimRaise);
    ++_shotsFired;
  }
  // The body keeps turning to the player even while the aim is frozen.
  LookAtPosition(playerPosition);
}

void EnemyBehaviour::CantLookAtPlayer() {
  _canLookAtPlayer = false;
  // Second half of the cycle: the two delays together add up to the weapon's shoot frequency.
  CallLater(_canShootAvailableCall, _weaponSettings.timeBeforeShot);
}

void EnemyBehaviour::CanShootAvailable() { _canShoot = true; }

void EnemyBehaviour::FeedAnimatorAndFall() {
  if (kx::Animator* animator = _animator.Get()) {
    animator->SetFloat(_forwardId, _forward);
    animator->SetFloat(_strafeId, _strafe);
  }
  kx::CharacterCapsule* capsule = _characterController.Get();
  if (!capsule || !capsule->Enabled()) {
    return;
  }
  const float dt = kx::Time::DeltaTime();
  if (capsule->IsGrounded()) {
    // A small downward speed keeps the capsule pressed to the ground and drops what an earlier
    // fall had built up.
    _vSpeed = -1.0f;
  } else {
    _vSpeed -= _gravity * dt;
  }
  // Takes off any downward speed the capsule already has: -3 wanted with -2 present asks for -1.
  // Upward speed counts as 0.
  _moveDirection.y = _vSpeed - std::min(0.0f, capsule->Velocity().y);
  capsule->Move(_moveDirection * dt);
}

void EnemyBehaviour::ApplyDamage(float damage, const kx::Vec3& hitPosition) {
  if (!_isAlive) {
    return;
  }
  if (kx::ParticleEffect* blood = _bloodEffect.Get()) {
    blood->GetTransform().SetPosition(hitPosition);
    // Stopping first lets a quick second hit restart the effect at its new place.
    blood->Stop();
    blood->Play();
  }
  _HP -= damage;
  if (_HP <= 0.0f) {
    EnemyDie();
  }
}

void EnemyBehaviour::OnTriggerEnter(kx::Collider& other) {
  // A parked car does no harm. The player check covers a soldier whose start-up ended early.
  if (_isAlive && _playerBehaviour && other.Object().CompareTag(Tags::Car) &&
      _playerBehaviour->IsDrivingCar()) {
    EnemyDie();
  }
}

void EnemyBehaviour::EnemyDie() {
  if (!_isAlive) {
    return;
  }
  // Set before anything else, so further hits or overlaps cannot run the death twice.
  _isAlive = false;
  if (kx::CharacterCapsule* capsule = _characterController.Get()) {
    capsule->SetEnabled(false);
  }
  if (kx::CapsuleCollider* trigger = _capsuleCollider.Get()) {
    trigger->SetEnabled(false);
  }
  if (kx::NavAgent* agent = _navmeshAgent.Get()) {
    agent->SetEnabled(false);
  }
  if (auto* dot = GetComponent<RadarableObject>()) {
    dot->DestroyDot();
  }
  if (_deathSettings.isRagdolled) {
    if (kx::Animator* animator = _animator.Get()) {
      // Switched off before the limbs are released, so animation does not write over the poses
      // physics gives them.
      animator->SetEnabled(false);
    }
    // A rig's limbs take over its bones, starting with the speed the animation gave them.
    if (auto* ragdoll = GetComponent<kx::Ragdoll>()) {
      ragdoll->SetRagdoll(true);
    }
    SetKinematicBelow(Object(), false);
  } else if (kx::Animator* animator = _animator.Get()) {
    // Here the animator stays on to play the death, and the limbs stay kinematic.
    animator->SetTrigger(_dieId);
  }
  kx::Scene& scene = GetScene();
  for (const auto& itemRef : _deathSettings.items) {
    kx::SceneObject* item = itemRef.Get();
    if (!item) {
      continue;
    }
    // Detached from the body and made dynamic below, a dropped item falls on its own instead of
    // following the soldier.
    item->GetTransform().SetParent(nullptr, true);
    if (auto* body = item->GetComponent<kx::RigidBody>()) {
      body->SetKinematic(false);
    }
    scene.Remove(*item, _deathSettings.enemyDieTime);
  }
  scene.Remove(Object(), _deathSettings.enemyDieTime);
  if (kx::ParticleEffect* blood = _bloodEffect.Get()) {
    // The effect has its own removal time, its playing length, so the last burst can finish.
    scene.Remove(blood->Object(), blood->Duration());
  }
}

void EnemyBehaviour::OnTrace(kx::TraceWriter& trace) const {
  trace.Field("state", StateName(_state));
  trace.Field("alive", _isAlive);
  trace.Field("hp", _HP);
  trace.Field("forward", _forward);
  trace.Field("strafe", _strafe);
  trace.Field("shots", _shotsFired);
  trace.Field("position", GetTransform().Position());
  trace.Field("yaw", GetTransform().EulerAngles().y);
  if (const kx::SceneObject* eyes = _visionSettings.visionPosition.Get()) {
    trace.Field("eyes", eyes->GetTransform().Position());
  }
}

}  // namespace Korvex
