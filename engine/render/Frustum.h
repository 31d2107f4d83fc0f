#pragma once

#include "engine/math/Math.h"
#include "engine/render/Mesh.h"

namespace kx {

/// The six planes of a view volume, for culling boxes.
struct Frustum {
  /// Plane equations (normal xyz pointing inside, distance w).
  Vec4 planes[6];

  /// The frustum of a GL clip-space view-projection matrix.
  static Frustum FromViewProjection(const Mat4& viewProj) {
    Frustum f;
    Vec4 row[4];
    for (int i = 0; i < 4; ++i) {
      row[i] = Vec4(viewProj[0][i], viewProj[1][i], viewProj[2][i], viewProj[3][i]);
    }
    f.planes[0] = row[3] + row[0];
    f.planes[1] = row[3] - row[0];
    f.planes[2] = row[3] + row[1];
    f.planes[3] = row[3] - row[1];
    f.planes[4] = row[3] + row[2];
    f.planes[5] = row[3] - row[2];
    for (Vec4& p : f.planes) {
      p /= glm::length(Vec3(p));
    }
    return f;
  }

  /// False only when the box lies wholly outside one plane.
  bool Intersects(const RenderBounds& b) const {
    for (const Vec4& p : planes) {
      Vec3 corner(p.x >= 0.0f ? b.max.x : b.min.x, p.y >= 0.0f ? b.max.y : b.min.y,
                  p.z >= 0.0f ? b.max.z : b.min.z);
      if (glm::dot(Vec3(p), corner) + p.w < 0.0f) {
        return false;
      }
    }
    return true;
  }
};

}  // namespace kx
