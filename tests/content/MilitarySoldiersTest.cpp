/*
 * Runs the Training scene headless and follows its soldiers: those present at the start patrol, an
 * area's soldiers come and go with the player's position, and the group generator adds more once
 * its object is activated. SetUp registers the platform service and the scenes before loading,
 * then steps twice before looking for the player. The tests compare soldier counts before and
 * after an action instead of expecting fixed totals.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavMeshScene.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/platform/PlatformService.h"
#include "engine/render/Terrain.h"
#include "game/enemies/DynamicEnemyGenerator.h"
#include "game/enemies/EnemyBehaviour.h"
#include "game/enemies/StaticEnemyGenerator.h"
#include "tests/support/TestEngine.h"

namespace content {
namespace {

using Soldier = Korvex::EnemyBehaviour;

// The play scene as the game loads it, headless.
class MilitarySoldiersTest : public kx::test::EngineTest {
 protected:
  void SetUp() override {
    TestEngine().AddService<kx::PlatformService>(kx::PlatformOptions{});
    RegisterScenes(TestEngine());
    ASSERT_TRUE(TestEngine().LoadSceneNow("Training"));
    Step(2);
    player = TestScene().FindWithTag("Player");
    // A fatal failure here keeps the test body from running, so the tests may use player without
    // checking it.
    ASSERT_NE(player, nullptr);
  }
  std::vector<Soldier*> Soldiers() {
    std::vector<Soldier*> out;
    TestScene().FindObjectsOfType(out);
    return out;
  }
  kx::SceneObject* player = nullptr;
};

TEST_F(MilitarySoldiersTest, TheSoldiersStandOnTheGroundOnTheNavmeshAndPatrolWithoutErrors) {
  ASSERT_NE(TestScene().FindSystem<kx::NavMeshScene>()->Mesh(), nullptr);
  const auto soldiers = Soldiers();
  ASSERT_GE(soldiers.size(), 8u);
  Step(120);
  for (Soldier* s : soldiers) {
    const std::string name = s->Object().Name();
    EXPECT_TRUE(s->GetComponent<kx::NavAgent>()->IsOnNavMesh()) << name;
    EXPECT_TRUE(s->GetComponent<kx::CharacterCapsule>()->IsGrounded()) << name;
    EXPECT_EQ(s->State(), Soldier::EnemyState::Patrol) << name << ": nobody is near the start";
  }
  EXPECT_EQ(kx::Log::Errors(), std::vector<std::string>{});
}

TEST_F(MilitarySoldiersTest, AnAreaFillsWhenThePlayerWalksInAndEmptiesWhenHeHasLeftThemAll) {
  auto* areas = TestScene().FindObjectOfType<Korvex::StaticEnemyGenerator>();
  ASSERT_NE(areas, nullptr);
  ASSERT_GE(areas->locationList.size(), 3u);
  const size_t before = Soldiers().size();
  const Korvex::Location& woods = areas->locationList[0];
  // The area's corners are 2D map coordinates, so the second component becomes world z in the next
  // position.
  const kx::Vec2 middle = (woods.minCoordinates + woods.maxCoordinates) * 0.5f;
  const kx::Vec3 home = player->GetTransform().Position();
  kx::Vec3 inside(middle.x, 0.0f, middle.y);
  // The height is looked up from x and z first, then raised by 0.1 to set the player just above
  // the ground.
  inside.y = TestScene().FindObjectOfType<kx::Terrain>()->HeightAt(inside) + 0.1f;
  player->GetTransform().SetPosition(inside);
  Step(2);
  EXPECT_EQ(Soldiers().size(), before + woods.enemies.size());
  player->GetTransform().SetPosition(home);
  // Back at the starting point he is outside the area, and the count must return exactly to its
  // old value.
  Step(2);
  EXPECT_EQ(Soldiers().size(), before);
}

TEST_F(MilitarySoldiersTest, TheGroupGeneratorIsOffUntilSwitchedOn) {
  kx::SceneObject* groups = TestScene().Find("GroupSoldiers");
  ASSERT_EQ(groups, nullptr) << "inactive objects are not found by name";
  // The argument true makes the search reach inactive objects, which the lookup by name above does
  // not.
  auto* generator = TestScene().FindObjectOfType<Korvex::DynamicEnemyGenerator>(true);
  ASSERT_NE(generator, nullptr);
  const size_t before = Soldiers().size();
  Step(60 * 6);
  EXPECT_EQ(Soldiers().size(), before);
  generator->Object().SetActive(true);
  // The same number of steps as before switching it on. New soldiers in this span show that the
  // earlier wait was long enough to have caught a generator that was running.
  Step(60 * 6);
  EXPECT_GT(Soldiers().size(), before);
}

}  // namespace
}  // namespace content
