/*
 * Turns collider components into Bullet collision objects. BuildCollider first releases what the
 * collider had, then takes one of two ways: a solid collider under a body only queues that body,
 * whose build takes in the shape, while static colliders, triggers and character capsules each get
 * an object of their own, placed at once. Removal goes through the same ReleaseObject.
 */
#include "engine/core/SceneObject.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/WorldState.h"

namespace kx::detail {

void WorldState::AddCollider(Collider& c) {
  colliders.push_back(&c);
  PushUnique(dirtyColliders, &c);
}

// The slot is emptied, not erased: the compound still has the part until the body is rebuilt, and
// the indices of the other children must go on matching it.
void WorldState::DetachChild(PhysicsObject& o, Collider& c) {
  for (Collider*& child : o.children) {
    if (child == &c) {
      Unwatch(c.GetTransform(), o);
      child = nullptr;
    }
  }
}

void WorldState::ReleaseObject(Collider& c) {
  if (PhysicsObject* o = c._object) {
    if (o->kind == ObjectKind::Body) {
      // A part of a body's shape: the body is built again without it.
      DetachChild(*o, c);
      PushUnique(dirtyBodies, o->body);
    } else {
      DestroyObject(o);
    }
    c._object = nullptr;
  }
}

// Leaves the dirty list too, so no later build meets a collider that is gone.
void WorldState::RemoveCollider(Collider& c) {
  EraseValue(colliders, &c);
  EraseValue(dirtyColliders, &c);
  ReleaseObject(c);
  c._attached = nullptr;
  DropPairsOf(c);
}

void WorldState::BuildCollider(Collider& c) {
  ReleaseObject(c);
  if (!c._world) {
    return;
  }
  auto* capsule = dynamic_cast<CharacterCapsule*>(&c);
  RigidBody* attached = ResolveBody(c);
  c._attached = attached;
  if (attached && !c.IsTrigger() && !capsule) {
    PushUnique(dirtyBodies, attached);
    return;
  }
  auto o = NewObject(false);
  o->kind = capsule ? ObjectKind::Capsule : (c.IsTrigger() ? ObjectKind::Trigger : ObjectKind::Static);
  o->collider = &c;
  // A capsule is not carried by a body above it, though _attached still names that body.
  o->body = capsule ? nullptr : attached;
  o->shape.reset(c.CreateShape(c.GetTransform().LossyScale()));
  o->object = std::make_unique<btCollisionObject>();
  o->object->setCollisionShape(o->shape.get());
  o->object->setUserPointer(o.get());
  o->object->setFriction(c.Material().friction);
  o->object->setRestitution(c.Material().bounciness);
  switch (o->kind) {
    case ObjectKind::Trigger:
      // Overlaps are found but push nothing; kinematic, since a trigger may move with its
      // transform.
      o->object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                   btCollisionObject::CF_KINEMATIC_OBJECT);
      o->object->setActivationState(DISABLE_DEACTIVATION);
      break;
    case ObjectKind::Capsule:
      o->object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
      o->object->setActivationState(DISABLE_DEACTIVATION);
      break;
    default:
      o->object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
      break;
  }
  const Transform& t = c.GetTransform();
  // The transform's own pose; Bullet's object gets the shape's pose, which can be offset from it.
  o->position = t.Position();
  o->rotation = t.Rotation();
  Vec3 sp;
  Quat sq;
  c.ShapePose(sp, sq);
  o->object->setWorldTransform(ToBt(sp, sq));
  c._object = o.get();
  o->watched = &c.GetTransform();
  o->layers = LayersOf(*o);
  // Taken before the move below leaves o empty.
  PhysicsObject& built = *o;
  objects.push_back(std::move(o));
  Place(built);
}

}  // namespace kx::detail
