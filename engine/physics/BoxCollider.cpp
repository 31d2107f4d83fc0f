/*
 * Turns one set of local edge lengths into a Bullet box, a local bounding box and world-space
 * triangles. The Bullet shape gets its scale as an argument, while the triangles take theirs from
 * the object's transform.
 */
#include "engine/physics/BoxCollider.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/ShapeTriangles.h"

namespace kx {

void BoxCollider::SetSize(const Vec3& size) {
  _size = glm::abs(size);
  ShapeChanged();
}

btCollisionShape* BoxCollider::CreateShape(const Vec3& scale) const {
  Vec3 half = glm::abs(_size * scale) * 0.5f;
  auto* box = new btBoxShape(detail::ToBt(half));
  // Bullet keeps the margin inside the box; thin walls need a thinner one.
  float smallest = std::min({half.x, half.y, half.z});
  // A smallest half extent of 0.05 gives a margin of 0.01; from 0.2 upward it stays at 0.04.
  box->setMargin(std::min(0.04f, std::max(0.001f, smallest * 0.2f)));
  return box;
}

void BoxCollider::LocalBox(Vec3& min, Vec3& max) const {
  min = Center() - _size * 0.5f;
  max = Center() + _size * 0.5f;
}

void BoxCollider::AppendTriangles(const Bounds& bounds, std::vector<Vec3>& vertices,
                                  std::vector<int>& indices) const {
  (void)bounds;
  const Transform& t = GetTransform();
  std::vector<Vec3> pts(8);
  Vec3 h = _size * 0.5f;
  for (int i = 0; i < 8; ++i) {
    // The bits of i pick the sides: corner 5 is +x, -y, +z.
    pts[static_cast<size_t>(i)] =
        t.TransformPoint(Center() + Vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z));
  }
  // Two triangles per face, wound so their normals point outward; the order relies on the corner
  // numbering above.
  static const std::vector<int> kTris = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                         2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
  detail::AppendConvex(pts, kTris, t.TransformPoint(Center()), vertices, indices);
}

}  // namespace kx
