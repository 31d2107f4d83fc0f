/*
 * Builds triangle lists for convex shapes and appends them to shared vertex and index arrays, so
 * several shapes can be gathered in one mesh. AppendCapsule makes rings of points between two
 * poles, already in world space, and passes them to AppendConvex, which settles the winding. The
 * tessellation therefore need not care about triangle order, even under a mirroring transform.
 */
#include "engine/physics/detail/ShapeTriangles.h"

#include <cmath>
#include <cstddef>

namespace kx::detail {

void AppendConvex(const std::vector<Vec3>& points, const std::vector<int>& tris, const Vec3& inside,
                  std::vector<Vec3>& vertices, std::vector<int>& indices) {
  // Indices in tris count from this shape's first point; the offset moves them past the vertices
  // already there.
  int base = static_cast<int>(vertices.size());
  vertices.insert(vertices.end(), points.begin(), points.end());
  for (size_t t = 0; t + 2 < tris.size(); t += 3) {
    int a = tris[t];
    int b = tris[t + 1];
    int c = tris[t + 2];
    const Vec3& pa = points[static_cast<size_t>(a)];
    Vec3 n = glm::cross(points[static_cast<size_t>(b)] - pa, points[static_cast<size_t>(c)] - pa);
    // For a convex shape, the vector from an inner point to a face runs along the outward normal.
    // A negative dot means the triangle faces inward, and swapping two corners turns it.
    if (glm::dot(n, pa - inside) < 0.0f) {
      std::swap(b, c);
    }
    indices.push_back(base + a);
    indices.push_back(base + b);
    indices.push_back(base + c);
  }
}

void AppendCapsule(const Mat4& toWorld, float radius, float halfLength, std::vector<Vec3>& vertices,
                   std::vector<int>& indices) {
  // A coarse tessellation is enough for navmesh and overlap use.
  constexpr int kSegments = 10;
  constexpr int kRings = 4;  // per hemisphere, the equator included
  std::vector<Vec2> rings;   // (y, ring radius) from top to bottom
  for (int r = 1; r <= kRings; ++r) {
    float phi = static_cast<float>(r) / kRings * (kPi * 0.5f);
    rings.emplace_back(halfLength + std::cos(phi) * radius, std::sin(phi) * radius);
  }
  for (int r = kRings; r >= 1; --r) {
    // With no cylinder both equators coincide, and a second one would give triangles without area.
    // A capsule has 8 rings and 82 points, a sphere 7 rings and 72 points.
    if (r == kRings && halfLength <= 0.0f) {
      continue;
    }
    float phi = static_cast<float>(r) / kRings * (kPi * 0.5f);
    rings.emplace_back(-halfLength - std::cos(phi) * radius, std::sin(phi) * radius);
  }
  std::vector<Vec3> pts;
  pts.push_back(Vec3(toWorld * Vec4(0.0f, halfLength + radius, 0.0f, 1.0f)));
  for (const Vec2& ring : rings) {
    for (int s = 0; s < kSegments; ++s) {
      float a = static_cast<float>(s) / kSegments * 2.0f * kPi;
      pts.push_back(Vec3(toWorld * Vec4(std::cos(a) * ring.y, ring.x, std::sin(a) * ring.y, 1.0f)));
    }
  }
  pts.push_back(Vec3(toWorld * Vec4(0.0f, -halfLength - radius, 0.0f, 1.0f)));
  int bottom = static_cast<int>(pts.size()) - 1;
  int ringCount = static_cast<int>(rings.size());
  std::vector<int> tris;
  for (int s = 0; s < kSegments; ++s) {
    int n = (s + 1) % kSegments;
    tris.insert(tris.end(), {0, 1 + s, 1 + n});
    int last = 1 + (ringCount - 1) * kSegments;
    tris.insert(tris.end(), {bottom, last + n, last + s});
    for (int r = 0; r + 1 < ringCount; ++r) {
      // Point 0 is the top pole, so point s of ring r is 1 + r * 10 + s; n wraps the last segment
      // back to the first.
      int a = 1 + r * kSegments + s;
      int b = 1 + r * kSegments + n;
      int c = a + kSegments;
      int d = b + kSegments;
      tris.insert(tris.end(), {a, c, b, b, c, d});
    }
  }
  AppendConvex(pts, tris, Vec3(toWorld * Vec4(0.0f, 0.0f, 0.0f, 1.0f)), vertices, indices);
}

}  // namespace kx::detail
