#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/SceneSystem.h"
#include "engine/physics/Physics.h"

namespace kx {

class Collider;
class Joint;
class RigidBody;
class WheelCollider;

namespace detail {
class WorldState;
}

/// One scene's physics world, made on demand with scene.System<PhysicsWorld>(). It steps
/// Bullet in every physics step: transforms that gameplay moved are pushed to Bullet first,
/// dynamic bodies' poses are written back to their transforms after, then trigger events
/// are sent. Queries bring the world up to date with the scene before they run.
class PhysicsWorld : public SceneSystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  /// Before the other systems' physics steps.
  int Order() const override { return -100; }
  void OnPhysicsStep(float step) override;

  /// Gravity, m/s².
  Vec3 Gravity() const;
  void SetGravity(const Vec3& gravity);

  /// The queries behind the Physics facade (same meaning).
  bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance, uint32_t mask,
               QueryTriggers triggers);
  int RaycastAll(const Vec3& origin, const Vec3& direction, std::vector<RaycastHit>& out, float maxDistance,
                 uint32_t mask, QueryTriggers triggers);
  bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit* hit, float maxDistance,
                  uint32_t mask, QueryTriggers triggers);
  int OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& out, uint32_t mask,
                    QueryTriggers triggers);

  /// World-space triangles of every enabled, non-trigger collider that no dynamic body
  /// moves (boxes, spheres, capsules, meshes, terrain cells) touching the bounds and on a
  /// layer of the mask. Appends; each triangle's cross(b - a, c - a) points out of the surface.
  void CollectStaticGeometry(const Vec3& boundsMin, const Vec3& boundsMax, std::vector<Vec3>& vertices,
                             std::vector<int>& indices, uint32_t mask = PhysicsLayers::kAll);

  /// Brings Bullet up to date with the scene's components and transforms.
  void Sync();
  /// Registered colliders, in registration order.
  const std::vector<Collider*>& Colliders() const;
  /// Memory blocks Bullet has taken from the system since start; blocks it gives back are
  /// kept for its next objects, so steady play takes none.
  static uint64_t BulletSystemBlocks();

  /// Registration, used by the physics components.
  void Add(Collider& collider);
  void Remove(Collider& collider);
  void Changed(Collider& collider);
  void Add(RigidBody& body);
  void Remove(RigidBody& body);
  void Changed(RigidBody& body);
  void Add(WheelCollider& wheel);
  void Remove(WheelCollider& wheel);
  void Add(Joint& joint);
  void Remove(Joint& joint);

  /// The Bullet side (physics internals only).
  detail::WorldState& State() { return *_state; }

 private:
  std::unique_ptr<detail::WorldState> _state;
};

}  // namespace kx
