/*
 * Runs the two enemy generators in a small scene and checks when soldiers appear and vanish. The
 * area-driven generator is tested by walking the player in and out of marked areas; the timed one
 * by stepping frames and looking at the group it holds. Each fixture builds its scene before the
 * first Step, so a test can still add areas or take tags away before the generator looks for them.
 * Both share two templates, which a generated object can be traced back to by its name.
 */
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "game/enemies/DynamicEnemyGenerator.h"
#include "game/enemies/StaticEnemyGenerator.h"
#include "game/flow/GameManager.h"
#include "game/flow/Tags.h"
#include "tests/support/TestEngine.h"

namespace Korvex::test {
namespace {

// Stand-ins for soldier templates: the generators only care about their tags.
const kx::ObjectTemplate& Rifleman() {
  // Static, so the template keeps one address for the whole run. The generators are handed that
  // pointer and the area test compares addresses with it.
  static const kx::ObjectTemplate t{"Rifleman", [](kx::SceneObject& root) { root.SetTag("EnemyRifle"); }};
  return t;
}
const kx::ObjectTemplate& Sniper() {
  static const kx::ObjectTemplate t{"Sniper", [](kx::SceneObject& root) { root.SetTag("EnemySniper"); }};
  return t;
}

// Keeps the logged errors that begin with the prefix, in log order. Searching backwards from
// position 0 can only match at the very start, so a line that merely mentions the prefix later on
// is left out.
std::vector<std::string> LinesOf(const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& l : kx::Log::Errors()) {
    if (l.rfind(prefix, 0) == 0) {
      out.push_back(l);
    }
  }
  return out;
}

// Objects already marked for removal are not counted, so a test can check the result of a clearing
// without waiting for the scene to drop them.
int CountNamed(kx::Scene& s, const std::string& name) {
  int n = 0;
  for (const auto& o : s.Objects()) {
    n += o->Name() == name && !o->RemovePending() ? 1 : 0;
  }
  return n;
}

class StaticEnemyGeneratorTest : public kx::test::EngineTest {
 protected:
  void SetUp() override {
    kx::Scene& s = TestScene();
    player = &s.CreateObject("Player");
    player->SetTag(Tags::Player);
    // Far from the areas most tests build, so nothing is filled until the player is moved.
    player->GetTransform().SetPosition(kx::Vec3(-100, 0, -100));
    auto& g = s.CreateObject("Generator");
    generator = &g.AddComponent<StaticEnemyGenerator>();
    generator->enemies = {&Rifleman(), &Sniper()};
  }
  // An area of 10 x 10 around (x, z) with markers of the given tags.
  kx::SceneObject& Area(float x, float z, std::vector<std::string> markerTags) {
    kx::Scene& s = TestScene();
    auto& area = s.CreateObject("Area", &generator->GetTransform());
    area.SetTag(Tags::Location);
    area.GetTransform().SetPosition(kx::Vec3(x, 0, z));
    // A scale of 10 reaches 5 units to each side of the centre, so an area at x = 0 covers x from
    // -5 to 5.
    area.GetTransform().SetLocalScale(kx::Vec3(10, 1, 10));
    // Markers are laid 2 units apart from -3: the first at x - 3, the second at x - 1, the third
    // at x + 1. World positions are set, so the area's scale does not stretch these distances.
    float dx = -3.0f;
    for (const std::string& tag : markerTags) {
      auto& m = s.CreateObject("Marker", &area.GetTransform());
      m.SetTag(tag);
      m.GetTransform().SetPosition(kx::Vec3(x + dx, 0, z + 2));
      m.GetTransform().SetEulerAngles(kx::Vec3(0, 90, 0));
      dx += 2.0f;
    }
    return area;
  }
  // The generator sees the new position only in the frame that follows, hence the step.
  void WalkTo(float x, float z) {
    player->GetTransform().SetPosition(kx::Vec3(x, 0, z));
    Step(1);
  }
  kx::SceneObject* player = nullptr;
  StaticEnemyGenerator* generator = nullptr;
};

TEST_F(StaticEnemyGeneratorTest, AreasKeepTheirMatchingMarkersAndTheBoundsAreInclusive) {
  Area(0, 0, {"EnemyRifle", "Untagged", "EnemySniper"});
  Area(50, 0, {"Untagged"});  // matches nothing: not kept
  Step(1);
  ASSERT_EQ(generator->locationList.size(), 1u);
  Location& l = generator->locationList[0];
  // The untagged marker between the two is skipped, so the sniper moves up to index 1.
  ASSERT_EQ(l.EnemyList().size(), 2u);
  EXPECT_EQ(&l.EnemyList()[0].EnemyGameObject(), &Rifleman());
  EXPECT_EQ(&l.EnemyList()[1].EnemyGameObject(), &Sniper());
  struct Case {
    float x, z;
    bool inside;
  };
  for (const Case& c :
       {Case{5, 5, true}, Case{-5, -5, true}, Case{0, 5.01f, false}, Case{-5.01f, 0, false}}) {
    // Both corners at exactly 5 and -5 count as inside, and 0.01 beyond either edge does not.
    EXPECT_EQ(l.AtThisLocation(c.x, c.z), c.inside) << c.x << "," << c.z;
  }
  WalkTo(50, 0);
  EXPECT_EQ(CountNamed(TestScene(), "Rifleman"), 0);
}

TEST_F(StaticEnemyGeneratorTest, SoldiersComeWhenThePlayerEntersAndGoWhenHeHasLeftEveryArea) {
  Area(0, 0, {"EnemyRifle", "EnemySniper"});
  Area(10, 0, {"EnemyRifle"});  // touches the first along x = 5
  Step(1);
  WalkTo(0, 0);
  ASSERT_EQ(CountNamed(TestScene(), "Rifleman"), 1);
  ASSERT_EQ(CountNamed(TestScene(), "Sniper"), 1);
  kx::SceneObject* first = generator->locationList[0].EnemyList()[0].CreatedObj();
  EXPECT_LT(glm::distance(first->GetTransform().Position(), kx::Vec3(-3, 0, 2)), 1e-4f);
  EXPECT_NEAR(first->GetTransform().EulerAngles().y, 90.0f, 1e-3f);
  // x = 10 is in the second area (5 to 15) and outside the first (-5 to 5). There is no frame
  // outside both, so no clearing happens on the way.
  WalkTo(10, 0);  // straight into the second area: the first keeps its soldiers
  EXPECT_EQ(CountNamed(TestScene(), "Rifleman"), 2);
  EXPECT_EQ(generator->currentLocation, 1);
  WalkTo(100, 100);  // out of all: only the current one is cleared
  EXPECT_EQ(CountNamed(TestScene(), "Rifleman"), 1);
  EXPECT_EQ(CountNamed(TestScene(), "Sniper"), 1);
  // A killed soldier of the first area comes back when its area fills again.
  TestScene().Remove(*first);
  // The first area was not cleared when the player left it for the second, so it still counts as
  // filled and its dead rifleman is not replaced.
  WalkTo(0, 0);
  EXPECT_EQ(CountNamed(TestScene(), "Rifleman"), 0) << "the area was still filled: nothing new";
  // Leaving from the first area clears it, sniper included. That is why the next entry gives one
  // of each and not two snipers.
  WalkTo(100, 100);
  WalkTo(0, 0);
  EXPECT_EQ(CountNamed(TestScene(), "Rifleman"), 1);
  EXPECT_EQ(CountNamed(TestScene(), "Sniper"), 1);
  EXPECT_TRUE(generator->locationList[0].EnemyList()[0].CreatedObj());
}

TEST_F(StaticEnemyGeneratorTest, WithoutAPlayerItSaysSoAndCreatesNothing) {
  player->SetTag("Untagged");
  // The area lies right around the player's position, so the missing tag alone keeps it empty.
  // Five frames must log the message once, not once a frame.
  Area(-100, -100, {"EnemyRifle"});
  Step(5);
  EXPECT_EQ(kx::Log::Errors(),
            (std::vector<std::string>{"StaticEnemyGenerator: no player found in the game."}));
  EXPECT_EQ(CountNamed(TestScene(), "Rifleman"), 0);
}

class DynamicEnemyGeneratorTest : public kx::test::EngineTest {
 protected:
  void SetUp() override {
    kx::Scene& s = TestScene();
    auto& gmObject = s.CreateObject("GameManager");
    gmObject.SetTag(Tags::GameManager);
    gm = &gmObject.AddComponent<GameManager>();
    player = &s.CreateObject("Player");
    player->SetTag(Tags::Player);
    player->GetTransform().SetPosition(kx::Vec3(0, 1, 0));
    auto& g = s.CreateObject("Generator");
    generator = &g.AddComponent<DynamicEnemyGenerator>();
    generator->enemiesPrefabs = {&Rifleman(), &Sniper()};
    // A fixed seed makes the random draws the same on every run.
    generator->SetSeed(7);
    // Drops whatever building the scene has logged, so a test sees only lines written from here
    // on.
    kx::Log::Clear();
  }
  int Group() const { return static_cast<int>(generator->enemiesList.size()); }
  GameManager* gm = nullptr;
  kx::SceneObject* player = nullptr;
  DynamicEnemyGenerator* generator = nullptr;
};

TEST_F(DynamicEnemyGeneratorTest, AGroupOfOneTemplateComesAfterFiveSecondsOnThePlayersLeftRightLine) {
  // 298 frames at 60 a second are about 4.97 s, just short of the first group; the next 3 frames
  // pass the 5 s mark.
  Step(60 * 5 - 2);
  EXPECT_EQ(Group(), 0);
  Step(3);
  ASSERT_GE(Group(), 1);
  ASSERT_LE(Group(), 3);
  const std::string name = generator->enemiesList[0]->Name();
  for (const auto& e : generator->enemiesList) {
    EXPECT_EQ(e->Name(), name);
    const kx::Vec3 p = e->GetTransform().Position();
    EXPECT_NEAR(p.z, 0.0f, 1e-4f);  // facing world z: on the x line
    EXPECT_NEAR(p.y, 1.0f, 1e-4f);
    EXPECT_LE(std::abs(p.x), 20.0f);
  }
  EXPECT_EQ(LinesOf("DynamicEnemyGenerator"), std::vector<std::string>{});
}

TEST_F(DynamicEnemyGeneratorTest, TheNextGroupComesFiveToTenSecondsAfterTheLastSoldierIsGone) {
  Step(60 * 5 + 1);
  ASSERT_GE(Group(), 1);
  // Kill all but one: no new group while one is left.
  while (Group() > 1) {
    // The object and its list entry go together here, so the group shrinks at once and the loop
    // ends.
    TestScene().Remove(*generator->enemiesList.back());
    generator->enemiesList.pop_back();
  }
  // 12 s is longer than the longest wait of 10 s, so a countdown running despite the survivor
  // would show up as a new group.
  Step(60 * 12);
  EXPECT_EQ(Group(), 1);
  TestScene().Remove(*generator->enemiesList[0]);
  // The last entry is left in the list on purpose: the generator itself has to notice that its
  // object is gone.
  Step(2);
  EXPECT_EQ(Group(), 0);
  const double gone = kx::Time::GameTime();
  // The limit of 11 s ends the loop if no group ever comes; the checks below then fail instead of
  // the test hanging.
  while (Group() == 0 && kx::Time::GameTime() - gone < 11.0) {
    Step(1);
  }
  const double waited = kx::Time::GameTime() - gone;
  EXPECT_GE(waited, 5.0);
  EXPECT_LE(waited, 10.1);
}

TEST_F(DynamicEnemyGeneratorTest, AGroupDrawnWhileStoppedOrBehindWallsComesOutEmpty) {
  gm->SetIsGameStopped(true);
  Step(60 * 5 + 1);
  EXPECT_EQ(Group(), 0);
  // An empty draw must not end the generating: either the next draw is allowed already or one is
  // scheduled.
  EXPECT_TRUE(generator->canGenerate || generator->IsCallPending("GenerateEnemies"));
  gm->SetIsGameStopped(false);
  // Walls close on both sides: every spawn line is blocked.
  for (float x : {-1.0f, 1.0f}) {
    auto& wall = TestScene().CreateObject("Wall");
    wall.GetTransform().SetPosition(kx::Vec3(x, 1, 0));
    wall.AddComponent<kx::BoxCollider>().SetSize(kx::Vec3(0.2f, 4, 4));
  }
  // Called directly, so the result depends on the walls and not on the timer.
  generator->GenerateEnemies();
  EXPECT_EQ(Group(), 0);
  EXPECT_TRUE(generator->canGenerate);
}

TEST_F(DynamicEnemyGeneratorTest, WithoutItsPartnersItSaysSoAndCreatesNothing) {
  // The objects stay in the scene and only lose their tags, which shows that the partners are
  // looked up by tag.
  player->SetTag("Untagged");
  gm->Object().SetTag("Untagged");
  Step(60 * 6);
  EXPECT_EQ(Group(), 0);
  // Filtered by prefix because the untagged GameManager logs a complaint of its own.
  EXPECT_EQ(LinesOf("DynamicEnemyGenerator"),
            (std::vector<std::string>{"DynamicEnemyGenerator: no player found in the game.",
                                      "DynamicEnemyGenerator: no GameManager was found in the game."}));
}

}  // namespace
}  // namespace Korvex::test
