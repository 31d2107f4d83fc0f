/*
 * Stores swing and twist limits in degrees and turns them into a Bullet cone-twist constraint.
 * Each setter clamps to 0..180 and calls Changed, which has a live constraint rebuilt.
 */
#include "engine/physics/ConeTwistJoint.h"

#include <algorithm>

#include "engine/physics/detail/BulletMath.h"

namespace kx {

void ConeTwistJoint::SetSwingLimits(float swing1, float swing2) {
  _swing1 = std::clamp(swing1, 0.0f, 180.0f);
  _swing2 = std::clamp(swing2, 0.0f, 180.0f);
  Changed();
}

void ConeTwistJoint::SetTwistLimit(float degrees) {
  _twist = std::clamp(degrees, 0.0f, 180.0f);
  Changed();
}

btTypedConstraint* ConeTwistJoint::CreateConstraint(btRigidBody& self, btRigidBody& other,
                                                    bool otherIsWorld) const {
  Vec3 origin;
  Quat rotation;
  LocalFrame(origin, rotation);
  // Bullet twists about the frame's x axis, which LocalFrame lays along the joint axis.
  btTransform frameA = detail::ToBt(origin, rotation);
  btConeTwistConstraint* c = nullptr;
  if (otherIsWorld) {
    c = new btConeTwistConstraint(self, frameA);
  } else {
    // The other body's frame is where the pivot sits now, so the joint starts at rest.
    btTransform frameB = other.getWorldTransform().inverse() * self.getWorldTransform() * frameA;
    c = new btConeTwistConstraint(self, other, frameA, frameB);
  }
  // Bullet wants radians: the default swing of 45 degrees becomes about 0.785.
  c->setLimit(_swing1 * kDeg2Rad, _swing2 * kDeg2Rad, _twist * kDeg2Rad);
  return c;
}

}  // namespace kx
