/*
 * Looks after the PhysicsObjects that stand between components and Bullet: taking them from spares
 * and returning them, deciding which pairs may collide, and putting them in or out of the world.
 * Place is the centre of it. It asks KeptOutside whether Bullet needs the object, then either
 * removes and unwatches it or brings its pose up to date, watches its transforms and adds it.
 * Watch lists are kept per transform, so a moved transform leads to the objects that depend on it.
 */
#include <algorithm>
#include <cassert>

#include "engine/core/SceneObject.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/WorldState.h"

namespace kx::detail {

// Returns the object to its starting state for reuse. The vectors are emptied but keep their
// capacity, which DestroyObject looks at and the next body fills again.
void PhysicsObject::Clear() {
  // The collision object goes before the shapes it uses.
  object.reset();
  shape.reset();
  childShapes.clear();
  children.clear();
  childPositions.clear();
  childRotations.clear();
  kind = ObjectKind::Static;
  collider = nullptr;
  body = nullptr;
  position = Vec3(0.0f);
  rotation = kQuatIdentity;
  inWorld = false;
  outside = false;
  watched = nullptr;
  watching = false;
  moveVelocity = kVecZero;
  moveSpin = kVecZero;
  layers = 0;
  deferred = false;
  syncPass = 0;
}

// Objects other than bodies have one collider, whatever the index. For a body, an index out of
// range still has a clear answer when there is a single child; otherwise it is null, as it is for
// a detached child.
Collider* PhysicsObject::ColliderAt(int childIndex) const {
  if (kind != ObjectKind::Body) {
    return collider;
  }
  if (childIndex < 0 || childIndex >= static_cast<int>(children.size())) {
    return children.size() == 1 ? children[0] : nullptr;
  }
  return children[static_cast<size_t>(childIndex)];
}

int PhysicsObject::Layer() const {
  if (kind == ObjectKind::Body) {
    return body->Object().Layer();
  }
  return collider->Object().Layer();
}

bool PhysicsObject::Moving() const {
  return kind == ObjectKind::Body || kind == ObjectKind::Capsule || (kind == ObjectKind::Trigger && body);
}

// A trigger attached to a body is moved along with it, so it counts as kinematic here.
bool PhysicsObject::IsKinematicBody() const {
  return kind == ObjectKind::Body ? body->IsKinematic() : (kind == ObjectKind::Trigger && body);
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
  PhysicsObject* oa = ObjectOf(static_cast<btCollisionObject*>(a->m_clientObject));
  PhysicsObject* ob = ObjectOf(static_cast<btCollisionObject*>(b->m_clientObject));
  // Two things that stand still never need a pair.
  if (!oa || !ob || (!oa->Moving() && !ob->Moving())) {
    return false;
  }
  bool ta = oa->kind == ObjectKind::Trigger;
  bool tb = ob->kind == ObjectKind::Trigger;
  if (ta && tb) {
    return false;
  }
  if (ta || tb) {
    PhysicsObject* trig = ta ? oa : ob;
    PhysicsObject* other = ta ? ob : oa;
    // A body's own trigger does not report the body.
    if (trig->body && other->kind == ObjectKind::Body && other->body == trig->body) {
      return false;
    }
  } else {
    // Solid pairs matter only when one side is a dynamic body.
    bool da = oa->kind == ObjectKind::Body && !oa->body->IsKinematic() && !oa->children.empty();
    // A kinematic body against a static wall, or against a capsule, makes no pair; a dynamic body
    // against either goes on to the layer test.
    bool db = ob->kind == ObjectKind::Body && !ob->body->IsKinematic() && !ob->children.empty();
    if (!da && !db) {
      return false;
    }
  }
  if ((oa->kind == ObjectKind::Body && oa->children.empty()) ||
      (ob->kind == ObjectKind::Body && ob->children.empty())) {
    return false;
  }
  return !Physics::GetIgnoreLayerCollision(oa->Layer(), ob->Layer());
}

// Takes the object out of the world and the watch lists while it still knows its transforms and
// children, then clears it and keeps it as a spare. Pointers to it held by components are the
// caller's to reset.
void WorldState::DestroyObject(PhysicsObject* o) {
  RemoveFromWorld(*o);
  UnwatchAll(*o);
  Undefer(*o);
  auto it = std::find_if(objects.begin(), objects.end(), [o](const auto& p) { return p.get() == o; });
  assert(it != objects.end() && "destroying an object the world does not own");
  std::unique_ptr<PhysicsObject> spare = std::move(*it);
  objects.erase(it);
  spare->Clear();
  // Room for child shapes shows that it has served as a body, so it goes where the next body looks
  // first.
  auto& spares = spare->childShapes.capacity() > 0 ? spareBodies : spareObjects;
  // Room for as many spares as objects have had room: putting one by never grows the list.
  if (spares.capacity() < objects.capacity()) {
    spares.reserve(objects.capacity());
  }
  spares.push_back(std::move(spare));
}

// Prefers a spare of the same use, then one of the other, and allocates only when both lists are
// empty.
std::unique_ptr<PhysicsObject> WorldState::NewObject(bool body) {
  auto& first = body ? spareBodies : spareObjects;
  auto& second = body ? spareObjects : spareBodies;
  auto& from = !first.empty() ? first : second;
  if (from.empty()) {
    return std::make_unique<PhysicsObject>();
  }
  std::unique_ptr<PhysicsObject> o = std::move(from.back());
  from.pop_back();
  return o;
}

// A body depends on its own transform and on those of its colliders, since moving a child moves a
// part of the shape. The watching flag keeps a second call from listing them twice.
void WorldState::WatchAll(PhysicsObject& o) {
  if (o.watching) {
    return;
  }
  o.watching = true;
  if (o.watched) {
    Watch(*o.watched, o);
  }
  if (o.kind == ObjectKind::Body) {
    for (Collider* c : o.children) {
      if (c) {
        Watch(c->GetTransform(), o);
      }
    }
  }
}

void WorldState::UnwatchAll(PhysicsObject& o) {
  // Unwatched, it has no pose to catch up on.
  Undefer(o);
  if (!o.watching) {
    return;
  }
  o.watching = false;
  if (o.watched) {
    Unwatch(*o.watched, o);
  }
  if (o.kind == ObjectKind::Body) {
    for (Collider* c : o.children) {
      if (c) {
        Unwatch(c->GetTransform(), o);
      }
    }
  }
}

// Tells whether a joint sits on the body's object or connects to the body. The two sets are
// gathered again only when marked stale, so a change to the joints has to set that flag.
bool WorldState::Jointed(const RigidBody& b) {
  if (jointSetsStale) {
    jointSetsStale = false;
    jointOwners.clear();
    jointTargets.clear();
    for (const Joint* j : joints) {
      jointOwners.insert(&j->Object());
      if (const RigidBody* c = j->ConnectedBody()) {
        jointTargets.insert(c);
      }
    }
  }
  return jointOwners.count(&b.Object()) > 0 || jointTargets.count(&b) > 0;
}

// True for a kinematic body, or a trigger carried by one, whose layer collides with no other:
// Bullet would have no pair to find for it.
bool WorldState::KeptOutside(const PhysicsObject& o) {
  const RigidBody* b = o.body;
  if (!b || (o.kind != ObjectKind::Body && o.kind != ObjectKind::Trigger) || !b->IsKinematic() ||
      Physics::CollisionMask(o.Layer()) != 0) {
    return false;
  }
  if (o.kind == ObjectKind::Body) {
    // Joints and wheels act on the body inside the world.
    for (const auto& v : vehicles) {
      if (v->body.GetUnchecked() == b) {
        return false;
      }
    }
    if (Jointed(*b)) {
      return false;
    }
  }
  return true;
}

void WorldState::Place(PhysicsObject& o) {
  if (KeptOutside(o)) {
    RemoveFromWorld(o);
    UnwatchAll(o);
    o.outside = true;
    return;
  }
  if (o.outside) {
    // Back in: Bullet last saw the pose it had when it went out.
    o.outside = false;
    // Cleared so that the distance covered while outside is not taken for speed.
    o.moveVelocity = kVecZero;
    o.moveSpin = kVecZero;
    SyncObject(o, true);
  }
  WatchAll(o);
  const auto* capsule =
      o.kind == ObjectKind::Capsule ? static_cast<const CharacterCapsule*>(o.collider) : nullptr;
  // A capsule with detection off is still watched, but not added.
  if (!capsule || capsule->DetectCollisions()) {
    AddToWorld(o);
  }
}

void WorldState::PlaceAll() {
  placementDirty = false;
  for (auto& o : objects) {
    // KeptOutside can hold only for objects with a body; the rest need no second look.
    if (o->kind == ObjectKind::Body || o->body) {
      Place(*o);
    }
  }
}

void WorldState::Watch(Transform& t, PhysicsObject& o) {
  // The map's lists stay where they are, so the transform can hold on to its own.
  auto& list = watchers[&t];
  // A collider on the body's own object puts the body in one list twice. Unwatch takes out one
  // entry at a time, so calls to the two must balance.
  list.push_back(&o);
  t.Watch(moved, &list);
}

void WorldState::Unwatch(Transform& t, PhysicsObject& o) {
  auto it = watchers.find(&t);
  if (it == watchers.end()) {
    return;
  }
  auto& list = it->second;
  auto at = std::find(list.begin(), list.end(), &o);
  if (at == list.end()) {
    return;
  }
  // An emptied list stays with its room: the same transform (a pooled bullet) comes back.
  list.erase(at);
  t.Unwatch();
}

}  // namespace kx::detail
