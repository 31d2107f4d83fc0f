/*
 * Generates triangle meshes and combines or repaints existing ones. The shape methods work out
 * corner points and hand them to AddTriangle or AddQuad, which give each face fresh vertices and
 * take its normal from the corner order, so winding decides both the front side and the shading.
 * Cylinder, Cone and Capsule only describe a profile that Lathe spins round y, while Extrude uses
 * Triangulate to fill its caps. Transformed and Merge both go through Append. Bounds are computed
 * by MarkChanged once vertices are in place.
 */
#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>

namespace kx {

namespace {

uint32_t PushVertex(Mesh& m, const Vec3& p, const Vec3& n, const Vec4& c, const Vec2& uv) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.colors.push_back(c);
  m.uvs.push_back(uv);
  return static_cast<uint32_t>(m.positions.size() - 1);
}

Vec3 FaceNormal(const Vec3& a, const Vec3& b, const Vec3& c) {
  return SafeNormalize(glm::cross(b - a, c - a));
}

void AddTriangle(Mesh& m, const Vec3& a, const Vec3& b, const Vec3& c, const Vec4& color) {
  Vec3 n = FaceNormal(a, b, c);
  uint32_t i = PushVertex(m, a, n, color, Vec2(0.0f, 0.0f));
  PushVertex(m, b, n, color, Vec2(1.0f, 0.0f));
  PushVertex(m, c, n, color, Vec2(0.0f, 1.0f));
  m.indices.insert(m.indices.end(), {i, i + 1, i + 2});
}

// a, b, c, d in order round the face; the front is the side (b - a) x (c - a) points to.
void AddQuad(Mesh& m, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec4& color) {
  Vec3 n = FaceNormal(a, b, c);
  // When a, b and c lie on a line the first normal is unusable, but the other half of the quad may
  // still give one.
  if (glm::dot(n, n) < 0.5f) {
    n = FaceNormal(a, c, d);
  }
  uint32_t i = PushVertex(m, a, n, color, Vec2(0.0f, 0.0f));
  PushVertex(m, b, n, color, Vec2(1.0f, 0.0f));
  PushVertex(m, c, n, color, Vec2(1.0f, 1.0f));
  PushVertex(m, d, n, color, Vec2(0.0f, 1.0f));
  m.indices.insert(m.indices.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
}

// A closed surface of revolution about y through a profile (radius, y) from bottom to top.
Mesh Lathe(const std::vector<Vec2>& profile, int sides, const Vec4& color) {
  Mesh m;
  sides = std::max(3, sides);
  auto at = [&](size_t ring, int side) {
    // The modulo brings the last side back to angle 0, so the seam closes on exactly the same
    // coordinates instead of a rounded 2 pi.
    float a = 2.0f * kPi * static_cast<float>(side % sides) / static_cast<float>(sides);
    return Vec3(std::cos(a) * profile[ring].x, profile[ring].y, std::sin(a) * profile[ring].x);
  };
  for (size_t r = 0; r + 1 < profile.size(); ++r) {
    for (int s = 0; s < sides; ++s) {
      Vec3 a = at(r, s), b = at(r, s + 1), c = at(r + 1, s + 1), d = at(r + 1, s);
      // Outward winding seen from outside: a -> d -> c -> b.
      if (profile[r].x <= kEpsilon) {
        // The lower ring has shrunk to a point, so a and b coincide and a quad would hold an empty
        // triangle.
        AddTriangle(m, a, d, c, color);
      } else if (profile[r + 1].x <= kEpsilon) {
        AddTriangle(m, a, d, b, color);
      } else {
        AddQuad(m, a, d, c, b, color);
      }
    }
  }
  // Flat caps where the profile ends away from the axis.
  auto cap = [&](size_t ring, bool top) {
    if (profile[ring].x <= kEpsilon) {
      return;
    }
    Vec3 centre(0.0f, profile[ring].y, 0.0f);
    for (int s = 0; s < sides; ++s) {
      if (top) {
        // The top runs round the other way from the bottom so that its normal points up.
        AddTriangle(m, centre, at(ring, s + 1), at(ring, s), color);
      } else {
        AddTriangle(m, centre, at(ring, s), at(ring, s + 1), color);
      }
    }
  };
  cap(0, false);
  cap(profile.size() - 1, true);
  m.MarkChanged();
  return m;
}

// Shoelace sum, positive for a counter-clockwise outline: the unit square (0,0), (1,0), (1,1),
// (0,1) sums to 2 and gives 1; reversed, it gives -1.
float SignedArea(const std::vector<Vec2>& poly) {
  float area = 0.0f;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    area += poly[j].x * poly[i].y - poly[i].x * poly[j].y;
  }
  return area * 0.5f;
}

// Compares which side of each edge p falls on. Mixed signs mean outside; a zero counts for neither
// sign, so points on an edge are inside, and either winding works.
bool PointInTriangle(const Vec2& p, const Vec2& a, const Vec2& b, const Vec2& c) {
  auto side = [](const Vec2& o, const Vec2& u, const Vec2& v) {
    return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x);
  };
  float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
  bool neg = d1 < 0.0f || d2 < 0.0f || d3 < 0.0f;
  bool pos = d1 > 0.0f || d2 > 0.0f || d3 > 0.0f;
  return !(neg && pos);
}

// Ear clipping of a counter-clockwise polygon; returns index triples (counter-clockwise).
std::vector<int> Triangulate(const std::vector<Vec2>& poly) {
  std::vector<int> out;
  std::vector<int> left(poly.size());
  for (size_t i = 0; i < poly.size(); ++i) {
    left[i] = static_cast<int>(i);
  }
  int guard = static_cast<int>(poly.size() * poly.size()) + 8;
  // Each pass cuts one corner or leaves the loop. A square 0, 1, 2, 3 yields (3, 0, 1) and then
  // the remaining (1, 2, 3).
  while (left.size() > 3 && guard-- > 0) {
    bool clipped = false;
    for (size_t i = 0; i < left.size(); ++i) {
      int ia = left[(i + left.size() - 1) % left.size()], ib = left[i], ic = left[(i + 1) % left.size()];
      const Vec2 &a = poly[ia], &b = poly[ib], &c = poly[ic];
      float cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
      // A corner that bends inward or runs straight is no ear; the sign only means this for
      // counter-clockwise input.
      if (cross <= 0.0f) {
        continue;
      }
      bool inside = false;
      for (int k : left) {
        if (k != ia && k != ib && k != ic && PointInTriangle(poly[k], a, b, c)) {
          inside = true;
          break;
        }
      }
      if (inside) {
        continue;
      }
      out.insert(out.end(), {ia, ib, ic});
      left.erase(left.begin() + static_cast<long>(i));
      clipped = true;
      break;
    }
    // With no ear found, another pass would find none either, so the triangles gathered so far are
    // returned.
    if (!clipped) {
      break;
    }
  }
  if (left.size() == 3) {
    out.insert(out.end(), {left[0], left[1], left[2]});
  }
  return out;
}

}  // namespace

// Corners 0 to 3 lie on the -z side and 4 to 7 opposite them on +z. Six separate quads give 24
// vertices and 12 triangles.
Mesh MeshBuilder::Box(const Vec3& size, const Vec4& color) {
  Mesh m;
  Vec3 h = size * 0.5f;
  Vec3 p[8] = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z},
               {-h.x, -h.y, h.z},  {h.x, -h.y, h.z},  {h.x, h.y, h.z},  {-h.x, h.y, h.z}};
  AddQuad(m, p[0], p[3], p[2], p[1], color);  // -z
  AddQuad(m, p[5], p[6], p[7], p[4], color);  // +z
  AddQuad(m, p[4], p[7], p[3], p[0], color);  // -x
  AddQuad(m, p[1], p[2], p[6], p[5], color);  // +x
  AddQuad(m, p[3], p[7], p[6], p[2], color);  // +y
  AddQuad(m, p[0], p[1], p[5], p[4], color);  // -y
  m.MarkChanged();
  return m;
}

Mesh MeshBuilder::Cylinder(float radius, float height, int sides, const Vec4& color) {
  float h = height * 0.5f;
  return Lathe({{radius, -h}, {radius, h}}, sides, color);
}

Mesh MeshBuilder::Cone(float radius, float height, int sides, const Vec4& color) {
  float h = height * 0.5f;
  // The zero radius at the tip makes Lathe use single triangles there and skip the upper cap.
  return Lathe({{radius, -h}, {0.0f, h}}, sides, color);
}

Mesh MeshBuilder::Capsule(float radius, float height, int sides, const Vec4& color) {
  // Half the straight part: radius 0.5 and height 2 leave 0.5, putting the ends at y -1 and 1. A
  // height below twice the radius leaves no straight part, and the caps keep their full radius.
  float half = std::max(0.0f, height * 0.5f - radius);
  const int rings = 3;
  std::vector<Vec2> profile;
  for (int i = 0; i <= rings; ++i) {
    float a = -0.5f * kPi + 0.5f * kPi * static_cast<float>(i) / rings;
    profile.emplace_back(std::cos(a) * radius, std::sin(a) * radius - half);
  }
  for (int i = 0; i <= rings; ++i) {
    float a = 0.5f * kPi * static_cast<float>(i) / rings;
    profile.emplace_back(std::cos(a) * radius, std::sin(a) * radius + half);
  }
  // The cosine at 90 degrees is not exactly 0 in floats; forcing it lets Lathe treat both ends as
  // points and add no caps.
  profile.front().x = 0.0f;
  profile.back().x = 0.0f;
  return Lathe(profile, sides, color);
}

Mesh MeshBuilder::Sphere(float radius, int subdivisions, const Vec4& color) {
  const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
  std::vector<Vec3> v = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                         {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
  std::vector<glm::ivec3> f = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                               {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                               {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                               {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
  for (Vec3& p : v) {
    p = glm::normalize(p);
  }
  // Each round splits a face into four and pushes the new points out to the unit sphere. The clamp
  // stops at 5 rounds, 20 * 4^5 = 20480 faces.
  for (int s = 0; s < std::clamp(subdivisions, 0, 5); ++s) {
    std::vector<glm::ivec3> next;
    next.reserve(f.size() * 4);
    for (const auto& tri : f) {
      int mid[3];
      for (int e = 0; e < 3; ++e) {
        v.push_back(glm::normalize(v[tri[e]] + v[tri[(e + 1) % 3]]));
        mid[e] = static_cast<int>(v.size() - 1);
      }
      next.push_back({tri[0], mid[0], mid[2]});
      next.push_back({tri[1], mid[1], mid[0]});
      next.push_back({tri[2], mid[2], mid[1]});
      next.push_back({mid[0], mid[1], mid[2]});
    }
    f.swap(next);
  }
  Mesh m;
  for (const auto& tri : f) {
    Vec3 a = v[tri[0]] * radius, b = v[tri[1]] * radius, c = v[tri[2]] * radius;
    // The table is wound for a right-handed world: swap to face outward here.
    if (glm::dot(glm::cross(b - a, c - a), a + b + c) < 0.0f) {
      // For a positive radius a + b + c points outward from the centre, so a negative dot product
      // means the face looks inward.
      std::swap(b, c);
    }
    AddTriangle(m, a, b, c, color);
  }
  m.MarkChanged();
  return m;
}

Mesh MeshBuilder::Plane(float width, float depth, int cellsX, int cellsZ, const Vec4& color) {
  Mesh m;
  cellsX = std::max(1, cellsX);
  cellsZ = std::max(1, cellsZ);
  for (int z = 0; z < cellsZ; ++z) {
    for (int x = 0; x < cellsX; ++x) {
      float x0 = (static_cast<float>(x) / cellsX - 0.5f) * width;
      float x1 = (static_cast<float>(x + 1) / cellsX - 0.5f) * width;
      float z0 = (static_cast<float>(z) / cellsZ - 0.5f) * depth;
      float z1 = (static_cast<float>(z + 1) / cellsZ - 0.5f) * depth;
      size_t first = m.positions.size();
      AddQuad(m, {x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}, color);
      for (size_t i = first; i < m.positions.size(); ++i) {
        // Replaces the per-quad uvs from AddQuad with ones that span the whole plane: at width 10,
        // x = -5 maps to 0 and x = 5 to 1.
        m.uvs[i] = Vec2(m.positions[i].x / width + 0.5f, m.positions[i].z / depth + 0.5f);
      }
    }
  }
  m.MarkChanged();
  return m;
}

Mesh MeshBuilder::Extrude(const std::vector<Vec2>& outline, float depth, const Vec4& color) {
  Mesh m;
  if (outline.size() < 3) {
    return m;
  }
  std::vector<Vec2> poly = outline;
  // Both the wall winding and the ear test need a counter-clockwise outline.
  if (SignedArea(poly) < 0.0f) {
    std::reverse(poly.begin(), poly.end());
  }
  float h = depth * 0.5f;
  size_t n = poly.size();
  for (size_t i = 0; i < n; ++i) {
    const Vec2& a = poly[i];
    const Vec2& b = poly[(i + 1) % n];
    // Counter-clockwise outline: outward is to the right of a -> b in x-y.
    AddQuad(m, {a.x, a.y, -h}, {b.x, b.y, -h}, {b.x, b.y, h}, {a.x, a.y, h}, color);
  }
  std::vector<int> tris = Triangulate(poly);
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    const Vec2 &a = poly[tris[i]], &b = poly[tris[i + 1]], &c = poly[tris[i + 2]];
    // The cap at -h swaps b and c so that it faces -z; the cap at +h keeps the order and faces +z.
    AddTriangle(m, {a.x, a.y, -h}, {c.x, c.y, -h}, {b.x, b.y, -h}, color);
    AddTriangle(m, {a.x, a.y, h}, {b.x, b.y, h}, {c.x, c.y, h}, color);
  }
  m.MarkChanged();
  return m;
}

Mesh MeshBuilder::Transformed(const Mesh& mesh, const Mat4& transform) {
  Mesh m;
  Append(m, mesh, transform);
  return m;
}

// Adds the part's vertices after those of into and shifts its indices by the old vertex count. The
// two must be different meshes, because the loops read the part's sizes while into grows.
void MeshBuilder::Append(Mesh& into, const Mesh& part, const Mat4& transform) {
  uint32_t base = static_cast<uint32_t>(into.positions.size());
  // Keeps normals perpendicular under uneven scale: a stretch of 2 along x scales normals by 0.5
  // there. The matrix must be invertible, so no scale axis may be 0.
  Mat3 normalMatrix = glm::transpose(glm::inverse(Mat3(transform)));
  // A mirroring matrix turns the winding inside out: swap two corners back.
  bool mirrored = glm::determinant(Mat3(transform)) < 0.0f;
  into.colors.resize(base, Vec4(1.0f));
  for (size_t i = 0; i < part.positions.size(); ++i) {
    into.positions.push_back(Vec3(transform * Vec4(part.positions[i], 1.0f)));
    into.normals.push_back(SafeNormalize(normalMatrix * part.normals[i]));
    into.colors.push_back(part.colors.empty() ? Vec4(1.0f) : part.colors[i]);
  }
  // Uvs stay empty only while no part has any.
  if (!part.uvs.empty() || !into.uvs.empty()) {
    // Vertices already in place get zero uvs first, so that the new entries line up with the new
    // vertices.
    into.uvs.resize(base, Vec2(0.0f));
    for (size_t i = 0; i < part.positions.size(); ++i) {
      into.uvs.push_back(part.uvs.empty() ? Vec2(0.0f) : part.uvs[i]);
    }
  }
  // Bone influences likewise; a vertex without any follows bone 0.
  if (part.IsSkinned() || into.IsSkinned()) {
    into.boneIndices.resize(base, glm::u8vec4(0));
    into.boneWeights.resize(base, Vec4(1.0f, 0.0f, 0.0f, 0.0f));
    for (size_t i = 0; i < part.positions.size(); ++i) {
      bool has = i < part.boneIndices.size() && i < part.boneWeights.size();
      into.boneIndices.push_back(has ? part.boneIndices[i] : glm::u8vec4(0));
      into.boneWeights.push_back(has ? part.boneWeights[i] : Vec4(1.0f, 0.0f, 0.0f, 0.0f));
    }
  }
  for (size_t i = 0; i + 2 < part.indices.size(); i += 3) {
    uint32_t a = part.indices[i] + base, b = part.indices[i + 1] + base, c = part.indices[i + 2] + base;
    if (mirrored) {
      std::swap(b, c);
    }
    into.indices.insert(into.indices.end(), {a, b, c});
  }
  into.MarkChanged();
}

Mesh MeshBuilder::Merge(const std::vector<const Mesh*>& parts) {
  Mesh m;
  for (const Mesh* p : parts) {
    if (p) {
      // Append refreshes the bounds after each part, so nothing is left to do at the end; an empty
      // list yields an empty mesh.
      Append(m, *p);
    }
  }
  return m;
}

// Shared vertices are duplicated, so the result has three vertices per triangle. Indices must be
// in range, and a skinned mesh needs an entry per vertex in both bone arrays.
Mesh MeshBuilder::FlatShaded(const Mesh& mesh) {
  Mesh m;
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    uint32_t ia = mesh.indices[i], ib = mesh.indices[i + 1], ic = mesh.indices[i + 2];
    Vec3 n = FaceNormal(mesh.positions[ia], mesh.positions[ib], mesh.positions[ic]);
    for (uint32_t k : {ia, ib, ic}) {
      PushVertex(m, mesh.positions[k], n, mesh.colors.empty() ? Vec4(1.0f) : mesh.colors[k],
                 mesh.uvs.empty() ? Vec2(0.0f) : mesh.uvs[k]);
      if (mesh.IsSkinned()) {
        m.boneIndices.push_back(mesh.boneIndices[k]);
        m.boneWeights.push_back(mesh.boneWeights[k]);
      }
    }
    uint32_t base = static_cast<uint32_t>(m.positions.size() - 3);
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
  }
  m.MarkChanged();
  return m;
}

void MeshBuilder::SetColor(Mesh& mesh, const Vec4& color) {
  mesh.colors.assign(mesh.positions.size(), color);
  mesh.MarkChanged();
}

Mat4 MeshBuilder::Trs(const Vec3& position, const Vec3& eulerDegrees, const Vec3& scale) {
  // A point is scaled first, then rotated, then moved: with scale 2, no rotation and position (5,
  // 0, 0), the point (1, 0, 0) lands at (7, 0, 0).
  Mat4 m = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(Euler(eulerDegrees));
  return glm::scale(m, scale);
}

}  // namespace kx
