/*
 * Keeps the state common to collision shapes and links it to the physics world. Enabling a
 * collider registers it with its scene's PhysicsWorld; after that each setter reports a change
 * through ShapeChanged, and disabling takes it out again. Setters used while it is not registered
 * just store the value.
 */
#include "engine/physics/Collider.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace kx {

namespace {
uint64_t g_nextSerial = 1;
}  // namespace

Collider::Collider() : _serial(g_nextSerial++) {}

Collider::~Collider() = default;

void Collider::SetTrigger(bool trigger) {
  if (_isTrigger != trigger) {
    _isTrigger = trigger;
    ShapeChanged();
  }
}

void Collider::SetCenter(const Vec3& center) {
  _center = center;
  ShapeChanged();
}

void Collider::SetMaterial(const PhysicsMaterial& material) {
  _material = material;
  ShapeChanged();
}

// Once the world has built the collider the answer is the cached _attached; before that the
// parents are searched, starting at the collider's own object and passing over bodies that are
// inactive or disabled.
RigidBody* Collider::AttachedRigidBody() const {
  if (_object) {
    return _attached;
  }
  for (const Transform* t = &GetTransform(); t; t = t->Parent()) {
    RigidBody* b = t->Object().GetComponent<RigidBody>();
    if (b && b->IsActiveAndEnabled()) {
      return b;
    }
  }
  return nullptr;
}

Bounds Collider::GetBounds() const {
  Vec3 lo;
  Vec3 hi;
  LocalBox(lo, hi);
  const Mat4& m = GetTransform().LocalToWorld();
  Bounds b{Vec3(1e30f), Vec3(-1e30f)};
  // The three low bits of i pick the corner: i = 5 (binary 101) takes hi.x, lo.y, hi.z.
  for (int i = 0; i < 8; ++i) {
    Vec3 corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
    Vec3 w = Vec3(m * Vec4(corner, 1.0f));
    b.min = glm::min(b.min, w);
    b.max = glm::max(b.max, w);
  }
  return b;
}

void Collider::ShapePose(Vec3& position, Quat& rotation) const {
  const Transform& t = GetTransform();
  position = t.TransformPoint(_center);
  rotation = t.Rotation();
}

void Collider::OnEnable() {
  _world = &GetScene().System<PhysicsWorld>();
  _world->Add(*this);
}

void Collider::OnDisable() {
  // _world is cleared before Remove, so a ShapeChanged during the removal cannot queue this
  // collider again.
  if (PhysicsWorld* w = _world) {
    _world = nullptr;
    w->Remove(*this);
  }
}

void Collider::ShapeChanged() {
  if (_world) {
    _world->Changed(*this);
  }
}

}  // namespace kx
