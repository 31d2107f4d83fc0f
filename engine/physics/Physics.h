#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/PhysicsLayers.h"
#include "engine/math/Math.h"

namespace kx {

class Collider;
class RigidBody;
class SceneObject;

/// Whether a query reports trigger colliders.
enum class QueryTriggers { Ignore, Collide };

/// What a cast hit.
struct RaycastHit {
  /// Contact point, world space.
  Vec3 point{0.0f};
  /// Surface normal at the contact, facing the caster, unit length.
  Vec3 normal{0.0f};
  /// Distance travelled along the cast to the contact, world units.
  float distance = 0.0f;
  Collider* collider = nullptr;
  SceneObject* object = nullptr;
  /// The rigid body the collider belongs to, or nullptr.
  RigidBody* rigidBody = nullptr;
};

/// Unlimited cast length.
inline constexpr float kInfiniteDistance = std::numeric_limits<float>::infinity();

/// Queries and settings on the active scene's physics world. A ray ignores solid colliders
/// its origin lies inside (triangle meshes and terrain have no inside: they are hit from
/// either side, the normal facing the ray); a sphere cast never reports colliders the sphere
/// overlaps at its start. The layer matrix is shared by every world.
class Physics {
 public:
  /// Closest hit along a ray; direction need not be unit length.
  static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                      float maxDistance = kInfiniteDistance,
                      uint32_t mask = PhysicsLayers::kDefaultRaycastLayers,
                      QueryTriggers triggers = QueryTriggers::Ignore);
  /// True when the ray hits anything.
  static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfiniteDistance,
                      uint32_t mask = PhysicsLayers::kDefaultRaycastLayers,
                      QueryTriggers triggers = QueryTriggers::Ignore);
  /// Every collider along a ray (nearest hit of each), nearest first; returns the count.
  static int RaycastAll(const Vec3& origin, const Vec3& direction, std::vector<RaycastHit>& out,
                        float maxDistance = kInfiniteDistance,
                        uint32_t mask = PhysicsLayers::kDefaultRaycastLayers,
                        QueryTriggers triggers = QueryTriggers::Ignore);
  /// Closest hit of a sphere of radius (world units) swept along a direction.
  static bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                         float maxDistance = kInfiniteDistance,
                         uint32_t mask = PhysicsLayers::kDefaultRaycastLayers,
                         QueryTriggers triggers = QueryTriggers::Ignore);
  /// Closest hit on the segment from start to end.
  static bool Linecast(const Vec3& start, const Vec3& end, RaycastHit& hit,
                       uint32_t mask = PhysicsLayers::kDefaultRaycastLayers,
                       QueryTriggers triggers = QueryTriggers::Ignore);
  /// True when anything lies on the segment from start to end.
  static bool Linecast(const Vec3& start, const Vec3& end,
                       uint32_t mask = PhysicsLayers::kDefaultRaycastLayers,
                       QueryTriggers triggers = QueryTriggers::Ignore);
  /// Colliders touching a sphere, nearest surface first, then creation order; out is
  /// cleared first. Returns the count.
  static int OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& out,
                           uint32_t mask = PhysicsLayers::kAll,
                           QueryTriggers triggers = QueryTriggers::Ignore);

  /// Makes two layers pass through each other (or collide again). Applies to every world.
  static void IgnoreLayerCollision(int a, int b, bool ignore = true);
  /// True when the two layers pass through each other.
  static bool GetIgnoreLayerCollision(int a, int b);
  /// The layers that collide with a layer, as a mask.
  static uint32_t CollisionMask(int layer);
  /// Bumped on every change of the layer matrix.
  static uint32_t LayerMatrixVersion();
};

}  // namespace kx
