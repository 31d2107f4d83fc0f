/*
 * Gives each registered RigidBody component its Bullet rigid body. Adding or removing a component
 * only updates lists, drops what Bullet holds for it and marks things dirty. BuildBody later
 * gathers the solid colliders that resolve to the body into one compound shape, makes the Bullet
 * body around it and hands over to ApplyBodySettings, which copies mass, gravity, constraints and
 * drag and places it in the world. Joints and vehicles point at the Bullet body, so they are
 * dropped before it is destroyed and marked to be made again.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/WorldState.h"

namespace kx::detail {

namespace {

// A compound of 16 parts still goes without a tree; the 17th brings one in.
constexpr size_t kCompoundTreeParts = 16;

// Bullet's damping is a fraction lost per second; this matches a drag of v' = -drag * v per step.
float DampingFromDrag(float drag, float step) {
  // Negative drag counts as none, so it can't add speed.
  if (drag <= 0.0f) {
    return 0.0f;
  }
  // The share of speed left after one step, held at zero once drag * step passes 1. With drag 1
  // and a step of 0.02, keep is 0.98 and the damping 1 - 0.98^50, about 0.64; Bullet raises what
  // remains (0.36) to the power of the step and gets 0.98 back.
  float keep = std::max(0.0f, 1.0f - drag * step);
  return Clamp01(1.0f - std::pow(keep, 1.0f / step));
}

}  // namespace

// Walks up from the collider's own object and takes the nearest body that is registered. An
// unregistered one is passed over, so the collider can fall to a body further up, or to none.
RigidBody* WorldState::ResolveBody(const Collider& c) const {
  for (const Transform* t = &c.GetTransform(); t; t = t->Parent()) {
    RigidBody* b = t->Object().GetComponent<RigidBody>();
    if (b && b->_world) {
      return b;
    }
  }
  return nullptr;
}

// A body coming or going changes what ResolveBody answers for the colliders below it, so the
// registered ones are queued to be built again. Overwrites gatherScratch, which BuildBody uses
// too.
void WorldState::MarkSubtreeColliders(RigidBody& b) {
  gatherScratch.clear();
  b.Object().GetComponentsInChildren<Collider>(gatherScratch, true);
  for (Collider* c : gatherScratch) {
    if (c->_world) {
      PushUnique(dirtyColliders, c);
    }
  }
}

void WorldState::AddBody(RigidBody& b) {
  bodies.push_back(&b);
  PushUnique(dirtyBodies, &b);
  MarkSubtreeColliders(b);
}

void WorldState::RemoveBody(RigidBody& b) {
  EraseValue(bodies, &b);
  EraseValue(dirtyBodies, &b);
  if (PhysicsObject* o = b._object) {
    DropJointsOf(b);
    // Constraints and vehicles hold the Bullet body by pointer, so they go before DestroyObject
    // deletes it.
    for (auto& v : vehicles) {
      if (v->body.GetUnchecked() == &b && v->vehicle) {
        world.removeAction(v->vehicle.get());
        v->vehicle.reset();
      }
    }
    for (Collider* c : o->children) {
      if (c) {
        // The object is cleared and put by for reuse; a collider still pointing at it would later
        // reach some other component's object.
        c->_object = nullptr;
        c->_attached = nullptr;
      }
    }
    DestroyObject(o);
    b._object = nullptr;
  }
  // Triggers that followed the body keep a pointer to it; without it they may be outside no more.
  for (auto& o : objects) {
    if (o->body == &b) {
      o->body = nullptr;
      placementDirty = true;
    }
  }
  MarkSubtreeColliders(b);
  for (auto& v : vehicles) {
    v->dirty = v->dirty || v->body.GetUnchecked() == &b;
  }
}

// Builds the body from nothing each time, as its parts are fixed once the compound is made.
// Velocities are read from the old Bullet body first and given to the new one, so a body that
// gains or loses a collider in flight keeps moving.
void WorldState::BuildBody(RigidBody& b) {
  // A queued body may have left the world since.
  if (!b._world) {
    return;
  }
  DropJointsOf(b);
  for (auto& v : vehicles) {
    v->dirty = v->dirty || v->body.GetUnchecked() == &b;
  }
  btVector3 linear(0, 0, 0);
  btVector3 angular(0, 0, 0);
  PhysicsObject* o = b._object;
  if (o) {
    linear = o->Rigid()->getLinearVelocity();
    angular = o->Rigid()->getAngularVelocity();
    for (auto& v : vehicles) {
      if (v->body.GetUnchecked() == &b && v->vehicle) {
        world.removeAction(v->vehicle.get());
        v->vehicle.reset();
      }
    }
    for (Collider* c : o->children) {
      if (c && c->_object == o) {
        c->_object = nullptr;
      }
    }
    // Destroyed before NewObject is called, so the storage just put by can serve the new object.
    DestroyObject(o);
    b._object = nullptr;
  }
  auto obj = NewObject(true);
  obj->kind = ObjectKind::Body;
  obj->body = &b;
  const Transform& t = b.GetTransform();
  obj->position = t.Position();
  obj->rotation = t.Rotation();
  Quat inv = glm::inverse(obj->rotation);

  gatherScratch.clear();
  b.Object().GetComponentsInChildren<Collider>(gatherScratch, false);
  // Triggers and character capsules have Bullet objects of their own, and a collider below a
  // nested body belongs to that one.
  std::erase_if(gatherScratch, [&](Collider* c) {
    return !c->_world || c->IsTrigger() || dynamic_cast<CharacterCapsule*>(c) || ResolveBody(*c) != &b;
  });
  // Bullet's tree over the parts pays off for many; a few (a character's limbs, moved every
  // frame) are quicker walked than kept in a tree.
  auto compound = std::make_unique<btCompoundShape>(gatherScratch.size() > kCompoundTreeParts);
  float friction = 0.6f;
  float bounciness = 0.0f;
  for (Collider* c : gatherScratch) {
    // Bullet keeps one friction and one restitution per object, so the first collider's material
    // speaks for the whole body.
    if (obj->children.empty()) {
      friction = c->Material().friction;
      bounciness = c->Material().bounciness;
    }
    btCollisionShape* shape = c->CreateShape(c->GetTransform().LossyScale());
    // The compound only refers to its parts; childShapes owns them.
    obj->childShapes.emplace_back(shape);
    Vec3 sp;
    Quat sq;
    c->ShapePose(sp, sq);
    // The shape's world pose seen from the body. With the body at (2, 0, 0) turned 90 degrees
    // about Y, a shape at (2, 0, -1) gets the local position (1, 0, 0).
    Vec3 lp = inv * (sp - obj->position);
    Quat lq = inv * sq;
    compound->addChildShape(ToBt(lp, lq), shape);
    // These lists and childShapes share the compound's part index, which ColliderAt and the casts
    // rely on.
    obj->childPositions.push_back(lp);
    obj->childRotations.push_back(lq);
    obj->children.push_back(c);
    c->_object = obj.get();
    c->_attached = &b;
  }
  if (obj->children.empty()) {
    // A body without colliders still falls; it just touches nothing.
    obj->shape = std::make_unique<btSphereShape>(0.05f);
  } else {
    obj->shape = std::move(compound);
  }
  // Mass and inertia here are placeholders until ApplyBodySettings sets the real ones.
  btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, obj->shape.get(), btVector3(1, 1, 1));
  info.m_friction = friction;
  info.m_restitution = bounciness;
  obj->object = std::make_unique<btRigidBody>(info);
  obj->object->setUserPointer(obj.get());
  obj->Rigid()->setCenterOfMassTransform(ToBt(obj->position, obj->rotation));
  b._object = obj.get();
  obj->watched = &b.GetTransform();
  obj->layers = LayersOf(*obj);
  objects.push_back(std::move(obj));
  ApplyBodySettings(b);
  // A kinematic body keeps the zero velocities ApplyBodySettings gave it.
  if (!b.IsKinematic()) {
    b._object->Rigid()->setLinearVelocity(linear);
    b._object->Rigid()->setAngularVelocity(angular);
  }
  jointsDirty = true;
}

void WorldState::ApplyBodySettings(RigidBody& b) {
  PhysicsObject* o = b._object;
  if (!o) {
    return;
  }
  btRigidBody* rb = o->Rigid();
  // Bullet sorts a body by its static and kinematic flags when it is added, so it is out of the
  // world while they change; Place puts it back.
  RemoveFromWorld(*o);
  int flags = rb->getCollisionFlags() &
              ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (b.IsKinematic()) {
    rb->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    rb->setMassProps(0.0f, btVector3(0, 0, 0));
    rb->setLinearVelocity(btVector3(0, 0, 0));
    rb->setAngularVelocity(btVector3(0, 0, 0));
    rb->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    rb->setCollisionFlags(flags);
    // Bullet takes zero mass to mean immovable, so a dynamic body has a small least mass.
    float mass = std::max(b.Mass(), 1e-4f);
    btVector3 inertia(1, 1, 1);
    if (o->children.empty()) {
      // No collider gives a size to work from: a mass of 2 gets 0.2 about each axis.
      inertia *= 0.1f * mass;
    } else {
      o->shape->calculateLocalInertia(mass, inertia);
    }
    rb->setMassProps(mass, inertia);
    // Forced, because a plain state change does not override the DISABLE_DEACTIVATION left from a
    // kinematic spell.
    rb->forceActivationState(ACTIVE_TAG);
    rb->activate(true);
  }
  rb->updateInertiaTensor();
  int bodyFlags = rb->getFlags();
  if (b.UseGravity()) {
    // The flag decides whether Bullet hands the world's gravity to the body when it is added, so
    // it has to agree with the gravity set here.
    rb->setFlags(bodyFlags & ~BT_DISABLE_WORLD_GRAVITY);
    rb->setGravity(world.getGravity());
  } else {
    rb->setFlags(bodyFlags | BT_DISABLE_WORLD_GRAVITY);
    rb->setGravity(btVector3(0, 0, 0));
  }
  auto c = b.Constraints();
  // A factor of zero cancels what forces and impulses would add along that axis.
  rb->setLinearFactor(btVector3(HasFlag(c, RigidBodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
                                HasFlag(c, RigidBodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
                                HasFlag(c, RigidBodyConstraints::FreezePositionZ) ? 0.0f : 1.0f));
  rb->setAngularFactor(btVector3(HasFlag(c, RigidBodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
                                 HasFlag(c, RigidBodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
                                 HasFlag(c, RigidBodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f));
  float step = Time::PhysicsStep();
  rb->setDamping(DampingFromDrag(b.Drag(), step), DampingFromDrag(b.AngularDrag(), step));
  Place(*o);
}

}  // namespace kx::detail
