#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/military/MilitaryWorld.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/navigation/NavMeshScene.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/platform/PlatformService.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Terrain.h"
#include "game/missions/MissionTable.h"
#include "tests/content/CapsuleWalker.h"
#include "tests/support/TestEngine.h"

namespace content {
namespace {

using kx::Vec3;

// The player's capsule: its radius, and the heights of spheres that fill it above the feet.
constexpr float kPlayerRadius = 0.4f;
constexpr float kCapsuleSpheres[] = {0.45f, 0.9f, 1.35f};
// The start point is the player's root: the ground lies at most this far below it.
constexpr float kMostAboveGround = 0.3f;

std::string Mission(size_t i) { return "mission " + std::to_string(i + 1); }

// The play scene's world alone: no player and no soldiers standing at the start points.
class MissionRegionsTest : public kx::test::EngineTest {
 protected:
  void SetUp() override {
    BuildMilitaryWorld(TestScene());
    Step(1, 0.02f);
  }
  // Walks a capsule of the player's size with gravity, one move per physics step.
  void Walk(kx::CharacterCapsule& c, const Vec3& velocity, float seconds) {
    float fall = 0.0f;
    for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i) {
      Step(1, 0.02f);
      fall = c.IsGrounded() ? 1.0f : fall + 9.81f * 0.02f;
      c.Move((velocity - Vec3(0.0f, fall, 0.0f)) * 0.02f);
    }
  }
};

TEST_F(MissionRegionsTest, EveryStartPointStandsClearOnGroundJustBelowItInsideTheWalls) {
  const kx::Vec3 lo = kMilitaryMapCorner, hi = lo + Vec3(kMilitaryMapSize, 0.0f, kMilitaryMapSize);
  for (size_t i = 0; i < Korvex::kMissions.size(); ++i) {
    SCOPED_TRACE(Mission(i));
    const Vec3 start = Korvex::kMissions[i].start;
    // Well inside the map: off the high ground of its rim.
    EXPECT_GT(std::min({start.x - lo.x, hi.x - start.x, start.z - lo.z, hi.z - start.z}), 350.0f);
    kx::RaycastHit hit;
    ASSERT_TRUE(kx::Physics::Raycast(start + Vec3(0.0f, 1.0f, 0.0f), Vec3(0, -1, 0), hit, 5.0f));
    EXPECT_LE(hit.point.y, start.y + 0.01f) << hit.object->Name();
    EXPECT_GE(hit.point.y, start.y - kMostAboveGround) << hit.object->Name();
    EXPECT_GT(hit.normal.y, 0.98f) << "level under foot: " << hit.object->Name();
    for (float above : kCapsuleSpheres) {
      std::vector<kx::Collider*> inside;
      kx::Physics::OverlapSphere(start + Vec3(0.0f, above, 0.0f), kPlayerRadius, inside);
      for (kx::Collider* c : inside) {
        EXPECT_NE(dynamic_cast<kx::TerrainCollider*>(c), nullptr)
            << c->Object().Name() << " stands in the capsule at " << above;
      }
    }
  }
}

TEST_F(MissionRegionsTest, ThePlayerClimbsEveryFlightOfTheRegionsAndWalksBackDown) {
  std::vector<kx::SceneObject*> flights;
  for (const auto& o : TestScene().Objects()) {
    if (o->Name() == "Stairs") {
      flights.push_back(o.get());
    }
  }
  // The outpost's four towers, the snow camp's hut and tower, the west camp's block and tower.
  ASSERT_GE(flights.size(), 8u);
  for (kx::SceneObject* flight : flights) {
    const kx::Transform& t = flight->GetTransform();
    SCOPED_TRACE(testing::Message() << "flight at " << t.Position().x << ", " << t.Position().z);
    const kx::RenderBounds drawn = flight->GetComponent<kx::MeshRenderer>()->WorldBounds();
    const float top = drawn.max.y;
    const kx::RenderBounds steps = flight->GetComponent<kx::MeshRenderer>()->GetMesh()->LocalBounds();
    const float length = steps.max.z - steps.min.z;
    kx::CharacterCapsule& walker =
        test::AddWalker(TestScene(), t.Position() - t.Forward() * 1.0f, kPlayerRadius);
    // Up the flight and on, onto what it serves (steps slow the walk a little).
    Walk(walker, t.Forward() * 2.5f, (length + 4.0f) / 2.5f);
    EXPECT_TRUE(walker.IsGrounded());
    EXPECT_NEAR(walker.GetTransform().Position().y, top, 0.08f);
    Walk(walker, t.Forward() * -2.5f, (length + 3.0f) / 2.5f);
    EXPECT_TRUE(walker.IsGrounded());
    EXPECT_NEAR(walker.GetTransform().Position().y, t.Position().y, 0.3f) << "back at the foot";
    walker.Object().SetActive(false);
  }
}

TEST_F(MissionRegionsTest, TheSnowCampIsPaintedWithSnowAndTheOtherRegionsAreNot) {
  const kx::Terrain& ground = *TestScene().FindObjectOfType<kx::Terrain>();
  for (size_t i = 0; i < Korvex::kMissions.size(); ++i) {
    SCOPED_TRACE(Mission(i));
    const bool snow = i + 1 >= 19 && i + 1 <= 33;
    const kx::Vec4 w = ground.WeightsAt(Korvex::kMissions[i].start);
    if (snow) {
      EXPECT_GT(w.w, 0.45f);
    } else {
      EXPECT_LT(w.w, 0.05f);
    }
  }
}

// The whole play scene as the game loads it, with the soldiers' navmesh.
class MissionRegionsNavTest : public kx::test::EngineTest {};

TEST_F(MissionRegionsNavTest, TheSoldiersNavmeshReachesEveryStartPointAndClimbsToTheRaisedOnes) {
  TestEngine().AddService<kx::PlatformService>(kx::PlatformOptions{});
  RegisterScenes(TestEngine());
  ASSERT_TRUE(TestEngine().LoadSceneNow("Military"));
  Step(2);
  const kx::NavMeshScene& nav = *TestScene().FindSystem<kx::NavMeshScene>();
  ASSERT_NE(nav.Mesh(), nullptr);
  std::vector<Vec3> corners;
  for (size_t i = 0; i < Korvex::kMissions.size(); ++i) {
    SCOPED_TRACE(Mission(i));
    const Vec3 start = Korvex::kMissions[i].start;
    Vec3 onMesh;
    ASSERT_TRUE(nav.SamplePosition(start, 2.0f, onMesh));
    EXPECT_LT(glm::length(kx::Vec2(onMesh.x - start.x, onMesh.z - start.z)), 2.0f);
    EXPECT_NEAR(onMesh.y, start.y, 0.6f) << "on the level the player stands on";
    // From the previous mission's start in the same region, a soldier walks all the way
    // there, up stairs and slopes and down again.
    if (i == 0 || glm::length(start - Korvex::kMissions[i - 1].start) > 700.0f) {
      continue;
    }
    const Vec3 from = Korvex::kMissions[i - 1].start;
    kx::NavPathStatus status = kx::NavPathStatus::Invalid;
    nav.FindPath(from, start, corners, &status);
    EXPECT_EQ(status, kx::NavPathStatus::Complete)
        << "from " << from.x << ", " << from.z << " DBG end " << corners.back().x << "," << corners.back().y
        << "," << corners.back().z;
  }
  EXPECT_EQ(kx::Log::Errors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace content
