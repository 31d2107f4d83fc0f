/*
 * These tests run the autoplay bot in a play scene and watch it through the same input the player
 * reads: mouse button, keys and stick. SetUp arms the player, the helpers add soldiers, walls and
 * finally the bot, and Step lets scene and bot act together. Results are read from the bot, the
 * gun, the camera and the player. The last part runs one test for each way a run can end and
 * checks that the bot reports it once and releases the controls.
 */
#include "game/bot/AutoplayBot.h"

#include <cmath>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/ObjectTemplate.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/platform/Input.h"
#include "game/enemies/EnemyBehaviour.h"
#include "game/player/PlayerHP.h"
#include "game/weapons/PlayerWeapon.h"
#include "tests/game/PlaySceneFixture.h"

namespace Korvex::test {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// The small play scene with a rifle in the player's hands, stand-in soldiers (a body to hit
// and the soldier's state, no behaviour of their own) and the bot made last, as the runner
// makes it.
class AutoplayBotTest : public PlaySceneTest {
 protected:
  void SetUp() override {
    Build();
    kx::Scene& s = TestScene();
    playerObject->AddComponent<PlayerHP>();
    auto& hand = s.CreateObject("Hand", &playerObject->GetTransform());
    hand.GetTransform().SetLocalPosition(kx::Vec3(0.3f, 1.4f, 0.2f));
    auto& g = s.CreateObject("Rifle", &hand.GetTransform());
    auto& muzzle = s.CreateObject("Muzzle", &g.GetTransform());
    muzzle.GetTransform().SetLocalPosition(kx::Vec3(0.0f, 0.0f, 0.6f));
    gun = &g.AddComponent<PlayerWeapon>();
    // The gun keeps plain pointers to the muzzle and to the bullet template. The template is a
    // member of the fixture, so it outlives the test body that fires the gun.
    gun->_bulletPosition = &muzzle.GetTransform();
    gun->_bulletPrefab = &bullet;
    player->_weaponSettings._allWeapons.push_back(&g);
    player->_weaponSettings._currentWeapon = &g;
    // The aim target is a child of the camera, 30 m ahead, so it swings with the view whenever the
    // bot turns.
    auto& aimTarget = s.CreateObject("AimTarget", &mainCamera->GetTransform());
    aimTarget.GetTransform().SetLocalPosition(kx::Vec3(0.0f, 0.0f, 30.0f));
    player->_ikSettings._lookAt = &aimTarget.GetTransform();
    // Called by hand once the gun and the aim target are in place, so that the player's set-up
    // runs with them present.
    player->OnCreate();
  }

  EnemyBehaviour& Soldier(const char* name, const kx::Vec3& at) {
    auto& o = TestScene().CreateObject(name);
    o.GetTransform().SetPosition(at);
    auto& body = o.AddComponent<kx::CapsuleCollider>();
    body.SetHeight(1.8f);
    body.SetRadius(0.35f);
    // Half the height of 1.8 m, which puts the feet of the capsule at the object's own position.
    body.SetCenter(kx::Vec3(0.0f, 0.9f, 0.0f));
    auto& e = o.AddComponent<EnemyBehaviour>();
    // Only the component is disabled. The object stays active, and the bot must still accept such
    // a soldier as a target.
    e.SetEnabled(false);
    return e;
  }
  kx::SceneObject& Wall(const kx::Vec3& at, const kx::Vec3& size) {
    auto& w = TestScene().CreateObject("Wall");
    w.GetTransform().SetPosition(at);
    w.AddComponent<kx::BoxCollider>().SetSize(size);
    return w;
  }
  AutoplayBot& MakeBot() {
    bot = &TestScene().CreateObject("Autoplay").AddComponent<AutoplayBot>();
    return *bot;
  }
  // Writes the soldier's state directly instead of dealing damage. The object and its collider
  // stay in the scene, so the bot has to go by the state.
  static void Kill(EnemyBehaviour& e) {
    e._isAlive = false;
    e._HP = 0.0f;
  }
  // Frames (up to max) until the left button is held, or -1.
  int FramesUntilFire(int max) {
    for (int f = 1; f <= max; ++f) {
      Step(1);
      // The button is read after the step, so fire in the very first frame returns 1.
      if (kx::Input::GetMouseButton(0)) {
        return f;
      }
    }
    return -1;
  }

  kx::ObjectTemplate bullet{"Bullet", [](kx::SceneObject& root) { root.SetTag("Bullet"); }};
  PlayerWeapon* gun = nullptr;
  AutoplayBot* bot = nullptr;
};

TEST_F(AutoplayBotTest, TargetsTheNearestLivingSoldierAndMovesOnWhenHeFalls) {
  // The distances are 6 m (dead), about 9.5 m (inactive), 15.5 m and 30 m. Failing to skip the
  // dead or the inactive soldier would therefore pick a different one than Near.
  Kill(Soldier("DeadNear", kx::Vec3(0.0f, 0.0f, 6.0f)));
  EnemyBehaviour& hidden = Soldier("InactiveNear", kx::Vec3(3.0f, 0.0f, 9.0f));
  hidden.Object().SetActive(false);
  EnemyBehaviour& near = Soldier("Near", kx::Vec3(-4.0f, 0.0f, 15.0f));
  EnemyBehaviour& far = Soldier("Far", kx::Vec3(0.0f, 0.0f, 30.0f));
  MakeBot();
  Step(2);
  EXPECT_EQ(bot->Target(), &near);

  Kill(near);
  Step(1);
  EXPECT_EQ(bot->Target(), &far) << "a soldier who falls is no target from the next frame";
  hidden.Object().SetActive(true);
  // The division is cut to whole frames, so two more are added to be past the refresh.
  Step(static_cast<int>(bot->_refreshSeconds / kDt) + 2);
  EXPECT_EQ(bot->Target(), &hidden) << "one who shows up is taken when the list is gathered again";
}

TEST_F(AutoplayBotTest, HoldsFireWhileAWallHidesTheSoldierAndFiresOnceHeIsInSight) {
  EnemyBehaviour& e = Soldier("Behind", kx::Vec3(0.0f, 0.0f, 14.0f));
  // The wall stands halfway to the soldier, from the ground up to 4 m and 3 m to either side, so
  // it covers him completely.
  kx::SceneObject& wall = Wall(kx::Vec3(0.0f, 2.0f, 7.0f), kx::Vec3(6.0f, 4.0f, 0.5f));
  MakeBot();
  // Standing still, so only the wall decides: no path and the stick at rest is not tested here.
  bot->_brain._settings.engageRange = 100.0f;
  EXPECT_EQ(FramesUntilFire(180), -1);
  EXPECT_EQ(bot->Target(), &e);
  EXPECT_EQ(gun->BulletsInMag(), 30);

  wall.SetActive(false);
  const int fired = FramesUntilFire(120);
  EXPECT_GT(fired, 0) << "the wall gone, he is shot at";
  Step(30);
  EXPECT_LT(gun->BulletsInMag(), 30);
  // Spent rounds are worked out from the magazine, so this comparison holds only while no reload
  // has refilled it.
  EXPECT_EQ(bot->Shots(), 30 - gun->BulletsInMag());
}

TEST_F(AutoplayBotTest, TurnsTheViewAtABoundedRateOntoASoldierBehind) {
  Soldier("Behind", kx::Vec3(0.0f, 0.0f, -12.0f));
  MakeBot();
  Step(1);
  const float bound = bot->_brain._settings.turnRate * kDt;
  // The starting angle is read after one frame, so whatever the bot turned in that frame is
  // missing from the sum.
  float last = camera->_newX;
  float turned = 0.0f;
  int frames = 0;
  while (!kx::Input::GetMouseButton(0) && frames < 240) {
    Step(1);
    ++frames;
    // The steps are summed with their sign: swinging to and fro cancels out, and either way round
    // is accepted at the end.
    const float step = camera->_newX - last;
    last = camera->_newX;
    ASSERT_LE(std::fabs(step), bound + 0.01f) << "frame " << frames;
    turned += step;
  }
  EXPECT_NEAR(std::fabs(turned), 180.0f, bot->_brain._settings.fireCone) << "half a turn, then fire";
  EXPECT_GE(frames, static_cast<int>(180.0f / bound)) << "no snap onto him";
}

TEST_F(AutoplayBotTest, ReloadsAnEmptyMagazineAndBacksOffMeanwhile) {
  Soldier("Ahead", kx::Vec3(0.0f, 0.0f, 12.0f));
  // Only the magazine is emptied. The reserve is left alone, since with that at zero too the bot
  // would look for another gun instead of reloading.
  gun->_bulletsInMag = 0;
  MakeBot();
  int frames = 0;
  while (!player->_isReloading && frames < 60) {
    Step(1);
    ++frames;
  }
  ASSERT_TRUE(player->_isReloading) << "the reload key reached the player";
  Step(2);
  EXPECT_LT(bot->LastIntent().move.y, -0.5f) << "stepping back from him";
  EXPECT_FALSE(kx::Input::GetMouseButton(0));
}

TEST_F(AutoplayBotTest, TakesALoadedGunWhenTheOneInHandIsDryAndFightsOnWithIt) {
  // The pistol hangs under the same hand as the rifle, found through the rifle's parent. It starts
  // inactive because the rifle is the gun in hand.
  auto& second =
      TestScene().CreateObject("Pistol", &gun->Object().GetTransform().Parent()->Object().GetTransform());
  auto& muzzle = TestScene().CreateObject("Muzzle", &second.GetTransform());
  muzzle.GetTransform().SetLocalPosition(kx::Vec3(0.0f, 0.0f, 0.6f));
  PlayerWeapon& pistol = second.AddComponent<PlayerWeapon>();
  pistol._bulletPosition = &muzzle.GetTransform();
  pistol._bulletPrefab = &bullet;
  second.SetActive(false);
  // The order of this list gives the index checked below: the rifle is 0, the pistol 1.
  player->_weaponSettings._allWeapons.push_back(&second);
  gun->_bulletsInMag = 0;
  gun->_bulletsAmount = 0;
  Soldier("Ahead", kx::Vec3(0.0f, 0.0f, 12.0f));
  MakeBot();
  Step(30);
  EXPECT_EQ(player->CurrentWeaponIndex(), 1) << "the digit key of the loaded gun reached the player";
  EXPECT_EQ(player->CurrentWeaponBehaviour(), &pistol);
  Step(60);
  EXPECT_LT(pistol.BulletsInMag(), 30) << "and it shoots with it";
  // The rifle was dry from the start, so all the bot's shots must have come out of the pistol.
  EXPECT_EQ(bot->Shots(), 30 - pistol.BulletsInMag());
}

TEST_F(AutoplayBotTest, WithNoSoldierLeftWalksToAShownGoalAndUsesAShownPrompt) {
  auto& goal = TestScene().CreateObject("FinishZone");
  goal.GetTransform().SetPosition(kx::Vec3(12.0f, 0.0f, 0.0f));
  goal.SetActive(false);
  auto& prompt = TestScene().CreateObject("BoardingPrompt");
  prompt.SetActive(false);
  MakeBot();
  bot->AddFinishMenu(TestScene().CreateObject("FinishMenu"));
  bot->AddGoal(goal);
  bot->AddUsePrompt(prompt);
  // The menu has to be hidden before the first frame, because a finish menu that shows ends the
  // run.
  TestScene().Find("FinishMenu")->SetActive(false);
  Step(60);
  EXPECT_FLOAT_EQ(input->VerticalMovementVar(), 0.0f) << "nowhere to go while the goal is hidden";

  goal.SetActive(true);
  Step(90);
  // It turned to the goal on its right (yaw 90) and pushes the stick forward.
  EXPECT_NEAR(kx::DeltaAngle(camera->_newX, 90.0f), 0.0f, 2.0f);
  EXPECT_GT(input->VerticalMovementVar(), 0.9f);
  EXPECT_NEAR(input->HorizontalMovementVar(), 0.0f, 0.1f);

  // The key is checked after every single frame, as one long step could miss a press that lasts
  // only one frame.
  int uses = 0;
  for (int f = 0; f < 60; ++f) {
    Step(1);
    uses += kx::Input::GetKeyDown(input->_useKeyCode) ? 1 : 0;
  }
  EXPECT_EQ(uses, 0) << "no use without a prompt";
  prompt.SetActive(true);
  for (int f = 0; f < 60; ++f) {
    Step(1);
    uses += kx::Input::GetKeyDown(input->_useKeyCode) ? 1 : 0;
  }
  EXPECT_GE(uses, 1) << "the prompt is answered with the use key";
  // With a finish menu registered, a scene without soldiers is not the end of the run.
  EXPECT_FALSE(bot->Done());
}

// How a run ends: the finish menu shows, the player falls, or (no finish menu in the scene)
// no soldier is left.
enum class Ending { FinishMenu, PlayerFalls, NoSoldierLeft };

class AutoplayBotEndTest : public AutoplayBotTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(AutoplayBotEndTest, EndsOnceAndLetsGoOfTheControls) {
  const Ending ending = GetParam();
  kx::SceneObject& menu = TestScene().CreateObject("FinishMenu");
  menu.SetActive(false);
  // One living soldier keeps the run open until the chosen ending is set off. Without him the case
  // with no finish menu could end by itself.
  EnemyBehaviour& e = Soldier("Far", kx::Vec3(0.0f, 0.0f, 80.0f));
  MakeBot();
  // In the third case the menu exists in the scene, but the bot is not told of it and must judge
  // by the soldiers alone.
  if (ending != Ending::NoSoldierLeft) {
    bot->AddFinishMenu(menu);
  }
  Step(30);
  ASSERT_FALSE(bot->Done());
  switch (ending) {
    case Ending::FinishMenu:
      menu.SetActive(true);
      break;
    case Ending::PlayerFalls:
      playerObject->GetComponent<PlayerHP>()->TakeDamage(1000.0f);
      break;
    case Ending::NoSoldierLeft:
      Kill(e);
      break;
  }
  Step(1);
  // Without a finish menu the bot waits a little, in case soldiers are still to come.
  EXPECT_EQ(bot->Done(), ending != Ending::NoSoldierLeft);
  Step(static_cast<int>(bot->_clearedSeconds / kDt) + 2);
  ASSERT_TRUE(bot->Done());
  const bool won = ending != Ending::PlayerFalls;
  EXPECT_EQ(bot->Won(), won);
  const std::string line = bot->Summary();
  // The whole line has to match. As health allows digits only, a fallen player must not be
  // reported with a negative value.
  EXPECT_TRUE(
      std::regex_match(line, std::regex(R"(autoplay: won=(0|1) seconds=\d+\.\d health=\d+ shots=\d+)")))
      << line;
  // Searching backwards from position 0 can match only at the start of the line, so this tests the
  // prefix.
  EXPECT_EQ(line.rfind(won ? "autoplay: won=1" : "autoplay: won=0", 0), 0u) << line;
  const double seconds = bot->Seconds();
  Step(30);
  EXPECT_EQ(bot->Seconds(), seconds) << "the clock stops at the end";
  EXPECT_FALSE(kx::Input::GetMouseButton(0));
  // The sum of the squares is zero only when both axes are at rest.
  EXPECT_FLOAT_EQ(kx::Input::GetPadStick(true).x * kx::Input::GetPadStick(true).x +
                      kx::Input::GetPadStick(true).y * kx::Input::GetPadStick(true).y,
                  0.0f)
      << "the stick let go";
}

// A new ending runs only if it is listed here, and it needs its own case in the switch above.
INSTANTIATE_TEST_SUITE_P(Endings, AutoplayBotEndTest,
                         ::testing::Values(Ending::FinishMenu, Ending::PlayerFalls, Ending::NoSoldierLeft));

}  // namespace
}  // namespace Korvex::test
