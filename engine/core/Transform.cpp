/*
 * Keeps a tree of local poses and works out world poses on demand. Setters store local values and
 * mark the transform and its descendants dirty; a later world read refreshes the cached matrix and
 * rotation, ancestors first. World setters convert through the parent and end in the local ones,
 * so change counting and move queues hang on MarkDirty. The flag rests on one rule: everything
 * below a dirty transform is dirty too, which holds because refreshing a child refreshes its
 * parent first.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cassert>

#include "engine/core/EngineContext.h"
#include "engine/core/SceneObject.h"

namespace kx {

uint64_t Transform::ChangeCount() { return EngineContext::Current().TransformChanges(); }

void Transform::MarkDirty() {
  // Counted before the early return, so a move of an already dirty transform still shows, and one
  // move can add more than 1.
  ++EngineContext::Current().TransformChanges();
  if (_dirty) {
    // Children of a dirty transform are dirty already.
    return;
  }
  // A watched transform turns dirty only here and its watcher's read makes it clean, so
  // queuing it on that change sees every move.
  if (_moveQueue && !_queued) {
    // The flag lasts until ClearMoved, so several moves leave one entry; an owner that takes an
    // entry without clearing it hears of no later move.
    _queued = true;
    _moveQueue->push_back(this);
  }
  _dirty = true;
  for (Transform* c : _children) {
    c->MarkDirty();
  }
}

void Transform::UpdateCache() const {
  if (!_dirty) {
    return;
  }
  // The local matrix is written out and the product with the parent's skips the terms that
  // meet the affine zero row: the numbers of the full products (the terms left out are
  // exact zeros), for a fraction of the work.
  const Mat3 r = glm::mat3_cast(_localRotation);
  const Vec4 x(r[0] * _localScale.x, 0.0f);
  const Vec4 y(r[1] * _localScale.y, 0.0f);
  const Vec4 z(r[2] * _localScale.z, 0.0f);
  if (_parent) {
    const Mat4& p = _parent->LocalToWorld();
    _localToWorld[0] = p[0] * x.x + p[1] * x.y + p[2] * x.z;
    _localToWorld[1] = p[0] * y.x + p[1] * y.y + p[2] * y.z;
    _localToWorld[2] = p[0] * z.x + p[1] * z.y + p[2] * z.z;
    _localToWorld[3] = p[0] * _localPosition.x + p[1] * _localPosition.y + p[2] * _localPosition.z + p[3];
    _worldRotation = glm::normalize(_parent->Rotation() * _localRotation);
  } else {
    _localToWorld = Mat4(x, y, z, Vec4(_localPosition, 1.0f));
    _worldRotation = _localRotation;
  }
  _dirty = false;
}

// A value set again is no move: nothing below it changes and no watcher hears of it.
void Transform::SetLocalPosition(const Vec3& p) {
  if (p == _localPosition) {
    return;
  }
  _localPosition = p;
  // Cleared so that MarkDirty does not return early: a root can still be dirty after its watcher's
  // read, because Position and Rotation hand out its local fields without a refresh, and it must
  // be queued again.
  _dirty = false;
  MarkDirty();
}

void Transform::SetLocalRotation(const Quat& q) {
  // Normalised before the comparison, so a scaled copy of the same quaternion is no move; its
  // negation does count as one, though it is the same rotation.
  const Quat n = glm::normalize(q);
  if (n == _localRotation) {
    return;
  }
  _localRotation = n;
  _dirty = false;
  MarkDirty();
}

void Transform::SetLocalScale(const Vec3& s) {
  if (s == _localScale) {
    return;
  }
  _localScale = s;
  _dirty = false;
  MarkDirty();
}

Vec3 Transform::LocalEulerAngles() const { return ToEuler(_localRotation); }
void Transform::SetLocalEulerAngles(const Vec3& e) { SetLocalRotation(Euler(e)); }

Vec3 Transform::Position() const {
  if (!_parent) {
    return _localPosition;
  }
  return Vec3(LocalToWorld()[3]);
}

void Transform::SetPosition(const Vec3& p) {
  SetLocalPosition(_parent ? _parent->InverseTransformPoint(p) : p);
}

Quat Transform::Rotation() const {
  if (!_parent) {
    return _localRotation;
  }
  UpdateCache();
  return _worldRotation;
}

void Transform::SetRotation(const Quat& q) {
  // Solves parentRotation * local = q for local.
  SetLocalRotation(_parent ? glm::inverse(_parent->Rotation()) * q : q);
}

Vec3 Transform::EulerAngles() const { return ToEuler(Rotation()); }
void Transform::SetEulerAngles(const Vec3& e) { SetRotation(Euler(e)); }

Vec3 Transform::LossyScale() const { return _parent ? _parent->LossyScale() * _localScale : _localScale; }

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  // Both locals first, then one change: what SetRotation and SetPosition would leave.
  SetLocalPositionAndRotation(_parent ? _parent->InverseTransformPoint(p) : p,
                              _parent ? glm::inverse(_parent->Rotation()) * q : q);
}

void Transform::SetLocalPositionAndRotation(const Vec3& p, const Quat& q) {
  const Quat rotation = glm::normalize(q);
  if (rotation == _localRotation && p == _localPosition) {
    return;
  }
  _localRotation = rotation;
  _localPosition = p;
  _dirty = false;
  MarkDirty();
}

Vec3 Transform::Forward() const { return Rotation() * kVecForward; }
Vec3 Transform::Right() const { return Rotation() * kVecRight; }
Vec3 Transform::Up() const { return Rotation() * kVecUp; }

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
  Vec3 d = target - Position();
  // Closer than 1e-6 units there is no usable direction, and the rotation stays as it is.
  if (glm::dot(d, d) < 1e-12f) {
    return;
  }
  SetRotation(LookRotation(d, worldUp));
}

void Transform::Rotate(const Vec3& axis, float degrees, Space space) {
  Quat r = AngleAxis(degrees, axis);
  if (space == Space::Self) {
    // Multiplied on the right, the turn is about the transform's own axes; on the left, as below,
    // about the world's.
    SetLocalRotation(_localRotation * r);
  } else {
    SetRotation(r * Rotation());
  }
}

void Transform::Rotate(const Vec3& eulerDegrees, Space space) {
  Quat r = Euler(eulerDegrees);
  if (space == Space::Self) {
    SetLocalRotation(_localRotation * r);
  } else {
    SetRotation(r * Rotation());
  }
}

void Transform::Translate(const Vec3& offset, Space space) {
  // TransformDirection leaves scale out, so an offset of 1 moves 1 world unit even on an object
  // scaled by 2.
  SetPosition(Position() + (space == Space::Self ? TransformDirection(offset) : offset));
}

Vec3 Transform::TransformPoint(const Vec3& p) const {
  // The sums of the full matrix-vector product, in its order, without the row it drops.
  const Mat4& m = LocalToWorld();
  return (Vec3(m[0]) * p.x + Vec3(m[1]) * p.y) + (Vec3(m[2]) * p.z + Vec3(m[3]));
}

Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
  // The matrix is affine: its 3x3 part inverted and the translation taken off.
  const Mat4& m = LocalToWorld();
  // Needs a matrix without a zero scale on any axis, or there is no inverse.
  return glm::inverse(Mat3(m)) * (p - Vec3(m[3]));
}

Vec3 Transform::TransformDirection(const Vec3& d) const { return Rotation() * d; }
Vec3 Transform::InverseTransformDirection(const Vec3& d) const { return glm::inverse(Rotation()) * d; }
Vec3 Transform::TransformVector(const Vec3& v) const { return Vec3(LocalToWorld() * Vec4(v, 0.0f)); }

void Transform::Watch(std::vector<Transform*>& queue, void* data) {
  assert((!_moveQueue || _moveQueue == &queue) && "a transform has one move queue");
  ++_watchCount;
  _watchData = data;
  if (!_moveQueue) {
    _moveQueue = &queue;
    // Its pose is news to the new watcher.
    if (!_queued) {
      _queued = true;
      queue.push_back(this);
    }
  }
}

void Transform::Unwatch() {
  // Calls beyond the number of watches do nothing, and the queue is let go with the last watch.
  if (_watchCount == 0 || --_watchCount > 0) {
    return;
  }
  if (_queued) {
    std::erase(*_moveQueue, this);
    _queued = false;
  }
  _moveQueue = nullptr;
  _watchData = nullptr;
}

Transform::~Transform() {
  // Leaves no dangling pointer in the queue, which must outlive any transform still queued on it.
  if (_queued && _moveQueue) {
    std::erase(*_moveQueue, this);
  }
}

const Mat4& Transform::LocalToWorld() const {
  UpdateCache();
  return _localToWorld;
}

void Transform::DetachFromParent() {
  if (_parent) {
    auto& siblings = _parent->_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    _parent = nullptr;
  }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  // Hanging a transform under its own descendant would close a loop, and the walks up to the root
  // would not end.
  if (parent == _parent || parent == this || (parent && parent->IsChildOf(*this))) {
    return;
  }
  // Read while the old parent is still linked, since these values depend on it.
  Vec3 worldPos = Position();
  Quat worldRot = Rotation();
  Vec3 worldScale = LossyScale();
  DetachFromParent();
  _parent = parent;
  if (parent) {
    parent->_children.push_back(this);
  }
  _dirty = false;
  MarkDirty();
  if (worldPositionStays) {
    SetRotation(worldRot);
    SetPosition(worldPos);
    // A world scale of 6 under a parent scale of 2 gives a local 3; a parent scale of 0 gives 0 in
    // place of a division by zero.
    Vec3 ps = parent ? parent->LossyScale() : Vec3(1.0f);
    SetLocalScale(Vec3(ps.x != 0 ? worldScale.x / ps.x : 0.0f, ps.y != 0 ? worldScale.y / ps.y : 0.0f,
                       ps.z != 0 ? worldScale.z / ps.z : 0.0f));
  }
  // Called once the links and the pose are settled.
  _owner->OnParentChanged();
}

Transform* Transform::Find(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  for (Transform* c : _children) {
    if (c->Object().Name() == head) {
      if (slash == std::string_view::npos) {
        return c;
      }
      // Siblings may share a name: for "A/B", when the first A has no B, the search goes on to the
      // next A.
      if (Transform* deeper = c->Find(path.substr(slash + 1))) {
        return deeper;
      }
    }
  }
  return nullptr;
}

Transform& Transform::Root() {
  Transform* t = this;
  while (t->_parent) {
    t = t->_parent;
  }
  return *t;
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->_parent) {
    if (t == &other) {
      return true;
    }
  }
  return false;
}

size_t Transform::SiblingIndex() const {
  if (!_parent) {
    return 0;
  }
  auto& s = _parent->_children;
  return static_cast<size_t>(std::find(s.begin(), s.end(), this) - s.begin());
}

}  // namespace kx
