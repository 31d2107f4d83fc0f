#pragma once

#include <vector>

#include "engine/math/Math.h"

namespace kx::detail {

/// Appends a convex triangle list, flipping any triangle that faces into the shape.
void AppendConvex(const std::vector<Vec3>& points, const std::vector<int>& tris, const Vec3& inside,
                  std::vector<Vec3>& vertices, std::vector<int>& indices);
/// Appends a capsule (a sphere when halfLength is 0) along local y, placed by toWorld.
void AppendCapsule(const Mat4& toWorld, float radius, float halfLength, std::vector<Vec3>& vertices,
                   std::vector<int>& indices);

}  // namespace kx::detail
