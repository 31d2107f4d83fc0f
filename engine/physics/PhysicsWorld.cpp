/*
 * Sets up and tears down the Bullet world behind PhysicsWorld and keeps its lists of colliders,
 * bodies, wheels and joints. Components register through Add and leave through Remove. Changed and
 * several of the Add and Remove calls do no building themselves: they set dirty flags or fill
 * dirty lists in the shared WorldState. Stepping and syncing are passed straight on to that state.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/physics/detail/BulletMemory.h"
#include "engine/physics/detail/WorldState.h"

namespace kx {

namespace detail {

WorldState::WorldState(PhysicsWorld& o) : owner(o) {
  world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
  // Bullet multiplies the two restitutions, so nothing bounces off the (unbouncy) ground;
  // a contact bounces as its bouncier surface does instead.
  gCalculateCombinedRestitutionCallback = [](const btCollisionObject* a, const btCollisionObject* b) {
    // Surfaces of 0.8 and 0 give 0.8, where a product would give 0. The callback is a Bullet
    // global, so it holds for every world in the process.
    return std::max(a->getRestitution(), b->getRestitution());
  };
  world.getPairCache()->setOverlapFilterCallback(&filter);
  // Both counters are saved so that later layer changes show up as a difference.
  layerVersion = Physics::LayerMatrixVersion();
  layerStamp = SceneObject::LayerChangeCount();
  probe.setCollisionShape(&probeSphere);
  // The final false makes this a post-tick callback, run after each internal substep. Passing this
  // sets the world user info that the lambda casts back.
  world.setInternalTickCallback(
      [](btDynamicsWorld* w, btScalar step) {
        static_cast<WorldState*>(w->getWorldUserInfo())->KeepBodiesOnFields(step);
      },
      this, false);
  objects.reserve(256);
  colliders.reserve(256);
  pairs.reserve(64);
  scratchPairs.reserve(64);
  hitScratch.reserve(64);
  overlapScratch.reserve(64);
  startOverlaps.reserve(32);
  gatherScratch.reserve(32);
  castCandidates.reserve(64);
  moveCandidates.reserve(32);
}

// Order matters: vehicle actions and joint constraints refer to bodies, so they go first, then the
// objects leave the world, and only then are they freed.
WorldState::~WorldState() {
  for (auto& v : vehicles) {
    if (v->vehicle) {
      world.removeAction(v->vehicle.get());
    }
  }
  vehicles.clear();
  for (Joint* j : joints) {
    DestroyJoint(*j);
  }
  for (auto& o : objects) {
    RemoveFromWorld(*o);
  }
  objects.clear();
}

// The inWorld flag makes a repeated call harmless; RemoveFromWorld relies on it in the same way.
void WorldState::AddToWorld(PhysicsObject& o) {
  if (o.inWorld) {
    return;
  }
  // Rigid bodies need Bullet's own call to be simulated; other kinds are added as plain collision
  // objects.
  if (o.kind == ObjectKind::Body) {
    world.addRigidBody(o.Rigid());
  } else {
    world.addCollisionObject(o.object.get());
  }
  o.inWorld = true;
}

void WorldState::RemoveFromWorld(PhysicsObject& o) {
  if (!o.inWorld) {
    return;
  }
  // Bodies asleep on this object would otherwise hang in the air once it is gone.
  btCollisionObject* self = o.object.get();
  // Has to run before the removal, which also drops the object's contact manifolds. The object may
  // be in either slot of a manifold, so the other slot is the neighbour to wake.
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    if (m->getBody0() == self || m->getBody1() == self) {
      auto* other = const_cast<btCollisionObject*>(m->getBody0() == self ? m->getBody1() : m->getBody0());
      if (!other->isStaticOrKinematicObject()) {
        other->activate(true);
      }
    }
  }
  if (o.kind == ObjectKind::Body) {
    world.removeRigidBody(o.Rigid());
  } else {
    world.removeCollisionObject(o.object.get());
  }
  o.inWorld = false;
}

}  // namespace detail

namespace {
// A function, so that the memory hooks are installed before any WorldState member is constructed;
// the constructor body would be too late.
std::unique_ptr<detail::WorldState> MakeState(PhysicsWorld& world) {
  // Before Bullet's first object, so that every block it frees is one of ours.
  detail::InstallBulletMemory();
  return std::make_unique<detail::WorldState>(world);
}
}  // namespace

PhysicsWorld::PhysicsWorld() : _state(MakeState(*this)) {}

uint64_t PhysicsWorld::BulletSystemBlocks() { return detail::BulletSystemBlocks(); }

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::OnPhysicsStep(float step) { _state->Step(step); }

Vec3 PhysicsWorld::Gravity() const { return detail::FromBt(_state->world.getGravity()); }

void PhysicsWorld::SetGravity(const Vec3& gravity) {
  _state->world.setGravity(detail::ToBt(gravity));
  // Bullet also stores gravity in each rigid body, and its setGravity passes over sleeping ones,
  // so the settings of the listed bodies are applied again after the world has the new value.
  for (RigidBody* b : _state->bodies) {
    _state->ApplyBodySettings(*b);
  }
}

void PhysicsWorld::Sync() { _state->Sync(); }

const std::vector<Collider*>& PhysicsWorld::Colliders() const { return _state->colliders; }

void PhysicsWorld::Add(Collider& collider) { _state->AddCollider(collider); }
void PhysicsWorld::Remove(Collider& collider) { _state->RemoveCollider(collider); }
void PhysicsWorld::Changed(Collider& collider) {
  // Collider::OnDisable clears _world before calling Remove, so a collider on its way out is not
  // queued. Several changes before the list is handled leave one entry.
  if (collider._world) {
    detail::PushUnique(_state->dirtyColliders, &collider);
  }
}
void PhysicsWorld::Add(RigidBody& body) { _state->AddBody(body); }
void PhysicsWorld::Remove(RigidBody& body) { _state->RemoveBody(body); }
void PhysicsWorld::Changed(RigidBody& body) {
  if (body._world) {
    detail::PushUnique(_state->dirtyBodies, &body);
  }
}

// Wheels under the same rigid body share one Vehicle, made when the first of them is added. A
// wheel with no body on or above its object is logged and not registered.
void PhysicsWorld::Add(WheelCollider& wheel) {
  RigidBody* body = wheel.Object().GetComponentInParent<RigidBody>();
  if (!body) {
    Log::Error("WheelCollider: '" + wheel.Object().Name() + "' has no rigid body on it or above it.");
    return;
  }
  detail::Vehicle* v = _state->FindVehicle(*body);
  if (!v) {
    _state->vehicles.push_back(std::make_unique<detail::Vehicle>());
    v = _state->vehicles.back().get();
    v->body = Ref<RigidBody>(body);
  }
  v->wheels.push_back(&wheel);
  wheel._body = body;
  v->dirty = true;
  _state->placementDirty = true;
}

void PhysicsWorld::Remove(WheelCollider& wheel) {
  // Searches the wheel lists instead of trusting wheel._body, so a wheel that was never registered
  // passes through without harm. A vehicle whose last wheel leaves stays in the list, marked
  // dirty.
  for (auto& v : _state->vehicles) {
    if (std::find(v->wheels.begin(), v->wheels.end(), &wheel) != v->wheels.end()) {
      detail::EraseValue(v->wheels, &wheel);
      v->dirty = true;
    }
  }
  wheel._index = -1;
  wheel._body = nullptr;
  _state->placementDirty = true;
}

// Only lists the joint and sets flags: the constraint needs built Bullet bodies, so it is made
// later.
void PhysicsWorld::Add(Joint& joint) {
  _state->joints.push_back(&joint);
  _state->jointsDirty = true;
  _state->jointSetsStale = true;
  _state->placementDirty = true;
}

void PhysicsWorld::Remove(Joint& joint) {
  // The constraint goes before the joint is unlisted. jointsDirty is not set, since a removal
  // leaves nothing new to build; in Joint::Changed the Add that follows sets it.
  _state->DestroyJoint(joint);
  detail::EraseValue(_state->joints, &joint);
  _state->jointSetsStale = true;
  _state->placementDirty = true;
}

}  // namespace kx
