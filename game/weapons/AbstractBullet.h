#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace kx {
class RigidBody;
}

namespace Korvex {

/// A shot in flight: straight, constant speed, moved in physics steps; each step casts a
/// ray over the stretch it is about to travel so that no thin object is passed through.
class AbstractBullet : public kx::Component {
 public:
  float _startSpeed = 0.0f;
  float _damage = 0.0f;
  double _shootTime = 0.0;
  kx::Vec3 _startingPosition{0.0f};
  kx::Vec3 _startingAngle{0.0f, 0.0f, 1.0f};
  kx::Vec3 _newPos{0.0f};
  kx::Ref<kx::RigidBody> _rigidbody;
  bool _wasUsed = false;

  float Damage() const { return _damage; }

  void OnStart() override;
  void OnPhysicsStep() override;

  /// True when something was hit this step and the bullet must not move on.
  virtual bool CollisionCheck() = 0;
};

}  // namespace Korvex
