#pragma once

#include "engine/physics/Collider.h"

namespace kx {

/// A sphere collider.
class SphereCollider : public Collider {
 public:
  /// Radius, local units (scaled by the largest axis of the object's scale).
  float Radius() const { return _radius; }
  void SetRadius(float radius);

  void AppendTriangles(const Bounds& bounds, std::vector<Vec3>& vertices,
                       std::vector<int>& indices) const override;
  btCollisionShape* CreateShape(const Vec3& scale) const override;
  void LocalBox(Vec3& min, Vec3& max) const override;

 private:
  float _radius = 0.5f;
};

}  // namespace kx
