#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "content/military/MilitaryWorld.h"
#include "content/military/PlayRig.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/TerrainData.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/PlatformService.h"
#include "engine/render/Terrain.h"
#include "game/player/PlayerBehaviour.h"
#include "tests/content/CapsuleWalker.h"
#include "tests/support/TestEngine.h"

namespace content {
namespace {

using kx::Vec3;

// The play scene's world with the player at the first mission's start.
class WorldEdgeTest : public kx::test::EngineTest {
 protected:
  void SetUp() override {
    TestEngine().AddService<kx::PlatformService>(kx::PlatformOptions{});
    {
      kx::SceneBuildScope build(TestScene());
      BuildMilitaryWorld(TestScene());
      const Vec3 s = kMilitaryStart;
      BuildPlayRig(TestScene(), PlayerPose{s.x, s.y, s.z, 0.0f});
    }
    Step(30);
    player = TestScene().FindWithTag("Player")->GetComponent<Korvex::PlayerBehaviour>();
    ground = TestScene().FindObjectOfType<kx::Terrain>();
  }
  float GroundAt(const Vec3& p) const { return ground->HeightAt(p); }
  float Lowest() const { return ground->Data()->MinHeight() + ground->GetTransform().Position().y; }
  // Distance from a point inside the map to its nearest edge, on the ground plane.
  static float ToEdge(const Vec3& p) {
    const Vec3 lo = kMilitaryMapCorner, hi = kMilitaryMapCorner + Vec3(kMilitaryMapSize, 0, kMilitaryMapSize);
    return std::min({p.x - lo.x, hi.x - p.x, p.z - lo.z, hi.z - p.z});
  }
  // The player's own radius: he is the one who must not get past the walls.
  kx::CharacterCapsule& AddWalker(const Vec3& feet) { return test::AddWalker(TestScene(), feet, 0.4f); }

  Korvex::PlayerBehaviour* player = nullptr;
  kx::Terrain* ground = nullptr;
};

TEST_F(WorldEdgeTest, NothingWalksOffTheMapOnAnySideAndCastsPassTheWalls) {
  const Vec3 centre = kMilitaryMapCorner + Vec3(kMilitaryMapSize * 0.5f, 0.0f, kMilitaryMapSize * 0.5f);
  const Vec3 outward[4] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
  kx::CharacterCapsule* walkers[4] = {};
  for (int i = 0; i < 4; ++i) {
    // 150 m inside each edge, a little off the middle of the side.
    Vec3 at = centre + outward[i] * (kMilitaryMapSize * 0.5f - 150.0f) +
              Vec3(outward[i].z, 0, outward[i].x) * 90.0f;
    at.y = GroundAt(at);
    walkers[i] = &AddWalker(at);
  }
  // 40 s at a run would carry each of them 240 m: past the edge, unhindered.
  float fall[4] = {};
  for (int step = 0; step < 2000; ++step) {
    Step(1, 0.02f);
    for (int i = 0; i < 4; ++i) {
      fall[i] = walkers[i]->IsGrounded() ? 1.0f : fall[i] + 9.81f * 0.02f;
      walkers[i]->Move((outward[i] * 6.0f - Vec3(0.0f, fall[i], 0.0f)) * 0.02f);
    }
  }
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(testing::Message() << "side " << i);
    const Vec3 p = walkers[i]->GetTransform().Position();
    EXPECT_GE(ToEdge(p), kMilitaryEdgeInset - 1.0f) << "stopped at the rim";
    EXPECT_GT(p.y, GroundAt(p) - 0.5f) << "still on the ground";
    // The walls block movement only: a ray out over the rim does not end in the air.
    kx::RaycastHit hit;
    if (kx::Physics::Raycast(p + Vec3(0, 30, 0), outward[i], hit, 200.0f)) {
      EXPECT_NE(hit.object->Name(), "WorldEdge");
    }
  }
  // Right at a wall, a long push outwards ends against it.
  kx::CharacterCapsule& pushed = *walkers[0];
  Vec3 at = centre + outward[0] * (kMilitaryMapSize * 0.5f - kMilitaryEdgeInset - 3.0f);
  at.y = GroundAt(at) + 20.0f;
  pushed.GetTransform().SetPosition(at);
  Step(1, 0.02f);
  pushed.Move(outward[0] * 30.0f);
  EXPECT_GE(ToEdge(pushed.GetTransform().Position()), kMilitaryEdgeInset);
}

TEST_F(WorldEdgeTest, APlayerBelowTheGroundIsPutBackWhereHeLastStood) {
  ASSERT_TRUE(player->IsGrounded());
  const Vec3 stood = player->GetTransform().Position();
  // Through the ground: nothing below it holds him up.
  player->GetTransform().SetPosition(stood - Vec3(0.0f, 5.0f, 0.0f));
  float deepest = stood.y;
  int frames = 0;
  for (; frames < 900 && glm::distance(player->GetTransform().Position(), stood) > 0.5f; ++frames) {
    Step(1);
    deepest = std::min(deepest, player->GetTransform().Position().y);
  }
  EXPECT_LT(deepest, Lowest()) << "he fell below the whole world first";
  ASSERT_LT(frames, 900) << "and was never put back";
  EXPECT_TRUE(kx::Log::Contains("LastSafeSpot: Player fell out of the world and is put back."));
  Step(60);
  EXPECT_LT(glm::distance(player->GetTransform().Position(), stood), 0.1f) << "stays where he was put";
  EXPECT_TRUE(player->IsGrounded());
  EXPECT_TRUE(player->IsAlive());
}

TEST_F(WorldEdgeTest, ALooseBodyBelowTheWorldIsRemovedAndOneOnTheGroundStays) {
  auto drop = [&](const char* name, const Vec3& at) {
    kx::SceneObject& o = TestScene().CreateObject(name);
    o.GetTransform().SetPosition(at);
    o.AddComponent<kx::RigidBody>().SetMass(1.0f);
    o.AddComponent<kx::SphereCollider>().SetRadius(0.2f);
    return kx::Ref<kx::SceneObject>(&o);
  };
  const Vec3 spot = kMilitaryStart + Vec3(8.0f, 0.0f, 8.0f);
  kx::Ref<kx::SceneObject> lost = drop("Lost", spot - Vec3(0.0f, 3.0f, 0.0f));
  kx::Ref<kx::SceneObject> kept = drop("Kept", spot + Vec3(2.0f, 1.0f, 0.0f));
  Step(600);
  EXPECT_FALSE(lost) << "fell into the catch volume and was removed";
  ASSERT_TRUE(kept);
  EXPECT_NEAR(kept->GetTransform().Position().y, kMilitaryPlateauHeight + 0.2f, 0.05f);
}

// A soldier's dropped rifle is a thin box (0.06 x 0.18 x 0.9 m, 3.5 kg); on the map's height
// field such boxes sank through the ground in most drops.
TEST_F(WorldEdgeTest, DroppedRiflesLieOnTheGroundWhereTheyFell) {
  std::vector<kx::Ref<kx::SceneObject>> rifles;
  for (int i = 0; i < 16; ++i) {
    const float a = static_cast<float>(i) * 0.39f;
    const Vec3 at =
        kMilitaryStart + Vec3(std::cos(a), 0.0f, std::sin(a)) * (6.0f + 5.0f * static_cast<float>(i));
    kx::SceneObject& o = TestScene().CreateObject("Rifle");
    o.GetTransform().SetPosition(at + Vec3(0.0f, GroundAt(at) - at.y + 1.3f, 0.0f));
    o.GetTransform().SetRotation(
        kx::Euler(23.0f * static_cast<float>(i), 41.0f * static_cast<float>(i), 70.0f));
    auto& body = o.AddComponent<kx::RigidBody>();
    body.SetMass(3.5f);
    o.AddComponent<kx::BoxCollider>().SetSize(Vec3(0.06f, 0.18f, 0.9f));
    rifles.emplace_back(&o);
  }
  Step(300);
  for (size_t i = 0; i < rifles.size(); ++i) {
    ASSERT_TRUE(rifles[i]) << "rifle " << i << " fell out of the world";
    const Vec3 p = rifles[i]->GetTransform().Position();
    EXPECT_GT(p.y - GroundAt(p), 0.0f) << "rifle " << i;
    EXPECT_LT(p.y - GroundAt(p), 0.5f) << "rifle " << i;
  }
}

}  // namespace
}  // namespace content
