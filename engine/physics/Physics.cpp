/*
 * Forwards static queries to the PhysicsWorld of the engine's active scene and keeps the layer
 * collision matrix. With no engine or no active scene, queries report no hit or a count of 0. The
 * matrix belongs to no world: worlds share it and can compare its version number with one they
 * saved to notice a change.
 */
#include "engine/physics/Physics.h"

#include <array>
#include <cassert>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace kx {

namespace {

// Starts with all layers colliding. The matrix is kept symmetric, so one row tells everything
// about a layer.
struct LayerMatrix {
  // Bit b of row a set: layers a and b collide.
  std::array<uint32_t, 32> rows;
  uint32_t version = 1;
  LayerMatrix() { rows.fill(PhysicsLayers::kAll); }
};

// A function-local static is built on first use, so the matrix is ready even for calls made during
// static initialisation.
LayerMatrix& Matrix() {
  static LayerMatrix m;
  return m;
}

// Looked up anew for each query, so a change of active scene takes effect with the next call.
PhysicsWorld* ActiveWorld() {
  if (!Engine::HasCurrent()) {
    return nullptr;
  }
  Scene* scene = Engine::Current().ActiveScene();
  return scene ? &scene->System<PhysicsWorld>() : nullptr;
}

}  // namespace

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t mask, QueryTriggers triggers) {
  PhysicsWorld* w = ActiveWorld();
  // Without a world hit is left as the caller passed it, so read it only when the result is true.
  return w && w->Raycast(origin, direction, &hit, maxDistance, mask, triggers);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t mask,
                      QueryTriggers triggers) {
  PhysicsWorld* w = ActiveWorld();
  return w && w->Raycast(origin, direction, nullptr, maxDistance, mask, triggers);
}

int Physics::RaycastAll(const Vec3& origin, const Vec3& direction, std::vector<RaycastHit>& out,
                        float maxDistance, uint32_t mask, QueryTriggers triggers) {
  // Cleared before the world lookup, so that no old hits remain when there is no world.
  out.clear();
  PhysicsWorld* w = ActiveWorld();
  return w ? w->RaycastAll(origin, direction, out, maxDistance, mask, triggers) : 0;
}

bool Physics::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                         float maxDistance, uint32_t mask, QueryTriggers triggers) {
  PhysicsWorld* w = ActiveWorld();
  return w && w->SphereCast(origin, radius, direction, &hit, maxDistance, mask, triggers);
}

bool Physics::Linecast(const Vec3& start, const Vec3& end, RaycastHit& hit, uint32_t mask,
                       QueryTriggers triggers) {
  Vec3 d = end - start;
  float len = glm::length(d);
  // A segment this short has no reliable direction and would divide by almost zero, so it counts
  // as no hit.
  if (len < kEpsilon) {
    return false;
  }
  // With a unit direction the length is also the cast limit: from (0,0,0) to (0,3,4) casts along
  // (0, 0.6, 0.8) for 5 units.
  return Raycast(start, d / len, hit, len, mask, triggers);
}

bool Physics::Linecast(const Vec3& start, const Vec3& end, uint32_t mask, QueryTriggers triggers) {
  RaycastHit hit;
  return Linecast(start, end, hit, mask, triggers);
}

int Physics::OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& out, uint32_t mask,
                           QueryTriggers triggers) {
  out.clear();
  PhysicsWorld* w = ActiveWorld();
  return w ? w->OverlapSphere(center, radius, out, mask, triggers) : 0;
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  assert(a >= 0 && a < 32 && b >= 0 && b < 32 && "layers are 0..31");
  auto& m = Matrix();
  if (ignore) {
    // Both rows change together: ignoring layers 3 and 5 clears bit 5 of row 3 and bit 3 of row 5.
    // With a equal to b, a layer stops colliding with itself.
    m.rows[static_cast<size_t>(a)] &= ~PhysicsLayers::Bit(b);
    m.rows[static_cast<size_t>(b)] &= ~PhysicsLayers::Bit(a);
  } else {
    m.rows[static_cast<size_t>(a)] |= PhysicsLayers::Bit(b);
    m.rows[static_cast<size_t>(b)] |= PhysicsLayers::Bit(a);
  }
  // Goes up even when the call changed no bit.
  ++m.version;
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
  assert(a >= 0 && a < 32 && b >= 0 && b < 32 && "layers are 0..31");
  // Reading one row is enough because the matrix is symmetric.
  return (Matrix().rows[static_cast<size_t>(a)] & PhysicsLayers::Bit(b)) == 0;
}

uint32_t Physics::CollisionMask(int layer) {
  assert(layer >= 0 && layer < 32 && "layers are 0..31");
  return Matrix().rows[static_cast<size_t>(layer)];
}

uint32_t Physics::LayerMatrixVersion() { return Matrix().version; }

}  // namespace kx
