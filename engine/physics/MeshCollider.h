#pragma once

#include <memory>

#include "engine/physics/Collider.h"

namespace kx {

namespace detail {
struct MeshShapeData;
}

/// A collider made from a triangle list: a convex hull of the vertices, or the triangles
/// themselves (static or kinematic use only).
class MeshCollider : public Collider {
 public:
  MeshCollider();
  ~MeshCollider() override;

  /// Vertices in local units and three indices per triangle.
  void SetMesh(std::vector<Vec3> vertices, std::vector<int> indices);
  const std::vector<Vec3>& Vertices() const { return _vertices; }
  const std::vector<int>& Indices() const { return _indices; }
  /// Convex: the hull of the vertices (needed on dynamic bodies).
  bool Convex() const { return _convex; }
  void SetConvex(bool convex);

  void AppendTriangles(const Bounds& bounds, std::vector<Vec3>& vertices,
                       std::vector<int>& indices) const override;
  btCollisionShape* CreateShape(const Vec3& scale) const override;
  void LocalBox(Vec3& min, Vec3& max) const override;

 private:
  std::vector<Vec3> _vertices;
  std::vector<int> _indices;
  bool _convex = false;
  mutable std::unique_ptr<detail::MeshShapeData> _data;
};

}  // namespace kx
