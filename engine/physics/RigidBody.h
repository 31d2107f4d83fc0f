#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace kx {

class PhysicsWorld;

namespace detail {
struct PhysicsObject;
class WorldState;
}  // namespace detail

/// How AddForce and AddTorque apply their vector.
enum class ForceMode {
  /// Newtons over the physics step (mass matters).
  Force,
  /// Newton-seconds at once (mass matters).
  Impulse,
  /// Metres per second squared over the step (mass ignored).
  Acceleration,
  /// Metres per second at once (mass ignored).
  VelocityChange,
};

/// Axes a rigid body may not move or turn along; flags combine with |.
enum class RigidBodyConstraints : uint32_t {
  None = 0,
  FreezePositionX = 1u << 1,
  FreezePositionY = 1u << 2,
  FreezePositionZ = 1u << 3,
  FreezeRotationX = 1u << 4,
  FreezeRotationY = 1u << 5,
  FreezeRotationZ = 1u << 6,
  FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
  FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
  FreezeAll = (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5) | (1u << 6),
};
inline RigidBodyConstraints operator|(RigidBodyConstraints a, RigidBodyConstraints b) {
  return static_cast<RigidBodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
inline bool HasFlag(RigidBodyConstraints set, RigidBodyConstraints flag) {
  return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) != 0;
}

/// A body the physics world moves (or, kinematic, one that gameplay moves and that pushes
/// others). Its shape is made of the colliders on its object and below it. Its pose is
/// written back to the transform after every physics step; setting the transform teleports it.
class RigidBody : public Component {
 public:
  RigidBody();
  ~RigidBody() override;

  /// Mass, kg.
  float Mass() const { return _mass; }
  void SetMass(float mass);
  /// A kinematic body is moved by gameplay (MovePosition, the transform) and ignores forces.
  bool IsKinematic() const { return _kinematic; }
  void SetKinematic(bool kinematic);
  bool UseGravity() const { return _useGravity; }
  void SetUseGravity(bool use);
  /// Linear drag, 1/s.
  float Drag() const { return _drag; }
  void SetDrag(float drag);
  /// Angular drag, 1/s.
  float AngularDrag() const { return _angularDrag; }
  void SetAngularDrag(float drag);
  RigidBodyConstraints Constraints() const { return _constraints; }
  void SetConstraints(RigidBodyConstraints constraints);

  /// Linear velocity, m/s.
  Vec3 Velocity() const;
  void SetVelocity(const Vec3& velocity);
  /// Angular velocity, radians per second, world axes.
  Vec3 AngularVelocity() const;
  void SetAngularVelocity(const Vec3& velocity);
  /// Velocity of a world point moving with the body, m/s.
  Vec3 PointVelocity(const Vec3& worldPoint) const;
  /// World position and rotation of the body as the world sees it.
  Vec3 Position() const;
  Quat Rotation() const;

  /// Pushes the body through its centre of mass.
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  /// Pushes the body at a world point (adds torque too).
  void AddForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode = ForceMode::Force);
  /// Turns the body; N·m for Force, world axes.
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  /// Pushes away from a point, full force at the point fading linearly to nothing at the
  /// radius (world units). No upward lift; kinematic bodies are not moved.
  void AddExplosionForce(float force, const Vec3& position, float radius, ForceMode mode = ForceMode::Force);
  /// Moves a kinematic body to a world position over the next physics step (others are pushed).
  void MovePosition(const Vec3& position);
  /// Turns a kinematic body to a world rotation over the next physics step.
  void MoveRotation(const Quat& rotation);

  /// True while the world has put the body to sleep.
  bool IsSleeping() const;
  void Sleep();
  void WakeUp();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend class detail::WorldState;
  friend struct detail::PhysicsObject;
  float _mass = 1.0f;
  float _drag = 0.0f;
  float _angularDrag = 0.05f;
  bool _kinematic = false;
  bool _useGravity = true;
  RigidBodyConstraints _constraints = RigidBodyConstraints::None;
  PhysicsWorld* _world = nullptr;
  detail::PhysicsObject* _object = nullptr;
  bool _hasMovePosition = false;
  bool _hasMoveRotation = false;
  Vec3 _movePosition{0.0f};
  Quat _moveRotation{kQuatIdentity};
};

}  // namespace kx
