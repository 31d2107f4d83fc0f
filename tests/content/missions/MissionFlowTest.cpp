/*
 * Plays missions from their start to the finish menu and on to the next scene, in a small play
 * scene made by BuildPlay. Play stores the mission numbers, loads the scene and returns its
 * LevelsOyun; the tests then click buttons, remove soldiers, move the player and let time pass.
 * Results are read from the screen objects, the store and the active scene. The rate prompt and
 * the finish menu stop time through the global time scale, so the fixture puts it back to 1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/missions/MissionFlow.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Cursor.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEffect.h"
#include "engine/storage/StoredSettings.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiText.h"
#include "game/menu/StoredKeys.h"
#include "game/missions/Level8Asker.h"
#include "game/missions/LevelAsker.h"
#include "game/missions/LevelsOyun.h"
#include "tests/support/TestEngine.h"

namespace {

namespace keys = Korvex::StoredKeys;

// A play scene with the mission flow: a player ball carrying the camera, empty groups but
// for mission 8 (four soldiers, straight to the finish menu) and mission 3 (one soldier,
// then a finish zone 20 m ahead of its start point).
void BuildPlay(kx::Scene& s) {
  // The scene has no ground, so gravity is off.
  s.System<kx::PhysicsWorld>().SetGravity(kx::kVecZero);
  auto& player = s.CreateObject("Player");
  player.SetTag("Player");
  player.AddComponent<kx::SphereCollider>().SetRadius(0.4f);
  player.AddComponent<kx::RigidBody>().SetKinematic(true);
  // The camera is a child of the player, so moving the player moves the view, and with it the
  // place where snow should fall.
  auto& eye = s.CreateObject("Camera", &player.GetTransform());
  eye.SetTag("MainCamera");
  eye.GetTransform().SetLocalPosition(kx::Vec3(0.0f, 1.6f, -3.0f));
  eye.AddComponent<kx::Camera>();

  content::MissionFlowParts parts;
  parts.playerRoot = &player.GetTransform();
  for (int n = 1; n <= Korvex::kMissionCount; ++n) {
    auto& group = s.CreateObject("Level" + std::to_string(n));
    // The groups start switched off and this builder turns none of them on; which one is played is
    // left to the flow.
    group.SetActive(false);
    // Mission n sits in slot n - 1, so groups[7] below is mission 8 and groups[2] is mission 3.
    // The slots have to be filled before BuildMissionFlow takes the parts.
    parts.groups[static_cast<size_t>(n - 1)] = &group;
  }
  const content::MissionFlow flow = content::BuildMissionFlow(s, parts);

  kx::Transform& eight = parts.groups[7]->GetTransform();
  auto& script8 = s.CreateObject("Script", &eight).AddComponent<Level8Asker>();
  // The flow is built before the scripts because they need its finish menu.
  script8.finish = flow.finishMenu;
  kx::Ref<kx::SceneObject>* fields[] = {&script8.asker1, &script8.asker2, &script8.asker3, &script8.asker4};
  for (auto* f : fields) {
    auto& soldier = s.CreateObject("Soldier", &eight);
    soldier.SetActive(false);
    *f = &soldier;
  }

  kx::Transform& three = parts.groups[2]->GetTransform();
  const kx::Vec3 ahead = Korvex::Mission(3)->start + kx::Vec3(0.0f, 0.0f, 20.0f);
  kx::SceneObject& zone = content::BuildFinishZone(s, *flow.finishMenu, &three, ahead, kx::Vec3(4.0f));
  auto& script3 = s.CreateObject("Script", &three).AddComponent<LevelAsker>();
  // Mission 8's script finishes on the menu itself, this one on the zone. The zone was given the
  // menu, which it opens once the player walks in.
  script3.finish = &zone;
  auto& soldier = s.CreateObject("Soldier", &three);
  soldier.SetActive(false);
  script3.askerler.emplace_back(&soldier);
}

class MissionFlowTest : public kx::test::EngineTest {
 protected:
  MissionFlowTest() { TestEngine().RegisterScene("Military", 1, BuildPlay); }
  ~MissionFlowTest() override { kx::Time::SetTimeScale(1.0f); }

  // The numbers are stored before the load, so the new scene finds them at its start. The second
  // number is the mission played. The reference returned belongs to this scene and is stale once
  // another is loaded; call Levels() again then.
  LevelsOyun& Play(int levelsNew, int levelSec) {
    kx::StoredSettings::SetInt(keys::kLevelsNew, levelsNew);
    kx::StoredSettings::SetInt(keys::kLevelSec, levelSec);
    TestEngine().LoadSceneNow("Military");
    Step(1);
    return Levels();
  }
  LevelsOyun& Levels() { return *TestScene().Find("LevelsOyun")->GetComponent<LevelsOyun>(); }
  // Find passes over hidden objects, so a button in a closed menu fails the assert and is not
  // clicked.
  void Click(const char* button) {
    kx::SceneObject* b = TestScene().Find(button);
    ASSERT_NE(b, nullptr) << button << " is not on screen";
    b->GetComponent<kx::UiButton>()->Click();
  }
  // Soldiers of the played group, removed as the enemy logic removes the dead.
  void KillAll() {
    // The soldiers are gathered first and removed afterwards, so the list of children is not
    // changed while it is being walked.
    std::vector<kx::SceneObject*> soldiers;
    for (kx::Transform* c : Levels().Group(Levels().CurrentMission())->GetTransform().Children()) {
      if (c->Object().Name() == "Soldier") {
        soldiers.push_back(&c->Object());
      }
    }
    // Without a soldier to remove, the waits that follow a KillAll would prove nothing.
    ASSERT_FALSE(soldiers.empty());
    for (kx::SceneObject* s : soldiers) {
      TestScene().Remove(*s);
    }
  }
  kx::Transform& Player() { return TestScene().FindWithTag("Player")->GetTransform(); }
  // Where the snowfall's sheet hangs over: a little ahead of the camera.
  kx::Vec3 SnowCentre() {
    const kx::Transform& view = kx::Camera::Main(TestScene())->GetTransform();
    // The height is dropped from the view direction before it is normalized, so looking up or down
    // does not shift the centre. A camera at (0, 1.6, -3) facing +z gives (0, 1.6, 5).
    return view.Position() + kx::SafeNormalize(kx::Vec3(view.Forward().x, 0.0f, view.Forward().z)) * 8.0f;
  }
  // Flakes of the snowfall over the sheet around a point (32 m square, a little drift).
  static int Over(const std::vector<kx::ParticleEffect::Particle>& flakes, const kx::Vec3& at) {
    int n = 0;
    for (const auto& f : flakes) {
      // The larger of the x and z distances is compared, which makes the area a square: half of 32
      // m is 16, plus 2 m for drift. A flake 17 m off on both axes counts, one 19 m off on a
      // single axis does not.
      n += std::max(std::abs(f.position.x - at.x), std::abs(f.position.z - at.z)) < 18.0f ? 1 : 0;
    }
    return n;
  }
};

TEST_F(MissionFlowTest, ASnowMissionWithThePromptWaitsForLaterThenSnowsAroundTheCamera) {
  LevelsOyun& levels = Play(41, 20);
  EXPECT_EQ(levels.levelBelirt->Text(), "Mission 20");
  EXPECT_EQ(levels.killedEnemy->Text(), "4 Kill");
  EXPECT_EQ(levels.coin->Text(), "400");
  EXPECT_EQ(Player().Position(), Korvex::Mission(20)->start);
  EXPECT_EQ(kx::Time::TimeScale(), 0.0f) << "the prompt holds the game";
  EXPECT_EQ(kx::Cursor::LockState(), kx::CursorLockMode::None) << "the pointer can answer it";
  Click("Later");
  EXPECT_EQ(kx::Time::TimeScale(), 1.0f);
  EXPECT_FALSE(levels.WannaRateUs->ActiveSelf());
  EXPECT_EQ(kx::Cursor::LockState(), kx::CursorLockMode::Locked) << "the mouse looks again";

  EXPECT_FALSE(levels.music->ActiveSelf());
  EXPECT_TRUE(levels.snowMusic->GetComponent<kx::AudioSource>()->IsPlaying());
  // Two seconds of snowfall, which has to come after Later has set the time scale back to 1.
  Step(120);
  const auto& flakes = levels.Kar->GetComponent<kx::ParticleEffect>()->Particles();
  ASSERT_GT(flakes.size(), 200u);
  const kx::Vec3 eye = SnowCentre();
  for (const auto& f : flakes) {
    EXPECT_LT(f.velocity.y, 0.0f) << "snow falls";
    EXPECT_LT(f.position.y, eye.y + 9.0f);
  }
  EXPECT_EQ(Over(flakes, eye), static_cast<int>(flakes.size()));
  // The player walks off: fresh snow falls where he is now.
  Player().SetPosition(Player().Position() + kx::Vec3(200.0f, 0.0f, 0.0f));
  Step(90);
  // The move of 200 m is far beyond the 18 m that Over accepts, so flakes near the old place
  // cannot count here.
  const kx::Vec3 moved = SnowCentre();
  // `flakes` refers to the effect's live list, so it now holds the flakes of this later moment.
  // Some may still hang at the old place, hence a lower bound and not the full count.
  EXPECT_GT(Over(flakes, moved), 100);
}

TEST_F(MissionFlowTest, TheFinishMenuFreezesTheGameAndContinuePaysAndPlaysTheNextMission) {
  kx::StoredSettings::SetInt(keys::kCoins, 100);
  LevelsOyun& levels = Play(10, 8);
  EXPECT_TRUE(levels.music->ActiveSelf());
  EXPECT_TRUE(levels.music->GetComponent<kx::AudioSource>()->IsPlaying());
  EXPECT_EQ(TestScene().Find("FinishMenu"), nullptr) << "hidden until the mission is done";
  KillAll();
  // The menu opens about three seconds after the last soldier is gone; the extra frames are slack.
  Step(3 * 60 + 5);
  ASSERT_NE(TestScene().Find("FinishMenu"), nullptr);
  // Time is not stopped as soon as the menu opens; within about four more seconds the scale has to
  // be 0.
  Step(4 * 60 + 2);
  EXPECT_EQ(kx::Time::TimeScale(), 0.0f);
  Click("Continue");
  Click("Continue");  // a second press before the scene goes pays nothing more
  EXPECT_EQ(kx::Time::TimeScale(), 1.0f);
  EXPECT_EQ(kx::StoredSettings::GetInt(keys::kLevelsNew), 11);
  EXPECT_EQ(kx::StoredSettings::GetInt(keys::kLevelSec), 9);
  // 100 from the start plus 400 for the mission. Paying for both clicks would give 900.
  EXPECT_EQ(kx::StoredSettings::GetInt(keys::kCoins), 500);
  ASSERT_NE(TestScene().Find("Loading"), nullptr);
  Step(2);
  // Looked up afresh, since `levels` belonged to the scene that has been replaced.
  EXPECT_EQ(Levels().CurrentMission(), 9);
  EXPECT_EQ(Levels().levelBelirt->Text(), "Mission 9");
}

TEST_F(MissionFlowTest, AFinishZoneOpensTheMenuWhenThePlayerWalksInAndMenuGoesHome) {
  Play(10, 3);
  KillAll();
  Step(3 * 60 + 5);
  EXPECT_EQ(TestScene().Find("FinishMenu"), nullptr) << "the zone waits for the player";
  // One metre short of the zone's centre, which puts the player inside it.
  Player().SetPosition(Korvex::Mission(3)->start + kx::Vec3(0.0f, 0.0f, 19.0f));
  Step(3);
  ASSERT_NE(TestScene().Find("FinishMenu"), nullptr);
  // Cleared so that the list compared below holds the errors of this click alone.
  kx::Log::Clear();
  Click("Menu");
  EXPECT_EQ(kx::Log::Errors(), std::vector<std::string>{"Scenes: no scene named \"Menu\" is registered."});
  Step(2);
  // The refused load leaves the play scene running, and its Menu button has to work again once the
  // scene is registered.
  EXPECT_EQ(kx::Scenes::ActiveName(), "Military");
  TestEngine().RegisterScene("Menu", 2, [](kx::Scene& s) { s.CreateObject("MenuRoot"); });
  Click("Menu");
  Step(1);
  EXPECT_EQ(kx::Scenes::ActiveName(), "Menu");
}

}  // namespace
