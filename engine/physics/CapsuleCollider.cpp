/*
 * Turns a radius, a total height and an axis into a Bullet capsule, a local box and world-space
 * triangles. The shape and the triangles both get their scaled sizes from one helper, so they
 * agree for the same scale; the local box stays unscaled. Each setter stores its value before
 * reporting the shape change.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Transform.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/ShapeTriangles.h"

namespace kx {

namespace {

// Radius and total height once the object's scale is applied.
void Scaled(const Vec3& scale, int axis, float radius, float height, float& r, float& h) {
  Vec3 s = glm::abs(scale);
  float along = s[axis];
  // A capsule stays round, so the larger cross scale wins. With scale (1, 2, 3) along y, radius
  // 0.5 becomes 1.5 and height 2 becomes 4.
  float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
  r = std::max(1e-4f, radius * across);
  // Never shorter than its two round ends, so the cylinder length cannot go negative.
  h = std::max(2.0f * r, height * along);
}

}  // namespace

void CapsuleCollider::SetRadius(float radius) {
  _radius = std::max(0.0f, radius);
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  _height = std::max(0.0f, height);
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  assert(axis >= 0 && axis < 3 && "capsule axis is 0 (x), 1 (y) or 2 (z)");
  _direction = axis;
  ShapeChanged();
}

btCollisionShape* CapsuleCollider::CreateShape(const Vec3& scale) const {
  float r;
  float h;
  Scaled(scale, _direction, _radius, _height, r, h);
  // Bullet wants the length between the end spheres' centres: 4 - 2 * 1.5 = 1.
  float cylinder = h - 2.0f * r;
  switch (_direction) {
    case 0:
      return new btCapsuleShapeX(r, cylinder);
    case 2:
      return new btCapsuleShapeZ(r, cylinder);
    default:
      return new btCapsuleShape(r, cylinder);
  }
}

void CapsuleCollider::LocalBox(Vec3& min, Vec3& max) const {
  Vec3 half(_radius);
  half[_direction] = std::max(_radius, _height * 0.5f);
  min = Center() - half;
  max = Center() + half;
}

void CapsuleCollider::AppendTriangles(const Bounds& bounds, std::vector<Vec3>& vertices,
                                      std::vector<int>& indices) const {
  (void)bounds;
  const Transform& t = GetTransform();
  float r;
  float h;
  Scaled(t.LossyScale(), _direction, _radius, _height, r, h);
  // The capsule is built along y; these turns carry y onto x or z.
  Quat axis = kQuatIdentity;
  if (_direction == 0) {
    axis = AngleAxis(-90.0f, Vec3(0, 0, 1));
  } else if (_direction == 2) {
    axis = AngleAxis(90.0f, Vec3(1, 0, 0));
  }
  // Leaves the scale out, since r and h already include it.
  Mat4 m = glm::translate(Mat4(1.0f), t.TransformPoint(Center())) * glm::mat4_cast(t.Rotation() * axis);
  detail::AppendCapsule(m, r, h * 0.5f - r, vertices, indices);
}

}  // namespace kx
