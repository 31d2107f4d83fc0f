/*
 * Turns a vertex and index list into a Bullet shape, either a convex hull or a triangle mesh, and
 * also supplies its box and its world-space triangles. SetMesh checks the indices once, so the
 * other methods use them without further checks. A Bullet triangle mesh reads its vertices and
 * indices in place, so _data has to live as long as the shape made from it.
 */
#include "engine/physics/MeshCollider.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/detail/BulletMath.h"

namespace kx {

namespace detail {

/// Scaled vertices and indices that a Bullet triangle mesh reads in place.
struct MeshShapeData {
  std::vector<btVector3> vertices;
  std::vector<int> indices;
  // Holds raw pointers into the two vectors above, which must not grow or be reassigned once the
  // mesh is added.
  btTriangleIndexVertexArray array;
};

}  // namespace detail

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<int> indices) {
  if (indices.size() % 3 != 0) {
    Log::Error("MeshCollider: the mesh of '" + Object().Name() +
               "' has an index count that is not a multiple of 3.");
    // Drops the incomplete last triangle: 8 indices become 6.
    indices.resize(indices.size() - indices.size() % 3);
  }
  for (int i : indices) {
    if (i < 0 || i >= static_cast<int>(vertices.size())) {
      Log::Error("MeshCollider: the mesh of '" + Object().Name() + "' has an index out of range.");
      // One bad index discards the whole triangle list. The vertices stay, so a convex hull can
      // still be made from them.
      indices.clear();
      break;
    }
  }
  _vertices = std::move(vertices);
  _indices = std::move(indices);
  ShapeChanged();
}

void MeshCollider::SetConvex(bool convex) {
  _convex = convex;
  ShapeChanged();
}

// Center() is not added to the points because ShapePose already moves the shape's frame by it;
// LocalBox and AppendTriangles add it themselves.
btCollisionShape* MeshCollider::CreateShape(const Vec3& scale) const {
  // A hull needs vertices alone, a triangle mesh needs indices too; without them an empty shape
  // stands in, so callers still get an object to own.
  if (_vertices.empty() || (!_convex && _indices.empty())) {
    return new btEmptyShape();
  }
  if (_convex) {
    auto* hull = new btConvexHullShape();
    for (const Vec3& v : _vertices) {
      // Passing false puts off the box update, which then runs once after the loop instead of for
      // each point.
      hull->addPoint(detail::ToBt(v * scale), false);
    }
    hull->recalcLocalAabb();
    // The hull margin lies outside the points; keep it thin so casts meet the real surface.
    hull->setMargin(0.001f);
    return hull;
  }
  // The world deletes the previous shape before it asks for a new one.
  auto data = std::make_unique<detail::MeshShapeData>();
  data->vertices.reserve(_vertices.size());
  for (const Vec3& v : _vertices) {
    data->vertices.push_back(detail::ToBt(v * scale));
  }
  // A copy, so that SetMesh can replace _indices while the current shape still reads the old ones.
  data->indices = _indices;
  btIndexedMesh mesh;
  mesh.m_numTriangles = static_cast<int>(data->indices.size() / 3);
  mesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(data->indices.data());
  mesh.m_triangleIndexStride = 3 * sizeof(int);
  mesh.m_numVertices = static_cast<int>(data->vertices.size());
  mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(data->vertices.data());
  // btVector3 is padded to four floats, so the stride is its full size and not three floats.
  mesh.m_vertexStride = sizeof(btVector3);
  mesh.m_indexType = PHY_INTEGER;
  mesh.m_vertexType = PHY_FLOAT;
  data->array.addIndexedMesh(mesh, PHY_INTEGER);
  auto* shape = new btBvhTriangleMeshShape(&data->array, true);
  // Moving the pointer leaves the data at the same address, so the shape's pointer to the array
  // stays valid. The data of the previous shape is freed here.
  _data = std::move(data);
  return shape;
}

void MeshCollider::LocalBox(Vec3& min, Vec3& max) const {
  min = Vec3(1e30f);
  max = Vec3(-1e30f);
  for (const Vec3& v : _vertices) {
    min = glm::min(min, v + Center());
    max = glm::max(max, v + Center());
  }
  // Without vertices the inverted start values would remain, so the box shrinks to a point at the
  // centre.
  if (_vertices.empty()) {
    min = max = Center();
  }
}

void MeshCollider::AppendTriangles(const Bounds& bounds, std::vector<Vec3>& vertices,
                                   std::vector<int>& indices) const {
  const Transform& t = GetTransform();
  const Mat4& m = t.LocalToWorld();
  // Indices are shifted past what the caller already has: with 10 vertices present, mesh index 2
  // becomes 12. All vertices are appended, even those of triangles skipped below.
  int base = static_cast<int>(vertices.size());
  for (const Vec3& v : _vertices) {
    vertices.push_back(Vec3(m * Vec4(v + Center(), 1.0f)));
  }
  for (size_t i = 0; i + 2 < _indices.size(); i += 3) {
    const Vec3& a = vertices[static_cast<size_t>(base + _indices[i])];
    const Vec3& b = vertices[static_cast<size_t>(base + _indices[i + 1])];
    const Vec3& c = vertices[static_cast<size_t>(base + _indices[i + 2])];
    Bounds tb{glm::min(a, glm::min(b, c)), glm::max(a, glm::max(b, c))};
    // Compares boxes, so a slanted triangle may be kept though it only passes near the bounds.
    if (!tb.Intersects(bounds)) {
      continue;
    }
    indices.push_back(base + _indices[i]);
    indices.push_back(base + _indices[i + 1]);
    indices.push_back(base + _indices[i + 2]);
  }
}

}  // namespace kx
