/*
 * Checks generated meshes by their geometry instead of against stored vertex lists. One table of
 * shapes runs through the same checks: triangle count, closed surface, enclosed volume and flat
 * normals. The volume sum is only meaningful for a closed surface, so the two helpers belong
 * together. Later tests draw on them again to show that merging, mirroring and flat shading leave
 * a surface whole or facing out.
 */
#include <cmath>
#include <functional>
#include <map>
#include <tuple>

#include <gtest/gtest.h>

#include "engine/render/MeshBuilder.h"

namespace kx {
namespace {

// Every edge of a closed surface is used once in each direction.
bool IsClosed(const Mesh& m) {
  // Corners are matched by position, rounded to 1e-4, because faces with their own normals hold
  // separate vertices at the same point. Matching by index would leave the edges between such
  // faces unpaired.
  auto key = [&](uint32_t i) {
    const Vec3& p = m.positions[i];
    return std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f));
  };
  std::map<std::pair<decltype(key(0)), decltype(key(0))>, int> edges;
  for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    for (int e = 0; e < 3; ++e) {
      auto a = key(m.indices[t + e]), b = key(m.indices[t + (e + 1) % 3]);
      if (a == b) {
        continue;
      }
      // Neighbours that agree on winding walk a shared edge in opposite directions and cancel to
      // 0. A hole leaves 1 and -1; a flipped neighbour leaves 2 and -2.
      edges[{a, b}] += 1;
      edges[{b, a}] -= 1;
    }
  }
  for (const auto& [edge, count] : edges) {
    if (count != 0) {
      return false;
    }
  }
  return true;
}

// Signed volume: positive when every face winds so that its cross product points out.
float Volume(const Mesh& m) {
  float v = 0.0f;
  for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    const Vec3 &a = m.positions[m.indices[t]], &b = m.positions[m.indices[t + 1]],
               &c = m.positions[m.indices[t + 2]];
    // Each triangle adds the signed tetrahedron it spans with the origin; over a closed surface
    // the parts outside the shape cancel, wherever the origin lies.
    v += glm::dot(a, glm::cross(b, c)) / 6.0f;
  }
  return v;
}

struct ShapeCase {
  const char* name;
  std::function<Mesh()> make;
  // 0 skips the count check, as for the capsule.
  size_t triangles;
  float volume;
  float volumeTolerance;
};

TEST(MeshBuilderTest, ClosedShapesAreWatertightOutwardAndFlat) {
  const float pi = kPi;
  // The cylinder and cone rows expect the faceted volume: 8 sides give a base of 8 * sin(45
  // degrees) / 2 = 2.83, times height 2 is 5.66, not the round 6.28. Sphere and capsule are held
  // against the round formulas, hence their wider tolerances.
  const ShapeCase cases[] = {
      {"box", [] { return MeshBuilder::Box(Vec3(2.0f, 3.0f, 4.0f)); }, 12, 24.0f, 1e-3f},
      {"cylinder", [] { return MeshBuilder::Cylinder(1.0f, 2.0f, 8); }, 8 * 4,
       2.0f * 8 * std::sin(2 * pi / 8) / 2, 1e-3f},
      {"cone", [] { return MeshBuilder::Cone(1.0f, 3.0f, 6); }, 6 * 2, 6 * std::sin(2 * pi / 6) / 2, 1e-3f},
      {"icosahedron", [] { return MeshBuilder::Sphere(1.0f, 0); }, 20, 2.536f, 0.01f},
      {"sphere", [] { return MeshBuilder::Sphere(1.0f, 2); }, 320, 4.0f / 3.0f * pi, 0.25f},
      {"capsule", [] { return MeshBuilder::Capsule(0.5f, 2.0f, 10); }, 0,
       pi * 0.25f * 1.0f + 4.0f / 3.0f * pi * 0.125f, 0.12f},
      {"L extrusion",
       [] {
         // The L covers 2 + 2 = 4 in area. Its 6 edges give 12 side triangles and each cap takes
         // 4.
         return MeshBuilder::Extrude({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, 0.5f);
       },
       6 * 2 + 4 * 2, 4.0f * 0.5f, 1e-3f},
      {"clockwise outline",
       [] {
         // This outline runs the other way round, yet the volume must still be +2, so the faces
         // have to point out for either order.
         return MeshBuilder::Extrude({{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 2.0f);
       },
       12, 2.0f, 1e-3f},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Mesh m = c.make();
    ASSERT_TRUE(m.IsValid());
    if (c.triangles) {
      EXPECT_EQ(m.TriangleCount(), c.triangles);
    }
    EXPECT_TRUE(IsClosed(m));
    EXPECT_NEAR(Volume(m), c.volume, c.volumeTolerance);
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
      uint32_t a = m.indices[t], b = m.indices[t + 1], cc = m.indices[t + 2];
      Vec3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[cc] - m.positions[a]);
      // A face without area has no direction to normalise.
      if (glm::length(face) < 1e-6f) {
        continue;
      }
      // Flat: each corner carries the unit face normal.
      for (uint32_t i : {a, b, cc}) {
        EXPECT_NEAR(glm::length(m.normals[i]), 1.0f, 1e-4f);
        EXPECT_GT(glm::dot(m.normals[i], glm::normalize(face)), 0.999f);
      }
    }
  }
}

TEST(MeshBuilderTest, BoundsFollowTheShape) {
  Mesh box = MeshBuilder::Box(Vec3(2.0f, 4.0f, 6.0f));
  EXPECT_EQ(box.LocalBounds().min, Vec3(-1.0f, -2.0f, -3.0f));
  EXPECT_EQ(box.LocalBounds().max, Vec3(1.0f, 2.0f, 3.0f));
  Mesh plane = MeshBuilder::Plane(10.0f, 4.0f, 5, 2);
  EXPECT_EQ(plane.TriangleCount(), 5u * 2u * 2u);
  EXPECT_EQ(plane.uvs.size(), plane.positions.size());
  for (const Vec3& n : plane.normals) {
    EXPECT_EQ(n, kVecUp);
  }
}

TEST(MeshBuilderTest, MergeAndTransformKeepCountsColoursAndOrientation) {
  Mesh red = MeshBuilder::Box(Vec3(1.0f), Vec4(1, 0, 0, 1));
  Mesh blue = MeshBuilder::Cone(0.5f, 1.0f, 5, Vec4(0, 0, 1, 1));
  Mesh merged;
  // The unit box doubles to 2 x 2 x 2 and moves to x = 5, so it spans 4 to 6 and holds 8; the
  // quarter turn changes neither.
  MeshBuilder::Append(merged, red,
                      MeshBuilder::Trs(Vec3(5.0f, 0.0f, 0.0f), Vec3(0.0f, 90.0f, 0.0f), Vec3(2.0f)));
  MeshBuilder::Append(merged, blue);
  ASSERT_TRUE(merged.IsValid());
  EXPECT_EQ(merged.VertexCount(), red.VertexCount() + blue.VertexCount());
  EXPECT_EQ(merged.TriangleCount(), red.TriangleCount() + blue.TriangleCount());
  EXPECT_EQ(merged.colors.front(), Vec4(1, 0, 0, 1));
  EXPECT_EQ(merged.colors.back(), Vec4(0, 0, 1, 1));
  EXPECT_NEAR(merged.LocalBounds().max.x, 6.0f, 1e-4f);
  EXPECT_NEAR(Volume(merged), 8.0f + Volume(blue), 1e-3f);

  // A mirror turns the winding round so the faces still point out.
  Mesh mirrored =
      MeshBuilder::Transformed(red, MeshBuilder::Trs(Vec3(0.0f), Vec3(0.0f), Vec3(-1.0f, 1.0f, 1.0f)));
  // With the winding left as it was, this would be -1.
  EXPECT_NEAR(Volume(mirrored), 1.0f, 1e-4f);
  for (size_t i = 0; i < red.normals.size(); ++i) {
    EXPECT_NEAR(mirrored.normals[i].x, -red.normals[i].x, 1e-5f);
  }

  // The null entry must add nothing to the count.
  Mesh both = MeshBuilder::Merge({&red, &blue, nullptr});
  EXPECT_EQ(both.TriangleCount(), merged.TriangleCount());
  EXPECT_NE(both.Id(), merged.Id());
}

TEST(MeshBuilderTest, FlatShadingSplitsSharedCorners) {
  Mesh smooth;
  smooth.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // None of the four faces points straight up, so the normal checked below has to come from the
  // face itself: 0 2 1 gives (0,1,0) x (1,0,0) = (0,0,-1).
  smooth.normals.assign(4, kVecUp);
  smooth.indices = {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3};
  Mesh flat = MeshBuilder::FlatShaded(smooth);
  EXPECT_EQ(flat.VertexCount(), 12u);
  EXPECT_EQ(flat.TriangleCount(), 4u);
  EXPECT_TRUE(IsClosed(flat));
  EXPECT_NEAR(glm::length(flat.normals[0] - Vec3(0, 0, -1)), 0.0f, 1e-5f);
}

}  // namespace
}  // namespace kx
