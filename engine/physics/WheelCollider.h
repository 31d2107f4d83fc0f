#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace kx {

class PhysicsWorld;

namespace detail {
class WorldState;
}  // namespace detail
class RigidBody;

/// A wheel of the rigid body above it, on a ray-cast suspension. The object's position is
/// the top of the suspension; the wheel hangs below it along the body's down axis and
/// rolls along the body's forward axis.
class WheelCollider : public Component {
 public:
  /// Wheel radius, world units.
  float Radius() const { return _radius; }
  void SetRadius(float radius);
  /// Travel of the suspension, world units.
  float SuspensionDistance() const { return _suspensionDistance; }
  void SetSuspensionDistance(float distance);
  /// Spring rate, N/m.
  float SuspensionSpring() const { return _spring; }
  void SetSuspensionSpring(float spring) { _spring = spring; }
  /// Damper rate, N·s/m.
  float SuspensionDamper() const { return _damper; }
  void SetSuspensionDamper(float damper) { _damper = damper; }
  /// Grip along the rolling direction, holding drive and brake (1 = normal tyre).
  float ForwardFriction() const { return _forwardFriction; }
  void SetForwardFriction(float stiffness) { _forwardFriction = stiffness; }
  /// Grip across the rolling direction, holding the corner (1 = normal tyre).
  float SidewaysFriction() const { return _sidewaysFriction; }
  void SetSidewaysFriction(float stiffness) { _sidewaysFriction = stiffness; }

  /// Steering angle about the body's up axis, degrees; positive turns right (+x).
  float SteerAngle() const { return _steerAngle; }
  void SetSteerAngle(float degrees) { _steerAngle = degrees; }
  /// Drive torque, N·m; positive drives forward.
  float MotorTorque() const { return _motorTorque; }
  void SetMotorTorque(float torque) { _motorTorque = torque; }
  /// Brake torque, N·m (not negative).
  float BrakeTorque() const { return _brakeTorque; }
  void SetBrakeTorque(float torque) { _brakeTorque = torque < 0.0f ? 0.0f : torque; }

  /// Rotation speed, revolutions per minute.
  float Rpm() const { return _rpm; }
  /// True when the wheel touched the ground in the last physics step.
  bool IsGrounded() const { return _grounded; }
  /// World pose of the visible wheel: suspension, steering and spin applied.
  void GetWorldPose(Vec3& position, Quat& rotation) const;
  /// Physics steps per step for the vehicle: stepsBelow under speedThreshold (m/s),
  /// stepsAbove over it. Applies to the whole vehicle.
  void ConfigureVehicleSubsteps(float speedThreshold, int stepsBelow, int stepsAbove);

  /// The body this wheel belongs to, or nullptr.
  RigidBody* AttachedRigidBody() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend class detail::WorldState;
  float _radius = 0.35f;
  float _suspensionDistance = 0.3f;
  float _spring = 35000.0f;
  float _damper = 4500.0f;
  float _forwardFriction = 1.0f;
  float _sidewaysFriction = 1.0f;
  float _steerAngle = 0.0f;
  float _motorTorque = 0.0f;
  float _brakeTorque = 0.0f;
  float _rpm = 0.0f;
  bool _grounded = false;
  float _spin = 0.0f;
  float _suspensionLength = 0.3f;
  float _substepThreshold = 5.0f;
  int _substepsBelow = 1;
  int _substepsAbove = 1;
  PhysicsWorld* _world = nullptr;
  RigidBody* _body = nullptr;
  int _index = -1;
};

}  // namespace kx
