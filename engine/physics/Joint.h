#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

class btTypedConstraint;
class btRigidBody;

namespace kx {

class PhysicsWorld;

namespace detail {
class WorldState;
}  // namespace detail
class RigidBody;

/// Base of the joints: ties the rigid body on this object to a connected body (or to the
/// world when none is set) at an anchor. Bodies joined do not collide with each other.
class Joint : public Component {
 public:
  Joint();
  ~Joint() override;

  /// The other body; null ties this body to a fixed point in the world.
  RigidBody* ConnectedBody() const { return _connected.Get(); }
  void SetConnectedBody(RigidBody* body);
  /// Pivot in this object's local space, local units.
  const Vec3& Anchor() const { return _anchor; }
  void SetAnchor(const Vec3& anchor);
  /// Main axis in this object's local space (twist axis, hinge axis).
  const Vec3& Axis() const { return _axis; }
  void SetAxis(const Vec3& axis);

  /// Makes the Bullet constraint between two built bodies (physics internals only).
  virtual btTypedConstraint* CreateConstraint(btRigidBody& self, btRigidBody& other,
                                              bool otherIsWorld) const = 0;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  /// Rebuilds the constraint with the new settings.
  void Changed();
  /// Pivot frame in this body's space: origin at the anchor, x along the axis.
  void LocalFrame(Vec3& origin, Quat& rotation) const;
  /// The live Bullet constraint, or nullptr before the world has built it.
  btTypedConstraint* Constraint() const { return _constraint; }

 private:
  friend class PhysicsWorld;
  friend class detail::WorldState;
  Ref<RigidBody> _connected;
  Vec3 _anchor{0.0f};
  Vec3 _axis{1.0f, 0.0f, 0.0f};
  PhysicsWorld* _world = nullptr;
  btTypedConstraint* _constraint = nullptr;
};

}  // namespace kx
