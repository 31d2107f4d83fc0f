#include "game/weapons/AbstractBullet.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace Korvex {

void AbstractBullet::OnStart() {
  _rigidbody = GetComponent<kx::RigidBody>();
  if (_rigidbody) {
    _rigidbody->SetKinematic(true);
  } else {
    kx::Log::Error("AbstractBullet: " + Object().Name() + " has no rigid body; it does not fly.");
  }
  // Bullets never push or block anything by contact; the ray does the hitting, so one
  // without a collider still flies.
  if (auto* collider = GetComponent<kx::Collider>()) {
    collider->SetTrigger(true);
  } else {
    kx::Log::Error("AbstractBullet: " + Object().Name() + " has no collider.");
  }
  _shootTime = kx::Time::GameTime();
  _startingPosition = GetTransform().Position();
  _startingAngle = GetTransform().Forward();
  _wasUsed = false;
}

void AbstractBullet::OnPhysicsStep() {
  if (!_rigidbody || !_rigidbody->IsKinematic() || _wasUsed) {
    return;
  }
  // From the start every step, so no error adds up. The step clock can trail the frame
  // clock the start was read from by up to one step; a bullet never flies backwards.
  const float flown = std::max(0.0f, static_cast<float>(kx::Time::GameTime() - _shootTime));
  _newPos = _startingPosition + _startingAngle * _startSpeed * flown;
  GetTransform().LookAt(_newPos);
  if (!CollisionCheck()) {
    _rigidbody->MovePosition(_newPos);
  }
}

}  // namespace Korvex
