#pragma once

#include <algorithm>
#include <cmath>

#include "engine/math/Math.h"
#include "engine/physics/detail/Sweeps.h"

namespace kx {
class TerrainCollider;
}

namespace kx::detail {

/// A terrain collider's height field in world terms, cut into the same triangles as
/// Bullet's: cell (x, z) is split along the diagonal from (x, z + 1) to (x + 1, z).
struct HeightFieldView {
  const float* heights = nullptr;
  int resolution = 0;
  float cell = 1.0f;
  /// World position of sample (0, 0) at height 0.
  Vec3 corner{0.0f};
  /// Lowest and highest surface point, world y.
  float minY = 0.0f;
  float maxY = 0.0f;

  float Height(int x, int z) const { return heights[z * resolution + x]; }
  Vec3 Vertex(int x, int z) const {
    return corner + Vec3(static_cast<float>(x) * cell, Height(x, z), static_cast<float>(z) * cell);
  }
  /// Calls f(a, b, c) for both triangles of every cell that a world box could touch.
  template <class F>
  void ForEachTriangle(const Vec3& lo, const Vec3& hi, F&& f) const;
};

/// The view of a terrain collider with valid data; false when it has none.
bool ViewOf(const TerrainCollider& terrain, HeightFieldView& view);

/// Height and upward unit normal of the surface above or below a world point; false off the field.
bool SurfaceAt(const HeightFieldView& view, float x, float z, float& height, Vec3& normal);

/// What a sweep does with triangles it starts touching or that it only grazes.
struct HeightFieldRules {
  /// True: a start touching any triangle gives StartsInside for the whole field (casts skip
  /// what they start in). False: such a triangle blocks at distance 0 when the sweep moves
  /// into it and is passed otherwise (a character resting on the ground walks off it).
  bool reportStart = true;
  /// Contacts whose normal faces the direction more than -grazing are passed (moves
  /// along a surface or away from it), when reportStart is false.
  float grazing = 0.0f;
};

/// First contact of a sphere sweep with the field's triangles, which block from either side.
SweepOutcome SweepHeightField(const HeightFieldView& view, const SphereSweep& sweep,
                              const HeightFieldRules& rules, SweepContact& out);

template <class F>
void HeightFieldView::ForEachTriangle(const Vec3& lo, const Vec3& hi, F&& f) const {
  if (hi.y < minY || lo.y > maxY) {
    return;
  }
  const int last = resolution - 2;
  const float inv = 1.0f / cell;
  const float fx0 = std::floor((lo.x - corner.x) * inv);
  const float fx1 = std::floor((hi.x - corner.x) * inv);
  const float fz0 = std::floor((lo.z - corner.z) * inv);
  const float fz1 = std::floor((hi.z - corner.z) * inv);
  if (fx1 < 0.0f || fz1 < 0.0f || fx0 > static_cast<float>(last) || fz0 > static_cast<float>(last)) {
    return;
  }
  const int x0 = std::max(0, static_cast<int>(fx0));
  const int x1 = std::min(last, static_cast<int>(fx1));
  const int z0 = std::max(0, static_cast<int>(fz0));
  const int z1 = std::min(last, static_cast<int>(fz1));
  for (int z = z0; z <= z1; ++z) {
    for (int x = x0; x <= x1; ++x) {
      const float h00 = Height(x, z);
      const float h10 = Height(x + 1, z);
      const float h01 = Height(x, z + 1);
      const float h11 = Height(x + 1, z + 1);
      if (corner.y + std::max(std::max(h00, h10), std::max(h01, h11)) < lo.y ||
          corner.y + std::min(std::min(h00, h10), std::min(h01, h11)) > hi.y) {
        continue;
      }
      const float wx = corner.x + static_cast<float>(x) * cell;
      const float wz = corner.z + static_cast<float>(z) * cell;
      const Vec3 a(wx, corner.y + h00, wz);
      const Vec3 b(wx, corner.y + h01, wz + cell);
      const Vec3 c(wx + cell, corner.y + h10, wz);
      const Vec3 d(wx + cell, corner.y + h11, wz + cell);
      f(a, b, c);
      f(c, b, d);
    }
  }
}

}  // namespace kx::detail
