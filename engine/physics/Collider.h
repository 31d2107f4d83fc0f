#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

class btCollisionShape;

namespace kx {

class PhysicsWorld;
class RigidBody;

namespace detail {
struct PhysicsObject;
class WorldState;
}  // namespace detail

/// Surface response of a collider.
struct PhysicsMaterial {
  /// Friction coefficient, 0 is ice.
  float friction = 0.6f;
  /// Restitution, 0 (no bounce) to 1; a contact bounces as the bouncier of its two surfaces.
  float bounciness = 0.0f;
};

/// An axis-aligned box, world space.
struct Bounds {
  Vec3 min{0.0f};
  Vec3 max{0.0f};
  Vec3 Center() const { return (min + max) * 0.5f; }
  Vec3 Size() const { return max - min; }
  /// True when the boxes overlap or touch.
  bool Intersects(const Bounds& o) const {
    return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y && min.z <= o.max.z &&
           max.z >= o.min.z;
  }
};

/// Base of the collision shapes. Colliders on a rigid body's object or below it form that
/// body's shape; the others are static (moved only by gameplay). Enabled and disabled with
/// Component::SetEnabled.
class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  /// A trigger reports overlaps (OnTriggerEnter/Stay/Exit) and blocks nothing.
  bool IsTrigger() const { return _isTrigger; }
  void SetTrigger(bool trigger);
  /// Offset of the shape from the object's origin, local units.
  const Vec3& Center() const { return _center; }
  void SetCenter(const Vec3& center);
  const PhysicsMaterial& Material() const { return _material; }
  void SetMaterial(const PhysicsMaterial& material);

  /// The rigid body this collider is part of (on its object or above it), or nullptr.
  RigidBody* AttachedRigidBody() const;
  /// World-space box around the shape.
  virtual Bounds GetBounds() const;
  /// Creation order, for stable sorting.
  uint64_t Serial() const { return _serial; }

  /// Appends the world-space surface triangles touching the bounds; each triangle's
  /// cross(b - a, c - a) points out of the surface.
  virtual void AppendTriangles(const Bounds& bounds, std::vector<Vec3>& vertices,
                               std::vector<int>& indices) const = 0;
  /// The shape in Bullet terms, scaled; the caller owns it (physics internals only).
  virtual btCollisionShape* CreateShape(const Vec3& scale) const = 0;
  /// Box around the shape in the object's local space.
  virtual void LocalBox(Vec3& min, Vec3& max) const = 0;
  /// World pose of the shape's own frame (the object's pose moved by the centre).
  virtual void ShapePose(Vec3& position, Quat& rotation) const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  /// Tells the world to rebuild this collider's shape.
  void ShapeChanged();
  PhysicsWorld* World() const { return _world; }
  /// The world's object for this collider, or nullptr until the world has built it.
  detail::PhysicsObject* BuiltObject() const { return _object; }

 private:
  friend class PhysicsWorld;
  friend class detail::WorldState;
  friend struct detail::PhysicsObject;
  Vec3 _center{0.0f};
  PhysicsMaterial _material;
  bool _isTrigger = false;
  uint64_t _serial;
  PhysicsWorld* _world = nullptr;
  detail::PhysicsObject* _object = nullptr;
  RigidBody* _attached = nullptr;
};

}  // namespace kx
