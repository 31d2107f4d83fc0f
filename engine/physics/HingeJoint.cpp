/*
 * Turns an axis, an anchor and optional angle limits into a Bullet hinge constraint. Setters go
 * through Changed, so a live hinge is remade instead of edited.
 */
#include "engine/physics/HingeJoint.h"

#include <algorithm>

#include "engine/physics/detail/BulletMath.h"

namespace kx {

void HingeJoint::SetLimits(float minDegrees, float maxDegrees) {
  // Sorting accepts the limits in either order: (30, -10) is stored as -10 and 30.
  _min = std::min(minDegrees, maxDegrees);
  _max = std::max(minDegrees, maxDegrees);
  Changed();
}

void HingeJoint::SetUseLimits(bool use) {
  _useLimits = use;
  Changed();
}

float HingeJoint::Angle() const {
  auto* hinge = static_cast<btHingeConstraint*>(Constraint());
  return hinge ? hinge->getHingeAngle() * kRad2Deg : 0.0f;
}

btTypedConstraint* HingeJoint::CreateConstraint(btRigidBody& self, btRigidBody& other,
                                                bool otherIsWorld) const {
  Vec3 origin;
  Quat rotation;
  LocalFrame(origin, rotation);
  btVector3 pivotA = detail::ToBt(origin);
  btVector3 axisA = detail::ToBt(Axis());
  btHingeConstraint* c = nullptr;
  if (otherIsWorld) {
    c = new btHingeConstraint(self, pivotA, axisA);
  } else {
    // Maps this body's space to the other's at their present poses. The pivot takes the whole
    // transform; the axis is a direction, so it takes just the rotation.
    btTransform toB = other.getWorldTransform().inverse() * self.getWorldTransform();
    c = new btHingeConstraint(self, other, pivotA, toB * pivotA, axisA, toB.getBasis() * axisA);
  }
  // A Bullet hinge turns freely until setLimit is called.
  if (_useLimits) {
    c->setLimit(_min * kDeg2Rad, _max * kDeg2Rad);
  }
  return c;
}

}  // namespace kx
