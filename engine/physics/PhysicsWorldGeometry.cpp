/*
 * Gathers the triangles of the scene's unmoving solid surfaces within a box, reading the colliders
 * themselves and not Bullet's shapes.
 */
#include "engine/core/SceneObject.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/WorldState.h"

namespace kx {

void PhysicsWorld::CollectStaticGeometry(const Vec3& boundsMin, const Vec3& boundsMax,
                                         std::vector<Vec3>& vertices, std::vector<int>& indices,
                                         uint32_t mask) {
  // Pending changes come first, so that the collider list and attached bodies are current.
  _state->Sync();
  Bounds bounds{boundsMin, boundsMax};
  for (Collider* c : _state->colliders) {
    if (c->IsTrigger() || dynamic_cast<const CharacterCapsule*>(c)) {
      continue;
    }
    if ((mask & PhysicsLayers::Bit(c->Object().Layer())) == 0) {
      continue;
    }
    RigidBody* body = c->AttachedRigidBody();
    // A kinematic body's colliders stay in; gameplay moves those, not the simulation.
    if (body && !body->IsKinematic()) {
      continue;
    }
    // Spares distant colliders the triangle walk.
    if (!c->GetBounds().Intersects(bounds)) {
      continue;
    }
    c->AppendTriangles(bounds, vertices, indices);
  }
}

}  // namespace kx
