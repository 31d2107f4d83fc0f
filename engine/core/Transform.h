#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"

namespace kx {

class SceneObject;

/// Which axes a rotation or move is measured in.
enum class Space { Self, World };

/// Position, rotation and scale of a scene object relative to its parent.
class Transform {
 public:
  explicit Transform(SceneObject& owner) : _owner(&owner) {}
  ~Transform();
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  /// The scene object this transform belongs to.
  SceneObject& Object() const { return *_owner; }

  /// Position relative to the parent, world units.
  const Vec3& LocalPosition() const { return _localPosition; }
  void SetLocalPosition(const Vec3& p);
  /// Rotation relative to the parent.
  const Quat& LocalRotation() const { return _localRotation; }
  void SetLocalRotation(const Quat& q);
  /// Scale relative to the parent.
  const Vec3& LocalScale() const { return _localScale; }
  void SetLocalScale(const Vec3& s);
  /// Local Euler angles, each in [0, 360), degrees.
  Vec3 LocalEulerAngles() const;
  void SetLocalEulerAngles(const Vec3& e);

  /// World position.
  Vec3 Position() const;
  void SetPosition(const Vec3& p);
  /// World rotation.
  Quat Rotation() const;
  void SetRotation(const Quat& q);
  /// World Euler angles, each in [0, 360), degrees.
  Vec3 EulerAngles() const;
  void SetEulerAngles(const Vec3& e);
  /// Approximate world scale (the product of the local scales up the hierarchy).
  Vec3 LossyScale() const;
  /// Sets world position and rotation in one step.
  void SetPositionAndRotation(const Vec3& p, const Quat& q);
  /// Sets local position and rotation in one step.
  void SetLocalPositionAndRotation(const Vec3& p, const Quat& q);

  /// World axes of this transform.
  Vec3 Forward() const;
  Vec3 Right() const;
  Vec3 Up() const;

  /// Turns so that forward points at the target, up as close to worldUp as it can be.
  void LookAt(const Vec3& target, const Vec3& worldUp = kVecUp);
  /// Rotates by degrees about an axis given in the chosen space.
  void Rotate(const Vec3& axis, float degrees, Space space = Space::Self);
  /// Rotates by Euler angles (roll, then pitch, then yaw), degrees.
  void Rotate(const Vec3& eulerDegrees, Space space = Space::Self);
  /// Moves by an offset given in the chosen space.
  void Translate(const Vec3& offset, Space space = Space::Self);

  /// Local point to world point.
  Vec3 TransformPoint(const Vec3& p) const;
  /// World point to local point.
  Vec3 InverseTransformPoint(const Vec3& p) const;
  /// Local direction to world direction (rotation only).
  Vec3 TransformDirection(const Vec3& d) const;
  /// World direction to local direction (rotation only).
  Vec3 InverseTransformDirection(const Vec3& d) const;
  /// Local vector to world vector (rotation and scale).
  Vec3 TransformVector(const Vec3& v) const;
  /// The local-to-world matrix.
  const Mat4& LocalToWorld() const;

  /// The parent, or nullptr at the root.
  Transform* Parent() const { return _parent; }
  /// Re-parents; with worldPositionStays the world pose is kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  size_t ChildCount() const { return _children.size(); }
  Transform& Child(size_t i) const { return *_children[i]; }
  const std::vector<Transform*>& Children() const { return _children; }
  /// A direct child by object name, or a path of names separated by '/'.
  Transform* Find(std::string_view path) const;
  /// The topmost ancestor (this one at the root).
  Transform& Root();
  /// True when this transform is other or lies below it.
  bool IsChildOf(const Transform& other) const;
  /// Position among the parent's children.
  size_t SiblingIndex() const;

  /// Grows whenever any transform's pose changes, so a cache of poses can skip a check.
  static uint64_t ChangeCount();

  /// Move watching, for a cache of poses that must not look at every transform (the
  /// physics world): a watched transform appends itself once to the queue whenever it or
  /// an ancestor moves. The queue's owner reads the pose of each entry it takes and calls
  /// ClearMoved. Watches count; one transform has one queue, and keeps the owner's data for
  /// it (what the owner would otherwise look up for each entry).
  void Watch(std::vector<Transform*>& queue, void* data = nullptr);
  void Unwatch();
  /// The queue owner's data given with the watch, or nullptr when not watched.
  void* WatchData() const { return _watchData; }
  /// Marks a queued transform as taken off its queue.
  void ClearMoved() { _queued = false; }

 private:
  friend class SceneObject;
  friend class Scene;
  void MarkDirty();
  void UpdateCache() const;
  void DetachFromParent();

  SceneObject* _owner;
  Transform* _parent = nullptr;
  std::vector<Transform*> _children;
  Vec3 _localPosition{0.0f};
  Quat _localRotation{kQuatIdentity};
  Vec3 _localScale{1.0f};
  mutable Mat4 _localToWorld{1.0f};
  mutable Quat _worldRotation{kQuatIdentity};
  mutable bool _dirty = true;
  bool _queued = false;
  int _watchCount = 0;
  std::vector<Transform*>* _moveQueue = nullptr;
  void* _watchData = nullptr;
};

}  // namespace kx
