#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/math/Math.h"

namespace kx::test {

/// World-space triangles for bakes built in tests.
struct TriangleSoup {
  std::vector<Vec3> vertices;
  std::vector<int> indices;

  /// A flat square of cells, facing up, at height y.
  void AddGround(float minX, float minZ, float maxX, float maxZ, float y, int cells = 8) {
    const auto base = static_cast<int>(vertices.size());
    const int n = cells + 1;
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < n; ++i) {
        const float fx = static_cast<float>(i) / static_cast<float>(cells);
        const float fz = static_cast<float>(j) / static_cast<float>(cells);
        vertices.emplace_back(minX + (maxX - minX) * fx, y, minZ + (maxZ - minZ) * fz);
      }
    }
    for (int j = 0; j < cells; ++j) {
      for (int i = 0; i < cells; ++i) {
        const int a = base + static_cast<int>(j * n + i);
        const int b = a + 1, c = a + static_cast<int>(n), d = c + 1;
        // Counter-clockwise seen from above in the left-handed world, as Recast expects.
        indices.insert(indices.end(), {a, c, b, b, c, d});
      }
    }
  }

  /// A closed box between two corners; its top faces up.
  void AddBox(const Vec3& lo, const Vec3& hi) {
    const auto base = static_cast<int>(vertices.size());
    for (int k = 0; k < 8; ++k) {
      vertices.emplace_back((k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z);
    }
    const int faces[12][3] = {{0, 4, 1}, {1, 4, 5}, {2, 6, 3}, {3, 6, 7}, {0, 2, 4}, {2, 6, 4},
                              {1, 5, 3}, {3, 5, 7}, {0, 1, 2}, {1, 3, 2}, {4, 6, 5}, {5, 6, 7}};
    for (const auto& f : faces) {
      indices.insert(indices.end(), {base + f[0], base + f[1], base + f[2]});
    }
  }
};

/// Length of a polyline, world units.
inline float PathLength(const std::vector<Vec3>& corners) {
  float length = 0.0f;
  for (size_t i = 1; i < corners.size(); ++i) {
    length += glm::distance(corners[i - 1], corners[i]);
  }
  return length;
}

/// True when the segment a-b crosses the rectangle lo-hi in the ground plane (x, z).
inline bool SegmentCrossesRect(const Vec3& a, const Vec3& b, const Vec2& lo, const Vec2& hi) {
  float t0 = 0.0f, t1 = 1.0f;
  const float start[2] = {a.x, a.z}, delta[2] = {b.x - a.x, b.z - a.z};
  const float mins[2] = {lo.x, lo.y}, maxs[2] = {hi.x, hi.y};
  for (int axis = 0; axis < 2; ++axis) {
    if (std::abs(delta[axis]) < 1e-9f) {
      if (start[axis] < mins[axis] || start[axis] > maxs[axis]) {
        return false;
      }
      continue;
    }
    float u0 = (mins[axis] - start[axis]) / delta[axis];
    float u1 = (maxs[axis] - start[axis]) / delta[axis];
    if (u0 > u1) {
      std::swap(u0, u1);
    }
    t0 = std::max(t0, u0);
    t1 = std::min(t1, u1);
    if (t0 > t1) {
      return false;
    }
  }
  return true;
}

}  // namespace kx::test
