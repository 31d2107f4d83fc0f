/*
 * Declares a box collider that stores only its edge lengths and takes its centre from the base
 * class.
 */
#pragma once

#include "engine/physics/Collider.h"

namespace kx {

/// A box collider.
class BoxCollider : public Collider {
 public:
  /// Edge lengths, local units.
  const Vec3& Size() const { return _size; }
  // Negative lengths are stored as their absolute values.
  void SetSize(const Vec3& size);

  void AppendTriangles(const Bounds& bounds, std::vector<Vec3>& vertices,
                       std::vector<int>& indices) const override;
  btCollisionShape* CreateShape(const Vec3& scale) const override;
  void LocalBox(Vec3& min, Vec3& max) const override;

 private:
  Vec3 _size{1.0f};
};

}  // namespace kx
