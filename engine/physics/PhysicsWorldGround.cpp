#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/HeightField.h"
#include "engine/physics/detail/WorldState.h"

namespace kx::detail {

namespace {

// Bullet meets a height field as a shell of triangles: a thin box (a dropped gun) that
// sinks past a triangle's plane in one step gets contacts that push it on down, and it
// falls through. A height field is solid ground, so a part whose centre is above the
// surface and whose lowest point is deeper than this is put back on it.
constexpr float kDeepest = 0.01f;
// Left in the ground after the correction, so Bullet's contact holds it from there.
constexpr float kLeftIn = 0.003f;
constexpr int kMaxFields = 4;

struct FieldsUnder : btBroadphaseAabbCallback {
  HeightFieldView views[kMaxFields];
  int count = 0;
  int layer = 0;

  bool process(const btBroadphaseProxy* proxy) override {
    const auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    PhysicsObject* o = ObjectOf(co);
    if (count < kMaxFields && o && o->kind == ObjectKind::Static && o->collider &&
        o->shape->getShapeType() == TERRAIN_SHAPE_PROXYTYPE &&
        !Physics::GetIgnoreLayerCollision(layer, o->Layer()) &&
        ViewOf(static_cast<const TerrainCollider&>(*o->collider), views[count])) {
      ++count;
    }
    return true;
  }
};

// How far a convex part at a pose reaches below a field's surface (positive: into it). Only
// a part whose centre was above the ground when the step began is ours: one that was under
// it already is in a cave, or lost.
bool DepthBelow(const HeightFieldView& field, const btConvexShape& shape, const btTransform& pose,
                const btVector3& startCentre, float& depth) {
  float ground = 0.0f;
  Vec3 normal;
  if (!SurfaceAt(field, startCentre.x(), startCentre.z(), ground, normal) || startCentre.y() <= ground) {
    return false;
  }
  const btVector3 down = pose.getBasis().transpose() * -ToBt(normal);
  const btVector3 lowest = pose * shape.localGetSupportingVertex(down);
  float there = 0.0f;
  if (!SurfaceAt(field, lowest.x(), lowest.z(), there, normal)) {
    return false;
  }
  depth = there - lowest.y();
  return true;
}

}  // namespace

void WorldState::KeepBodiesOnFields(float step) {
  for (RigidBody* b : bodies) {
    PhysicsObject* o = b->_object;
    if (!o || o->outside || !o->inWorld || b->IsKinematic() || o->children.empty()) {
      continue;
    }
    btRigidBody* rb = o->Rigid();
    if (!rb->isActive() || o->shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) {
      continue;
    }
    btVector3 lo, hi;
    rb->getCollisionShape()->getAabb(rb->getWorldTransform(), lo, hi);
    FieldsUnder fields;
    fields.layer = o->Layer();
    broadphase.aabbTest(lo, hi, fields);
    if (fields.count == 0) {
      continue;
    }
    const auto& compound = static_cast<const btCompoundShape&>(*o->shape);
    float lift = 0.0f;
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
      const btCollisionShape* child = compound.getChildShape(i);
      if (!child->isConvex()) {
        continue;
      }
      const btTransform pose = rb->getWorldTransform() * compound.getChildTransform(i);
      const btVector3 offset = pose.getOrigin() - rb->getWorldTransform().getOrigin();
      const btVector3 start = pose.getOrigin() - rb->getVelocityInLocalPoint(offset) * step;
      for (int f = 0; f < fields.count; ++f) {
        float depth = 0.0f;
        if (DepthBelow(fields.views[f], static_cast<const btConvexShape&>(*child), pose, start, depth) &&
            depth > kDeepest) {
          lift = std::max(lift, depth - kLeftIn);
        }
      }
    }
    if (lift <= 0.0f) {
      continue;
    }
    btTransform tr = rb->getWorldTransform();
    tr.setOrigin(tr.getOrigin() + btVector3(0.0f, lift, 0.0f));
    rb->setWorldTransform(tr);
    rb->setInterpolationWorldTransform(tr);
    btVector3 v = rb->getLinearVelocity();
    if (v.y() < 0.0f) {
      // Put back on the ground it leaves it as the contact would have: a bouncy part bounces.
      v.setY(-v.y() * rb->getRestitution());
      rb->setLinearVelocity(v);
    }
  }
}

}  // namespace kx::detail
