#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/physics/detail/BulletMemory.h"
#include "engine/physics/detail/WorldState.h"

namespace kx {

namespace detail {

namespace {

template <class T>
void PushUnique(std::vector<T*>& list, T* item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) {
    list.push_back(item);
  }
}

template <class T>
void EraseValue(std::vector<T*>& list, const T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// Bullet's damping is a fraction lost per second; this matches a drag of v' = -drag * v per step.
float DampingFromDrag(float drag, float step) {
  if (drag <= 0.0f) {
    return 0.0f;
  }
  float keep = std::max(0.0f, 1.0f - drag * step);
  return Clamp01(1.0f - std::pow(keep, 1.0f / step));
}

}  // namespace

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
  watched = nullptr;
}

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

bool PhysicsObject::IsKinematicBody() const {
  return kind == ObjectKind::Body ? body->IsKinematic() : (kind == ObjectKind::Trigger && body);
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
  PhysicsObject* oa = ObjectOf(static_cast<btCollisionObject*>(a->m_clientObject));
  PhysicsObject* ob = ObjectOf(static_cast<btCollisionObject*>(b->m_clientObject));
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

namespace {

// Wheel rays: the nearest solid surface that is not the car itself.
class VehicleRaycaster : public btVehicleRaycaster {
 public:
  VehicleRaycaster(btCollisionWorld& world, btRigidBody& chassis, int layer)
      : _world(world), _chassis(chassis), _layer(layer) {}

  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    struct Callback : btCollisionWorld::ClosestRayResultCallback {
      Callback(const btVector3& f, const btVector3& t, const btCollisionObject* self, int layer)
          : ClosestRayResultCallback(f, t), self(self), layer(layer) {}
      bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* co = static_cast<btCollisionObject*>(proxy->m_clientObject);
        PhysicsObject* o = ObjectOf(co);
        if (co == self || !o || o->kind == ObjectKind::Trigger || o->kind == ObjectKind::Capsule) {
          return false;
        }
        if (o->kind == ObjectKind::Body && o->children.empty()) {
          return false;
        }
        return !Physics::GetIgnoreLayerCollision(layer, o->Layer());
      }
      const btCollisionObject* self;
      int layer;
    };
    Callback cb(from, to, &_chassis, _layer);
    _world.rayTest(from, to, cb);
    if (!cb.hasHit()) {
      return nullptr;
    }
    result.m_hitPointInWorld = cb.m_hitPointWorld;
    result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    result.m_distFraction = cb.m_closestHitFraction;
    return const_cast<btCollisionObject*>(cb.m_collisionObject);
  }

 private:
  btCollisionWorld& _world;
  btRigidBody& _chassis;
  int _layer;
};

}  // namespace

WorldState::WorldState(PhysicsWorld& o) : owner(o) {
  world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
  world.getPairCache()->setOverlapFilterCallback(&filter);
  layerVersion = Physics::LayerMatrixVersion();
  probe.setCollisionShape(&probeSphere);
  objects.reserve(256);
  colliders.reserve(256);
  pairs.reserve(64);
  scratchPairs.reserve(64);
  hitScratch.reserve(64);
  overlapScratch.reserve(64);
  startOverlaps.reserve(32);
  gatherScratch.reserve(32);
}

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

void WorldState::AddToWorld(PhysicsObject& o) {
  if (o.inWorld) {
    return;
  }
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

void WorldState::DestroyObject(PhysicsObject* o) {
  RemoveFromWorld(*o);
  if (o->watched) {
    Unwatch(*o->watched, *o);
    o->watched = nullptr;
  }
  if (o->kind == ObjectKind::Body) {
    for (Collider* c : o->children) {
      if (c) {
        Unwatch(c->GetTransform(), *o);
      }
    }
  }
  auto it = std::find_if(objects.begin(), objects.end(), [o](const auto& p) { return p.get() == o; });
  assert(it != objects.end() && "destroying an object the world does not own");
  std::unique_ptr<PhysicsObject> spare = std::move(*it);
  objects.erase(it);
  spare->Clear();
  spareObjects.push_back(std::move(spare));
}

std::unique_ptr<PhysicsObject> WorldState::NewObject() {
  if (spareObjects.empty()) {
    return std::make_unique<PhysicsObject>();
  }
  std::unique_ptr<PhysicsObject> o = std::move(spareObjects.back());
  spareObjects.pop_back();
  return o;
}

RigidBody* WorldState::ResolveBody(const Collider& c) const {
  for (const Transform* t = &c.GetTransform(); t; t = t->Parent()) {
    RigidBody* b = t->Object().GetComponent<RigidBody>();
    if (b && b->_world) {
      return b;
    }
  }
  return nullptr;
}

void WorldState::AddCollider(Collider& c) {
  colliders.push_back(&c);
  PushUnique(dirtyColliders, &c);
}

void WorldState::Watch(Transform& t, PhysicsObject& o) {
  watchers[&t].push_back(&o);
  t.Watch(moved);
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

void WorldState::RemoveCollider(Collider& c) {
  EraseValue(colliders, &c);
  EraseValue(dirtyColliders, &c);
  ReleaseObject(c);
  c._attached = nullptr;
  DropPairsOf(c);
}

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
    for (auto& v : vehicles) {
      if (v->body.GetUnchecked() == &b && v->vehicle) {
        world.removeAction(v->vehicle.get());
        v->vehicle.reset();
      }
    }
    for (Collider* c : o->children) {
      if (c) {
        c->_object = nullptr;
        c->_attached = nullptr;
      }
    }
    DestroyObject(o);
    b._object = nullptr;
  }
  // Triggers that followed the body keep a pointer to it.
  for (auto& o : objects) {
    if (o->body == &b) {
      o->body = nullptr;
    }
  }
  MarkSubtreeColliders(b);
  for (auto& v : vehicles) {
    v->dirty = v->dirty || v->body.GetUnchecked() == &b;
  }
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
  auto o = NewObject();
  o->kind = capsule ? ObjectKind::Capsule : (c.IsTrigger() ? ObjectKind::Trigger : ObjectKind::Static);
  o->collider = &c;
  o->body = capsule ? nullptr : attached;
  o->shape.reset(c.CreateShape(c.GetTransform().LossyScale()));
  o->object = std::make_unique<btCollisionObject>();
  o->object->setCollisionShape(o->shape.get());
  o->object->setUserPointer(o.get());
  o->object->setFriction(c.Material().friction);
  o->object->setRestitution(c.Material().bounciness);
  switch (o->kind) {
    case ObjectKind::Trigger:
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
  o->position = t.Position();
  o->rotation = t.Rotation();
  Vec3 sp;
  Quat sq;
  c.ShapePose(sp, sq);
  o->object->setWorldTransform(ToBt(sp, sq));
  c._object = o.get();
  if (!capsule || capsule->DetectCollisions()) {
    AddToWorld(*o);
  }
  o->watched = &c.GetTransform();
  Watch(*o->watched, *o);
  objects.push_back(std::move(o));
}

void WorldState::BuildBody(RigidBody& b) {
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
    DestroyObject(o);
    b._object = nullptr;
  }
  auto obj = NewObject();
  obj->kind = ObjectKind::Body;
  obj->body = &b;
  const Transform& t = b.GetTransform();
  obj->position = t.Position();
  obj->rotation = t.Rotation();
  Quat inv = glm::inverse(obj->rotation);

  gatherScratch.clear();
  b.Object().GetComponentsInChildren<Collider>(gatherScratch, false);
  auto compound = std::make_unique<btCompoundShape>(true);
  float friction = 0.6f;
  float bounciness = 0.0f;
  for (Collider* c : gatherScratch) {
    if (!c->_world || c->IsTrigger() || dynamic_cast<CharacterCapsule*>(c) || ResolveBody(*c) != &b) {
      continue;
    }
    if (obj->children.empty()) {
      friction = c->Material().friction;
      bounciness = c->Material().bounciness;
    }
    btCollisionShape* shape = c->CreateShape(c->GetTransform().LossyScale());
    obj->childShapes.emplace_back(shape);
    Vec3 sp;
    Quat sq;
    c->ShapePose(sp, sq);
    Vec3 lp = inv * (sp - obj->position);
    Quat lq = inv * sq;
    compound->addChildShape(ToBt(lp, lq), shape);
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
  btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, obj->shape.get(), btVector3(1, 1, 1));
  info.m_friction = friction;
  info.m_restitution = bounciness;
  obj->object = std::make_unique<btRigidBody>(info);
  obj->object->setUserPointer(obj.get());
  obj->Rigid()->setCenterOfMassTransform(ToBt(obj->position, obj->rotation));
  b._object = obj.get();
  obj->watched = &b.GetTransform();
  Watch(*obj->watched, *obj);
  for (Collider* c : obj->children) {
    Watch(c->GetTransform(), *obj);
  }
  objects.push_back(std::move(obj));
  ApplyBodySettings(b);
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
    float mass = std::max(b.Mass(), 1e-4f);
    btVector3 inertia(1, 1, 1);
    if (o->children.empty()) {
      inertia *= 0.1f * mass;
    } else {
      o->shape->calculateLocalInertia(mass, inertia);
    }
    rb->setMassProps(mass, inertia);
    rb->forceActivationState(ACTIVE_TAG);
    rb->activate(true);
  }
  rb->updateInertiaTensor();
  int bodyFlags = rb->getFlags();
  if (b.UseGravity()) {
    rb->setFlags(bodyFlags & ~BT_DISABLE_WORLD_GRAVITY);
    rb->setGravity(world.getGravity());
  } else {
    rb->setFlags(bodyFlags | BT_DISABLE_WORLD_GRAVITY);
    rb->setGravity(btVector3(0, 0, 0));
  }
  auto c = b.Constraints();
  rb->setLinearFactor(btVector3(HasFlag(c, RigidBodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
                                HasFlag(c, RigidBodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
                                HasFlag(c, RigidBodyConstraints::FreezePositionZ) ? 0.0f : 1.0f));
  rb->setAngularFactor(btVector3(HasFlag(c, RigidBodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
                                 HasFlag(c, RigidBodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
                                 HasFlag(c, RigidBodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f));
  float step = Time::PhysicsStep();
  rb->setDamping(DampingFromDrag(b.Drag(), step), DampingFromDrag(b.AngularDrag(), step));
  AddToWorld(*o);
}

void WorldState::Sync() {
  if (layerVersion != Physics::LayerMatrixVersion()) {
    layerVersion = Physics::LayerMatrixVersion();
    // Pairs the new matrix forbids are dropped; allowed ones are found again.
    for (auto& o : objects) {
      if (o->inWorld) {
        broadphase.getOverlappingPairCache()->cleanProxyFromPairs(o->object->getBroadphaseHandle(),
                                                                  &dispatcher);
      }
    }
  }
  if (!dirtyColliders.empty() || !dirtyBodies.empty()) {
    Rebuild();
    // Built objects read their poses as they were made; the rest follow the move queue.
  }
  for (auto& v : vehicles) {
    if (v->dirty) {
      RebuildVehicle(*v);
    }
  }
  if (jointsDirty) {
    RebuildJoints();
  }
  SyncPoses();
}

void WorldState::Rebuild() {
  // Swapped with lists of the world's own, so both keep their room between frames.
  while (!dirtyColliders.empty() || !dirtyBodies.empty()) {
    rebuildColliders.swap(dirtyColliders);
    for (Collider* c : rebuildColliders) {
      BuildCollider(*c);
    }
    rebuildColliders.clear();
    rebuildBodies.swap(dirtyBodies);
    for (RigidBody* b : rebuildBodies) {
      BuildBody(*b);
    }
    rebuildBodies.clear();
  }
}

void WorldState::SyncPoses() {
  const uint64_t now = Transform::ChangeCount();
  if (poseStamp == now) {
    return;
  }
  const bool full = poseStamp == ~0ull;
  poseStamp = now;
  if (full) {
    for (auto& op : objects) {
      SyncObject(*op);
    }
    for (Transform* t : moved) {
      t->ClearMoved();
    }
    moved.clear();
    return;
  }
  // Only what moved: a cast after each of many bullets' steps must not walk the whole map.
  movedScratch.swap(moved);
  for (Transform* t : movedScratch) {
    t->ClearMoved();
    auto it = watchers.find(t);
    if (it == watchers.end()) {
      continue;
    }
    for (PhysicsObject* o : it->second) {
      SyncObject(*o);
    }
  }
  movedScratch.clear();
}

void WorldState::SyncObject(PhysicsObject& o) {
  const Transform& t = o.kind == ObjectKind::Body ? o.body->GetTransform() : o.collider->GetTransform();
  Vec3 p = t.Position();
  Quat q = t.Rotation();
  bool childrenMoved = o.kind == ObjectKind::Body && SyncChildPoses(o);
  if (p == o.position && q == o.rotation) {
    if (childrenMoved && o.inWorld) {
      world.updateSingleAabb(o.object.get());
    }
    return;
  }
  o.position = p;
  o.rotation = q;
  if (o.kind == ObjectKind::Body) {
    o.Rigid()->setCenterOfMassTransform(ToBt(p, q));
    if (!o.body->IsKinematic()) {
      o.Rigid()->activate(true);
    }
  } else {
    Vec3 sp;
    Quat sq;
    o.collider->ShapePose(sp, sq);
    o.object->setWorldTransform(ToBt(sp, sq));
  }
  if (o.inWorld) {
    world.updateSingleAabb(o.object.get());
  }
}

bool WorldState::SyncChildPoses(PhysicsObject& o) {
  if (o.children.empty() || !o.shape || o.shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) {
    return false;
  }
  // Animated colliders under a body (bones under a kinematic root) move inside its shape.
  auto* compound = static_cast<btCompoundShape*>(o.shape.get());
  const Transform& bt = o.body->GetTransform();
  Vec3 bodyPos = bt.Position();
  Quat inv = glm::inverse(bt.Rotation());
  bool moved = false;
  for (size_t i = 0; i < o.children.size(); ++i) {
    Collider* c = o.children[i];
    if (!c) {
      continue;
    }
    Vec3 sp;
    Quat sq;
    c->ShapePose(sp, sq);
    Vec3 lp = inv * (sp - bodyPos);
    Quat lq = inv * sq;
    if (glm::length(lp - o.childPositions[i]) < 1e-4f &&
        std::fabs(glm::dot(lq, o.childRotations[i])) > 1.0f - 1e-7f) {
      continue;
    }
    o.childPositions[i] = lp;
    o.childRotations[i] = lq;
    compound->updateChildTransform(static_cast<int>(i), ToBt(lp, lq), false);
    moved = true;
  }
  if (moved) {
    compound->recalculateLocalAabb();
  }
  return moved;
}

void WorldState::Step(float step) {
  Sync();
  for (RigidBody* b : bodies) {
    PhysicsObject* o = b->_object;
    if (!o || (!b->_hasMovePosition && !b->_hasMoveRotation)) {
      continue;
    }
    btRigidBody* rb = o->Rigid();
    btTransform tr = rb->getWorldTransform();
    if (b->_hasMovePosition) {
      tr.setOrigin(ToBt(b->_movePosition));
    }
    if (b->_hasMoveRotation) {
      tr.setRotation(ToBt(b->_moveRotation));
    }
    if (b->IsKinematic()) {
      // The previous pose stays as the interpolation pose, so Bullet gives the body the
      // velocity of the move and it pushes what it meets.
      rb->setWorldTransform(tr);
    } else {
      rb->setCenterOfMassTransform(tr);
      rb->activate(true);
    }
  }
  PreStepVehicles(step);
  int substeps = VehicleSubsteps();
  world.stepSimulation(step, substeps, step / static_cast<float>(substeps) * (1.0f - 1e-5f));
  WriteBack();
  PostStepVehicles(step / static_cast<float>(substeps));
  UpdateTriggers();
}

void WorldState::WriteBack() {
  for (RigidBody* b : bodies) {
    PhysicsObject* o = b->_object;
    if (!o) {
      continue;
    }
    bool moved = b->_hasMovePosition || b->_hasMoveRotation;
    b->_hasMovePosition = false;
    b->_hasMoveRotation = false;
    btRigidBody* rb = o->Rigid();
    if (b->IsKinematic() ? !moved : !rb->isActive()) {
      continue;
    }
    const btTransform& tr = rb->getWorldTransform();
    b->GetTransform().SetPositionAndRotation(FromBt(tr.getOrigin()), FromBt(tr.getRotation()));
  }
  // Read back after all writes: a body written before its parent body moved with it.
  for (RigidBody* b : bodies) {
    if (PhysicsObject* o = b->_object) {
      o->position = b->GetTransform().Position();
      o->rotation = b->GetTransform().Rotation();
    }
  }
}

Vehicle* WorldState::FindVehicle(const RigidBody& b) {
  for (auto& v : vehicles) {
    if (v->body.GetUnchecked() == &b) {
      return v.get();
    }
  }
  return nullptr;
}

void WorldState::RebuildVehicle(Vehicle& v) {
  v.dirty = false;
  if (v.vehicle) {
    world.removeAction(v.vehicle.get());
    v.vehicle.reset();
  }
  v.raycaster.reset();
  for (WheelCollider* w : v.wheels) {
    w->_index = -1;
  }
  RigidBody* body = v.body.Get();
  if (!body || !body->_object || v.wheels.empty()) {
    return;
  }
  btRigidBody* rb = body->_object->Rigid();
  v.raycaster = std::make_unique<VehicleRaycaster>(world, *rb, body->Object().Layer());
  btRaycastVehicle::btVehicleTuning tuning;
  v.vehicle = std::make_unique<btRaycastVehicle>(tuning, rb, v.raycaster.get());
  v.vehicle->setCoordinateSystem(0, 1, 2);
  rb->setActivationState(DISABLE_DEACTIVATION);
  const Transform& bt = body->GetTransform();
  Quat inv = glm::inverse(bt.Rotation());
  for (WheelCollider* w : v.wheels) {
    Vec3 local = inv * (w->GetTransform().Position() - bt.Position());
    btWheelInfo& info = v.vehicle->addWheel(ToBt(local), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                            w->SuspensionDistance(), w->Radius(), tuning, false);
    info.m_maxSuspensionForce = 1e7f;
    w->_index = v.vehicle->getNumWheels() - 1;
    w->_body = body;
  }
  world.addAction(v.vehicle.get());
}

void WorldState::PreStepVehicles(float step) {
  for (auto& v : vehicles) {
    if (!v->vehicle) {
      continue;
    }
    float mass = std::max(v->body->Mass(), 1.0f);
    for (WheelCollider* w : v->wheels) {
      if (w->_index < 0) {
        continue;
      }
      btWheelInfo& info = v->vehicle->getWheelInfo(w->_index);
      info.m_wheelsRadius = w->Radius();
      info.m_suspensionRestLength1 = w->SuspensionDistance();
      info.m_maxSuspensionTravelCm = w->SuspensionDistance() * 100.0f;
      // Bullet's suspension rates are per kilogram of chassis.
      info.m_suspensionStiffness = w->SuspensionSpring() / mass;
      info.m_wheelsDampingCompression = w->SuspensionDamper() / mass;
      info.m_wheelsDampingRelaxation = w->SuspensionDamper() / mass;
      // One grip value per wheel: the mean of the two stiffnesses times a dry-road grip.
      info.m_frictionSlip = 1.6f * 0.5f * (w->ForwardFriction() + w->SidewaysFriction());
      info.m_rollInfluence = 0.1f;
      v->vehicle->setSteeringValue(w->SteerAngle() * kDeg2Rad, w->_index);
      v->vehicle->applyEngineForce(w->Radius() > 0.0f ? w->MotorTorque() / w->Radius() : 0.0f, w->_index);
      // Bullet brakes with a friction impulse per step.
      v->vehicle->setBrake(w->Radius() > 0.0f ? w->BrakeTorque() / w->Radius() * step : 0.0f, w->_index);
    }
  }
}

void WorldState::PostStepVehicles(float substep) {
  for (auto& v : vehicles) {
    if (!v->vehicle) {
      continue;
    }
    for (WheelCollider* w : v->wheels) {
      if (w->_index < 0) {
        continue;
      }
      const btWheelInfo& info = v->vehicle->getWheelInfo(w->_index);
      w->_grounded = info.m_raycastInfo.m_isInContact;
      w->_spin = info.m_rotation;
      w->_suspensionLength = info.m_raycastInfo.m_suspensionLength;
      w->_rpm = info.m_deltaRotation / 0.99f / substep * 60.0f / (2.0f * kPi);
    }
  }
}

int WorldState::VehicleSubsteps() const {
  int n = 1;
  for (const auto& v : vehicles) {
    if (!v->vehicle || v->wheels.empty()) {
      continue;
    }
    const WheelCollider* w = v->wheels.front();
    float speed = v->vehicle->getRigidBody()->getLinearVelocity().length();
    n = std::max(n, speed < w->_substepThreshold ? w->_substepsBelow : w->_substepsAbove);
  }
  return std::clamp(n, 1, 8);
}

void WorldState::DestroyJoint(Joint& j) {
  if (j._constraint) {
    world.removeConstraint(j._constraint);
    delete j._constraint;
    j._constraint = nullptr;
  }
}

void WorldState::DropJointsOf(const RigidBody& b) {
  for (Joint* j : joints) {
    if (j->_constraint && (j->GetComponent<RigidBody>() == &b || j->ConnectedBody() == &b)) {
      DestroyJoint(*j);
    }
  }
  jointsDirty = true;
}

void WorldState::RebuildJoints() {
  jointsDirty = false;
  for (Joint* j : joints) {
    if (j->_constraint) {
      continue;
    }
    RigidBody* self = j->GetComponent<RigidBody>();
    if (!self || !self->_object) {
      continue;
    }
    RigidBody* other = j->ConnectedBody();
    btRigidBody* otherRb = nullptr;
    if (other) {
      if (!other->_object) {
        continue;
      }
      otherRb = other->_object->Rigid();
    }
    bool toWorld = otherRb == nullptr;
    btRigidBody& target = toWorld ? btTypedConstraint::getFixedBody() : *otherRb;
    j->_constraint = j->CreateConstraint(*self->_object->Rigid(), target, toWorld);
    if (j->_constraint) {
      world.addConstraint(j->_constraint, true);
    }
  }
}

}  // namespace detail

namespace {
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
  for (RigidBody* b : _state->bodies) {
    _state->ApplyBodySettings(*b);
  }
}

void PhysicsWorld::Sync() { _state->Sync(); }

const std::vector<Collider*>& PhysicsWorld::Colliders() const { return _state->colliders; }

void PhysicsWorld::Add(Collider& collider) { _state->AddCollider(collider); }
void PhysicsWorld::Remove(Collider& collider) { _state->RemoveCollider(collider); }
void PhysicsWorld::Changed(Collider& collider) {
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
}

void PhysicsWorld::Remove(WheelCollider& wheel) {
  for (auto& v : _state->vehicles) {
    if (std::find(v->wheels.begin(), v->wheels.end(), &wheel) != v->wheels.end()) {
      detail::EraseValue(v->wheels, &wheel);
      v->dirty = true;
    }
  }
  wheel._index = -1;
  wheel._body = nullptr;
}

void PhysicsWorld::Add(Joint& joint) {
  _state->joints.push_back(&joint);
  _state->jointsDirty = true;
}

void PhysicsWorld::Remove(Joint& joint) {
  _state->DestroyJoint(joint);
  detail::EraseValue(_state->joints, &joint);
}

}  // namespace kx
