/*
 * Describes a sphere to the physics world as a Bullet shape, a local box and triangles. The shape
 * and the triangles apply the scale themselves; the local box stays unscaled.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/ShapeTriangles.h"

namespace kx {

namespace {
// Absolute values let mirrored axes count: (-3, 1, 2) gives 3.
float MaxAxis(const Vec3& s) { return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}); }
}  // namespace

void SphereCollider::SetRadius(float radius) {
  _radius = std::max(0.0f, radius);
  ShapeChanged();
}

btCollisionShape* SphereCollider::CreateShape(const Vec3& scale) const {
  return new btSphereShape(std::max(1e-4f, _radius * MaxAxis(scale)));
}

void SphereCollider::LocalBox(Vec3& min, Vec3& max) const {
  min = Center() - Vec3(_radius);
  max = Center() + Vec3(_radius);
}

void SphereCollider::AppendTriangles(const Bounds& bounds, std::vector<Vec3>& vertices,
                                     std::vector<int>& indices) const {
  (void)bounds;
  const Transform& t = GetTransform();
  // Carries no scale, since the radius below is already scaled; a capsule of zero length is a
  // sphere.
  Mat4 m = glm::translate(Mat4(1.0f), t.TransformPoint(Center())) * glm::mat4_cast(t.Rotation());
  detail::AppendCapsule(m, _radius * MaxAxis(t.LossyScale()), 0.0f, vertices, indices);
}

}  // namespace kx
