#pragma once

#include "engine/physics/Collider.h"

namespace kx {

/// A capsule collider: a cylinder with round ends along one local axis.
class CapsuleCollider : public Collider {
 public:
  /// Radius, local units.
  float Radius() const { return _radius; }
  void SetRadius(float radius);
  /// Total length including both round ends, local units.
  float Height() const { return _height; }
  void SetHeight(float height);
  /// Axis of the capsule: 0 = x, 1 = y, 2 = z.
  int Direction() const { return _direction; }
  void SetDirection(int axis);

  void AppendTriangles(const Bounds& bounds, std::vector<Vec3>& vertices,
                       std::vector<int>& indices) const override;
  btCollisionShape* CreateShape(const Vec3& scale) const override;
  void LocalBox(Vec3& min, Vec3& max) const override;

 private:
  float _radius = 0.5f;
  float _height = 2.0f;
  int _direction = 1;
};

}  // namespace kx
