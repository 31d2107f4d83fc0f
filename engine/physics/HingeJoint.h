#pragma once

#include "engine/physics/Joint.h"

namespace kx {

/// A hinge about the axis with optional angle limits (knees, elbows, doors).
class HingeJoint : public Joint {
 public:
  /// Angle limits, degrees; used when UseLimits.
  float MinAngle() const { return _min; }
  float MaxAngle() const { return _max; }
  void SetLimits(float minDegrees, float maxDegrees);
  bool UseLimits() const { return _useLimits; }
  void SetUseLimits(bool use);
  /// Current angle of the hinge, degrees.
  float Angle() const;

  btTypedConstraint* CreateConstraint(btRigidBody& self, btRigidBody& other,
                                      bool otherIsWorld) const override;

 private:
  float _min = -90.0f;
  float _max = 90.0f;
  bool _useLimits = true;
};

}  // namespace kx
