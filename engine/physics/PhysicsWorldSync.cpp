#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/WorldState.h"

namespace kx::detail {

void WorldState::Sync(uint32_t layers, bool triggers) {
  if (layerVersion != Physics::LayerMatrixVersion()) {
    layerVersion = Physics::LayerMatrixVersion();
    // Pairs the new matrix forbids are dropped; allowed ones are found again.
    for (auto& o : objects) {
      if (o->inWorld) {
        broadphase.getOverlappingPairCache()->cleanProxyFromPairs(o->object->getBroadphaseHandle(),
                                                                  &dispatcher);
      }
    }
    placementDirty = true;
  }
  if (layerStamp != SceneObject::LayerChangeCount()) {
    layerStamp = SceneObject::LayerChangeCount();
    placementDirty = true;
    // Deferred objects may have changed layers: bring them all up to date, then note the new ones.
    SyncDeferred(PhysicsLayers::kAll, true);
    for (auto& o : objects) {
      o->layers = LayersOf(*o);
    }
  }
  if (!dirtyColliders.empty() || !dirtyBodies.empty()) {
    Rebuild();
    // Built objects read their poses as they were made; the rest follow the move queue.
  }
  if (placementDirty) {
    PlaceAll();
  }
  for (auto& v : vehicles) {
    if (v->dirty) {
      RebuildVehicle(*v);
    }
  }
  if (jointsDirty) {
    RebuildJoints();
  }
  SyncPoses(layers, triggers);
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

void WorldState::SyncPoses(uint32_t layers, bool triggers) {
  const uint64_t now = Transform::ChangeCount();
  const bool deferredDue = (deferredSolids & layers) != 0 || (triggers && (deferredTriggers & layers) != 0);
  if (poseStamp == now && !deferredDue) {
    return;
  }
  const bool full = poseStamp == ~0ull;
  poseStamp = now;
  ++syncPass;
  if (full) {
    for (auto& op : objects) {
      op->syncPass = syncPass;
      SyncObject(*op);
    }
    for (Transform* t : moved) {
      t->ClearMoved();
    }
    moved.clear();
    for (PhysicsObject* o : deferred) {
      o->deferred = false;
    }
    deferred.clear();
    deferredSolids = 0;
    deferredTriggers = 0;
    return;
  }
  // Only what moved: a cast after each of many bullets' steps must not walk the whole map.
  // What the query cannot meet waits until one can (a capsule move does not look at limbs).
  movedScratch.swap(moved);
  for (Transform* t : movedScratch) {
    t->ClearMoved();
    const auto* followers = static_cast<const std::vector<PhysicsObject*>*>(t->WatchData());
    if (!followers) {
      continue;
    }
    for (PhysicsObject* o : *followers) {
      if (o->deferred || o->syncPass == syncPass) {
        continue;
      }
      const bool met = (o->layers & layers) != 0 && (triggers || o->kind != ObjectKind::Trigger);
      if (met) {
        o->syncPass = syncPass;
        SyncObject(*o);
      } else {
        Defer(*o);
      }
    }
  }
  movedScratch.clear();
  if (deferredDue) {
    SyncDeferred(layers, triggers);
  }
}

void WorldState::Defer(PhysicsObject& o) {
  o.deferred = true;
  deferred.push_back(&o);
  (o.kind == ObjectKind::Trigger ? deferredTriggers : deferredSolids) |= o.layers;
}

void WorldState::Undefer(PhysicsObject& o) {
  if (o.deferred) {
    o.deferred = false;
    EraseValue(deferred, &o);
  }
}

void WorldState::SyncDeferred(uint32_t layers, bool triggers) {
  deferredSolids = 0;
  deferredTriggers = 0;
  size_t kept = 0;
  for (PhysicsObject* o : deferred) {
    const bool trigger = o->kind == ObjectKind::Trigger;
    if ((o->layers & layers) != 0 && (triggers || !trigger)) {
      o->deferred = false;
      o->syncPass = syncPass;
      SyncObject(*o);
      continue;
    }
    (trigger ? deferredTriggers : deferredSolids) |= o->layers;
    deferred[kept++] = o;
  }
  deferred.resize(kept);
}

uint32_t WorldState::LayersOf(const PhysicsObject& o) {
  if (o.kind != ObjectKind::Body) {
    return PhysicsLayers::Bit(o.collider->Object().Layer());
  }
  uint32_t bits = PhysicsLayers::Bit(o.body->Object().Layer());
  for (const Collider* c : o.children) {
    if (c) {
      bits |= PhysicsLayers::Bit(c->Object().Layer());
    }
  }
  return bits;
}

void WorldState::SyncObject(PhysicsObject& o, bool force) {
  const Transform& t = o.kind == ObjectKind::Body ? o.body->GetTransform() : o.collider->GetTransform();
  Vec3 p = t.Position();
  Quat q = t.Rotation();
  bool childrenMoved = o.kind == ObjectKind::Body && SyncChildPoses(o);
  if (!force && p == o.position && q == o.rotation) {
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
  // Under a body with no scale above it, a part right below it sits where its local pose
  // says, without going through the world (a character's limbs under their carrier).
  const bool unscaled = bt.LossyScale() == Vec3(1.0f);
  bool moved = false;
  for (size_t i = 0; i < o.children.size(); ++i) {
    Collider* c = o.children[i];
    if (!c) {
      continue;
    }
    Vec3 lp;
    Quat lq;
    const Transform& ct = c->GetTransform();
    if (unscaled && &ct == &bt) {
      lq = kQuatIdentity;
      lp = c->Center();
    } else if (unscaled && ct.Parent() == &bt) {
      lq = ct.LocalRotation();
      lp = ct.LocalPosition() + lq * (ct.LocalScale() * c->Center());
    } else {
      Vec3 sp;
      Quat sq;
      c->ShapePose(sp, sq);
      lp = inv * (sp - bodyPos);
      lq = inv * sq;
    }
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
    if (o && o->outside) {
      MoveOutside(*b, *o, step);
      continue;
    }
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
    if (!o || o->outside) {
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
    if (PhysicsObject* o = b->_object; o && !o->outside) {
      o->position = b->GetTransform().Position();
      o->rotation = b->GetTransform().Rotation();
    }
  }
}

void WorldState::MoveOutside(RigidBody& b, PhysicsObject& o, float step) {
  o.moveVelocity = kVecZero;
  o.moveSpin = kVecZero;
  if (!b._hasMovePosition && !b._hasMoveRotation) {
    return;
  }
  Transform& t = b.GetTransform();
  if (b._hasMovePosition) {
    o.moveVelocity = (b._movePosition - t.Position()) / step;
    t.SetPosition(b._movePosition);
  }
  if (b._hasMoveRotation) {
    // The turn of this step as an axis times an angle, over the step.
    Quat turn = b._moveRotation * glm::inverse(t.Rotation());
    if (turn.w < 0.0f) {
      turn = -turn;
    }
    const float angle = 2.0f * std::acos(std::min(1.0f, turn.w));
    o.moveSpin = SafeNormalize(Vec3(turn.x, turn.y, turn.z)) * (angle / step);
    t.SetRotation(b._moveRotation);
  }
  b._hasMovePosition = false;
  b._hasMoveRotation = false;
}

}  // namespace kx::detail
