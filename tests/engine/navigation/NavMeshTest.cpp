/*
 * Bakes navigation meshes from hand-made triangles and checks what path, sample and ray queries
 * answer on them. Most tests share the scene of ground, wall and block, but each bakes its own
 * mesh, so no state passes between them. The expected numbers follow from the scene's dimensions,
 * with room left for the agent radius and for rounding in the bake. The slope test builds its own
 * ramp and bakes it with default settings.
 */
#include "engine/navigation/NavMesh.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "tests/engine/navigation/NavWallScene.h"
#include "tests/support/TestEngine.h"

namespace kx {
namespace {

using test::kWallAreaMax;
using test::kWallAreaMin;

// The triangles are those of the full scene whatever area is asked for, so a smaller areaMax tests
// the clipping done by the bake.
std::unique_ptr<NavMesh> BakeWallScene(int tileSize = 128, const Vec3& areaMax = kWallAreaMax) {
  NavMeshSettings settings;
  settings.tileSize = tileSize;
  test::TriangleSoup soup = test::WallScene();
  return NavMeshBuilder(settings).Build(soup.vertices, soup.indices, kWallAreaMin, areaMax);
}

float FlatDistance(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

// One big tile, and tiles small enough that the path crosses many tile borders.
class NavMeshPathTest : public ::testing::TestWithParam<int> {};

TEST_P(NavMeshPathTest, GoesAroundTheWall) {
  auto mesh = BakeWallScene(GetParam());
  ASSERT_GT(mesh->PolygonCount(), 0);
  const Vec3 start(-8.0f, 0.0f, 0.0f), end(8.0f, 0.0f, 0.0f);
  std::vector<Vec3> corners;
  NavPathStatus status = NavPathStatus::Invalid;
  ASSERT_TRUE(mesh->FindPath(start, end, corners, &status));
  EXPECT_EQ(status, NavPathStatus::Complete);
  // A straight path would have just two corners, start and end, so a third proves a turn.
  ASSERT_GE(corners.size(), 3u);
  EXPECT_LT(FlatDistance(corners.front(), start), 0.05f);
  EXPECT_LT(FlatDistance(corners.back(), end), 0.05f);
  // The corners keep about the agent radius from the wall, so no leg cuts through it.
  const Vec2 grow(0.3f);
  for (size_t i = 1; i < corners.size(); ++i) {
    EXPECT_FALSE(
        test::SegmentCrossesRect(corners[i - 1], corners[i], test::kWallMin - grow, test::kWallMax + grow))
        << "leg " << i;
  }
  // On the ground, not a voxel above it.
  for (const Vec3& c : corners) {
    EXPECT_NEAR(c.y, 0.0f, 0.02f);
  }
  // Around either end of the wall at the agent radius: about 21 m; straight would be 16.
  const float length = test::PathLength(corners);
  // Touching the wall's corners with no clearance would give 2 * sqrt(7.7^2 + 6^2) + 0.6, about
  // 20.1 m, so the lower bound also rejects a path that hugs the wall.
  EXPECT_GT(length, 20.5f);
  EXPECT_LT(length, 23.0f);
}

INSTANTIATE_TEST_SUITE_P(TileSizes, NavMeshPathTest, ::testing::Values(128, 16));

TEST(NavMeshQueryTest, UnreachableGoals) {
  auto mesh = BakeWallScene();
  const Vec3 start(-8.0f, 0.0f, 0.0f);
  struct Case {
    const char* name;
    Vec3 goal;
    NavPathStatus status;
  };
  const Case cases[] = {
      {"top of the block", test::kIslandTop, NavPathStatus::Partial},
      {"outside the area", Vec3(40.0f, 0.0f, 40.0f), NavPathStatus::Invalid},
      {"high above the ground", Vec3(0.0f, 30.0f, -9.0f), NavPathStatus::Invalid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both outputs start with values that the cases don't expect, so a FindPath that leaves them
    // untouched fails.
    std::vector<Vec3> corners{Vec3(1.0f)};
    NavPathStatus status = NavPathStatus::Complete;
    EXPECT_FALSE(mesh->FindPath(start, c.goal, corners, &status));
    EXPECT_EQ(status, c.status);
    if (c.status == NavPathStatus::Invalid) {
      EXPECT_TRUE(corners.empty());
      continue;
    }
    // The partial path ends on the ground at the foot of the block, not on top of it.
    ASSERT_GE(corners.size(), 2u);
    EXPECT_NEAR(corners.back().y, 0.0f, 0.02f);
    // The goal is over the centre of a block 4 m wide, so even the nearest ground is more than 2 m
    // away in plan.
    EXPECT_GT(FlatDistance(corners.back(), c.goal), 2.0f);
    EXPECT_LT(FlatDistance(corners.back(), c.goal), 4.0f);
  }
}

TEST(NavMeshQueryTest, SamplePositionAndRaycast) {
  auto mesh = BakeWallScene();
  Vec3 out;
  // The wall's ends are 6 m away, beyond the 3 m radius, so the nearest ground lies to one side.
  ASSERT_TRUE(mesh->SamplePosition(Vec3(0.0f, 0.0f, 0.0f), 3.0f, out));
  EXPECT_GT(std::abs(out.x), 0.6f) << "the sample inside the wall lands beside it";
  // A reach of 0.5 m stops short of the mesh, whose edge is more than 0.6 m from the wall's
  // middle.
  EXPECT_FALSE(mesh->SamplePosition(Vec3(0.0f, 0.0f, 0.0f), 0.5f, out));
  ASSERT_TRUE(mesh->SamplePosition(Vec3(-8.0f, 1.0f, 5.0f), 2.0f, out));
  EXPECT_LT(glm::distance(out, Vec3(-8.0f, 0.0f, 5.0f)), 0.3f);
  EXPECT_FALSE(mesh->SamplePosition(Vec3(-8.0f, 10.0f, 5.0f), 2.0f, out));

  NavMeshHit hit;
  ASSERT_TRUE(mesh->Raycast(Vec3(-8.0f, 0.0f, 0.0f), Vec3(8.0f, 0.0f, 0.0f), hit));
  EXPECT_GT(hit.position.x, -1.3f);
  EXPECT_LT(hit.position.x, -0.6f);
  EXPECT_LT(hit.normal.x, -0.9f);
  // The ray starts at x = -8 and runs along x, so a hit at x = -0.9 is 7.1 m away.
  EXPECT_NEAR(hit.distance, 8.0f + hit.position.x, 0.01f);
  // At z = 9 the ray passes 3 m beyond the wall's end. A miss returns false but still sets the
  // distance to the ray's full length.
  EXPECT_FALSE(mesh->Raycast(Vec3(-8.0f, 0.0f, 9.0f), Vec3(8.0f, 0.0f, 9.0f), hit));
  EXPECT_NEAR(hit.distance, 16.0f, 0.01f);
}

TEST(NavMeshQueryTest, BakesOnlyTheAskedArea) {
  // The area ends at x = -2, so the ground at x = 5 and x = 8 is in the triangles but must not be
  // in the mesh.
  auto mesh = BakeWallScene(32, Vec3(-2.0f, 6.0f, 12.0f));
  Vec3 out;
  EXPECT_TRUE(mesh->SamplePosition(Vec3(-8.0f, 0.0f, 0.0f), 0.5f, out));
  EXPECT_FALSE(mesh->SamplePosition(Vec3(8.0f, 0.0f, 0.0f), 0.5f, out));
  EXPECT_FALSE(mesh->SamplePosition(Vec3(5.0f, 0.0f, 0.0f), 0.5f, out));
}

TEST(NavMeshQueryTest, SteepRampsAreNotWalkable) {
  // A ramp from the ground up to a platform 2 m high: walkable at 30 degrees, not at 60.
  for (float degrees : {30.0f, 60.0f}) {
    SCOPED_TRACE(degrees);
    test::TriangleSoup soup;
    soup.AddGround(-12.0f, -12.0f, 0.0f, 12.0f, 0.0f);
    // The height is fixed at 2 m and the angle sets the length: about 3.46 m at 30 degrees, 1.15 m
    // at 60.
    const float run = 2.0f / std::tan(degrees * kDeg2Rad);
    // Taken before the insert, since the ramp's indices count from its own first vertex.
    const auto base = static_cast<int>(soup.vertices.size());
    soup.vertices.insert(soup.vertices.end(), {Vec3(0.0f, 0.0f, -3.0f), Vec3(0.0f, 0.0f, 3.0f),
                                               Vec3(run, 2.0f, -3.0f), Vec3(run, 2.0f, 3.0f)});
    // Same winding as AddGround, so the ramp faces up like the ground.
    soup.indices.insert(soup.indices.end(), {base, base + 1, base + 2, base + 2, base + 1, base + 3});
    // The ground stops at x = 0 and the platform starts where the ramp ends, which leaves the ramp
    // as the one link between them.
    soup.AddGround(run, -6.0f, run + 6.0f, 6.0f, 2.0f);
    auto mesh = NavMeshBuilder().Build(soup.vertices, soup.indices, kWallAreaMin, kWallAreaMax);
    std::vector<Vec3> corners;
    const bool reached = mesh->FindPath(Vec3(-8.0f, 0.0f, 0.0f), Vec3(run + 3.0f, 2.0f, 0.0f), corners);
    EXPECT_EQ(reached, degrees < 45.0f);
  }
}

}  // namespace
}  // namespace kx
