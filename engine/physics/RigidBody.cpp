/*
 * Holds a body's settings in its own fields and reaches its motion through the Bullet body behind
 * _object. A changed setting is stored first and then applied through the world state if the
 * object exists; otherwise the stored value is simply kept. Motion calls go through Built, which
 * syncs the world when there is no object yet, so even a const getter can trigger a sync. Velocity
 * and force calls do nothing on a kinematic body. OnEnable has to set _world before anything can
 * be built.
 */
#include "engine/physics/RigidBody.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/WorldState.h"

namespace kx {

namespace {

// The object pointer comes in by reference because Sync may fill in that very field, which is read
// again afterwards. Without a world and an object, or when the sync makes none, the result is
// nullptr, so callers must check it.
btRigidBody* Built(PhysicsWorld* world, detail::PhysicsObject*& object) {
  if (world && !object) {
    world->Sync();
  }
  return object ? object->Rigid() : nullptr;
}

// A body kept out of the world: its transform and its last move are the truth, not Bullet.
const detail::PhysicsObject* Outside(PhysicsWorld* world, detail::PhysicsObject*& object) {
  Built(world, object);
  return object && object->outside ? object : nullptr;
}

}  // namespace

RigidBody::RigidBody() = default;
RigidBody::~RigidBody() = default;

void RigidBody::SetMass(float mass) {
  // Bullet treats mass 0 as a static body, so zero and negative masses are raised to 0.0001 kg.
  _mass = std::max(mass, 1e-4f);
  if (_object) {
    _world->State().ApplyBodySettings(*this);
  }
}

void RigidBody::SetKinematic(bool kinematic) {
  if (_kinematic == kinematic) {
    return;
  }
  _kinematic = kinematic;
  if (_world) {
    // Its triggers may go out of the world or come back with it.
    _world->State().placementDirty = true;
  }
  if (_object) {
    _world->State().ApplyBodySettings(*this);
  }
}

void RigidBody::SetUseGravity(bool use) {
  _useGravity = use;
  if (_object) {
    _world->State().ApplyBodySettings(*this);
  }
}

void RigidBody::SetDrag(float drag) {
  _drag = std::max(0.0f, drag);
  if (_object) {
    _world->State().ApplyBodySettings(*this);
  }
}

void RigidBody::SetAngularDrag(float drag) {
  _angularDrag = std::max(0.0f, drag);
  if (_object) {
    _world->State().ApplyBodySettings(*this);
  }
}

void RigidBody::SetConstraints(RigidBodyConstraints constraints) {
  _constraints = constraints;
  if (_object) {
    _world->State().ApplyBodySettings(*this);
  }
}

Vec3 RigidBody::Velocity() const {
  if (const auto* o = Outside(_world, const_cast<RigidBody*>(this)->_object)) {
    return o->moveVelocity;
  }
  btRigidBody* rb = Built(_world, const_cast<RigidBody*>(this)->_object);
  return rb ? detail::FromBt(rb->getLinearVelocity()) : kVecZero;
}

void RigidBody::SetVelocity(const Vec3& velocity) {
  if (btRigidBody* rb = Built(_world, _object); rb && !_kinematic) {
    rb->setLinearVelocity(detail::ToBt(velocity));
    // A new velocity alone does not wake a sleeping Bullet body.
    rb->activate(true);
  }
}

Vec3 RigidBody::AngularVelocity() const {
  if (const auto* o = Outside(_world, const_cast<RigidBody*>(this)->_object)) {
    return o->moveSpin;
  }
  btRigidBody* rb = Built(_world, const_cast<RigidBody*>(this)->_object);
  return rb ? detail::FromBt(rb->getAngularVelocity()) : kVecZero;
}

void RigidBody::SetAngularVelocity(const Vec3& velocity) {
  if (btRigidBody* rb = Built(_world, _object); rb && !_kinematic) {
    rb->setAngularVelocity(detail::ToBt(velocity));
    rb->activate(true);
  }
}

Vec3 RigidBody::PointVelocity(const Vec3& worldPoint) const {
  if (const auto* o = Outside(_world, const_cast<RigidBody*>(this)->_object)) {
    // Linear velocity plus spin cross offset: a spin of (0, 2, 0) at offset (1, 0, 0) adds (0, 0,
    // -2).
    return o->moveVelocity + glm::cross(o->moveSpin, worldPoint - GetTransform().Position());
  }
  btRigidBody* rb = Built(_world, const_cast<RigidBody*>(this)->_object);
  if (!rb) {
    return kVecZero;
  }
  // Despite its name, getVelocityInLocalPoint takes an offset from the centre of mass in world
  // axes, so a plain subtraction is enough.
  return detail::FromBt(
      rb->getVelocityInLocalPoint(detail::ToBt(worldPoint) - rb->getCenterOfMassPosition()));
}

Vec3 RigidBody::Position() const {
  if (Outside(_world, const_cast<RigidBody*>(this)->_object)) {
    return GetTransform().Position();
  }
  btRigidBody* rb = Built(_world, const_cast<RigidBody*>(this)->_object);
  return rb ? detail::FromBt(rb->getWorldTransform().getOrigin()) : GetTransform().Position();
}

Quat RigidBody::Rotation() const {
  if (Outside(_world, const_cast<RigidBody*>(this)->_object)) {
    return GetTransform().Rotation();
  }
  btRigidBody* rb = Built(_world, const_cast<RigidBody*>(this)->_object);
  return rb ? detail::FromBt(rb->getWorldTransform().getRotation()) : GetTransform().Rotation();
}

void RigidBody::AddForce(const Vec3& force, ForceMode mode) {
  btRigidBody* rb = Built(_world, _object);
  if (!rb || _kinematic) {
    return;
  }
  switch (mode) {
    case ForceMode::Force:
      rb->applyCentralForce(detail::ToBt(force));
      break;
    case ForceMode::Acceleration:
      // Bullet divides by the mass, so multiplying by it first cancels it: with mass 2, an
      // acceleration of 3 becomes a force of 6, which gives 3 again.
      rb->applyCentralForce(detail::ToBt(force * _mass));
      break;
    case ForceMode::Impulse:
      rb->applyCentralImpulse(detail::ToBt(force));
      break;
    case ForceMode::VelocityChange:
      rb->applyCentralImpulse(detail::ToBt(force * _mass));
      break;
  }
  rb->activate(true);
}

void RigidBody::AddForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode) {
  btRigidBody* rb = Built(_world, _object);
  if (!rb || _kinematic) {
    return;
  }
  // Bullet wants the lever arm from the centre of mass, in world axes. The mass modes below cancel
  // only the mass; the turn caused by the arm still depends on the inertia.
  btVector3 rel = detail::ToBt(position) - rb->getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force:
      rb->applyForce(detail::ToBt(force), rel);
      break;
    case ForceMode::Acceleration:
      rb->applyForce(detail::ToBt(force * _mass), rel);
      break;
    case ForceMode::Impulse:
      rb->applyImpulse(detail::ToBt(force), rel);
      break;
    case ForceMode::VelocityChange:
      rb->applyImpulse(detail::ToBt(force * _mass), rel);
      break;
  }
  rb->activate(true);
}

void RigidBody::AddTorque(const Vec3& torque, ForceMode mode) {
  btRigidBody* rb = Built(_world, _object);
  if (!rb || _kinematic) {
    return;
  }
  btVector3 t = detail::ToBt(torque);
  // Acceleration and velocity change ignore the inertia: scale by it first.
  btVector3 scaled = rb->getInvInertiaTensorWorld().inverse() * t;
  switch (mode) {
    case ForceMode::Force:
      rb->applyTorque(t);
      break;
    case ForceMode::Acceleration:
      rb->applyTorque(scaled);
      break;
    case ForceMode::Impulse:
      rb->applyTorqueImpulse(t);
      break;
    case ForceMode::VelocityChange:
      // Added straight to the velocity, so no inertia is involved. setAngularVelocity does not
      // apply the angular factor itself; without the product, an axis with factor 0 would start to
      // spin.
      rb->setAngularVelocity(rb->getAngularVelocity() + t * rb->getAngularFactor());
      break;
  }
  rb->activate(true);
}

void RigidBody::AddExplosionForce(float force, const Vec3& position, float radius, ForceMode mode) {
  btRigidBody* rb = Built(_world, _object);
  if (!rb || _kinematic) {
    return;
  }
  Vec3 away = detail::FromBt(rb->getCenterOfMassPosition()) - position;
  float distance = glm::length(away);
  float falloff = 1.0f;
  if (radius > 0.0f) {
    if (distance >= radius) {
      return;
    }
    // With radius 10 and distance 4 the factor is 0.6, so a force of 100 pushes with 60. A radius
    // of zero or less skips this and pushes at full strength from any distance.
    falloff = 1.0f - distance / radius;
  }
  // At the centre of the blast there is no direction to normalize, so the push goes up instead of
  // dividing by zero.
  Vec3 dir = distance > kEpsilon ? away / distance : kVecUp;
  AddForce(dir * (force * falloff), mode);
}

void RigidBody::MovePosition(const Vec3& position) {
  // Only records the target and its flag; a second call before the target is used replaces the
  // first.
  _movePosition = position;
  _hasMovePosition = true;
}

void RigidBody::MoveRotation(const Quat& rotation) {
  _moveRotation = glm::normalize(rotation);
  _hasMoveRotation = true;
}

bool RigidBody::IsSleeping() const {
  btRigidBody* rb = Built(_world, const_cast<RigidBody*>(this)->_object);
  return rb && !_kinematic && !rb->isActive();
}

void RigidBody::Sleep() {
  if (btRigidBody* rb = Built(_world, _object); rb && !_kinematic) {
    // Cleared first, or the body would resume its old motion when woken.
    rb->setLinearVelocity(btVector3(0, 0, 0));
    rb->setAngularVelocity(btVector3(0, 0, 0));
    rb->setActivationState(ISLAND_SLEEPING);
  }
}

void RigidBody::WakeUp() {
  if (btRigidBody* rb = Built(_world, _object); rb && !_kinematic) {
    rb->activate(true);
  }
}

void RigidBody::OnEnable() {
  _world = &GetScene().System<PhysicsWorld>();
  _world->Add(*this);
}

void RigidBody::OnDisable() {
  if (PhysicsWorld* w = _world) {
    // Cleared before Remove, so that a call made on this body during the removal cannot sync the
    // world through Built. It also makes a second OnDisable do nothing.
    _world = nullptr;
    w->Remove(*this);
  }
}

}  // namespace kx
