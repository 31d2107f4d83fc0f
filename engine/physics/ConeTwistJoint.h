#pragma once

#include "engine/physics/Joint.h"

namespace kx {

/// A ball joint with a cone limit on swing and a limit on twist about the axis (ragdoll
/// shoulders, hips, neck).
class ConeTwistJoint : public Joint {
 public:
  /// Swing limits about the two axes across the twist axis, degrees.
  float Swing1Limit() const { return _swing1; }
  float Swing2Limit() const { return _swing2; }
  void SetSwingLimits(float swing1, float swing2);
  /// Twist limit about the axis, degrees either way.
  float TwistLimit() const { return _twist; }
  void SetTwistLimit(float degrees);

  btTypedConstraint* CreateConstraint(btRigidBody& self, btRigidBody& other,
                                      bool otherIsWorld) const override;

 private:
  float _swing1 = 45.0f;
  float _swing2 = 45.0f;
  float _twist = 20.0f;
};

}  // namespace kx
