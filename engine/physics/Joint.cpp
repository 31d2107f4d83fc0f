/*
 * Holds the anchor, axis and connected body shared by the joints, and registers the joint with the
 * scene's PhysicsWorld while enabled.
 */
#include "engine/physics/Joint.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace kx {

Joint::Joint() = default;
Joint::~Joint() = default;

void Joint::SetConnectedBody(RigidBody* body) {
  _connected = Ref<RigidBody>(body);
  Changed();
}

void Joint::SetAnchor(const Vec3& anchor) {
  _anchor = anchor;
  Changed();
}

void Joint::SetAxis(const Vec3& axis) {
  Vec3 a = SafeNormalize(axis);
  // An axis that normalises to zero falls back to x, so _axis keeps a usable direction.
  _axis = a == kVecZero ? kVecRight : a;
  Changed();
}

void Joint::LocalFrame(Vec3& origin, Quat& rotation) const {
  // Bullet bodies carry no scale, so the anchor is scaled here: x = 1 at scale 2 gives 2.
  origin = _anchor * GetTransform().LossyScale();
  rotation = FromToRotation(kVecRight, _axis);
}

void Joint::Changed() {
  if (PhysicsWorld* w = _world) {
    // Remove destroys the old constraint; Add queues the joint for a new one.
    w->Remove(*this);
    w->Add(*this);
  }
}

void Joint::OnEnable() {
  _world = &GetScene().System<PhysicsWorld>();
  _world->Add(*this);
}

void Joint::OnDisable() {
  if (PhysicsWorld* w = _world) {
    _world = nullptr;
    w->Remove(*this);
  }
}

}  // namespace kx
