/*
 * Plays a practice shooter against the player in both directions: its rounds wear the player down
 * until the game is over, and player rounds knock it down until it gets up again. The yard fixture
 * adds the shooter during the scene build, so it is already running when a test body starts. The
 * tests then step frames and compare shot counts, health and HUD state, with one group placing
 * further posts to check the crosshair and the missing-gun error.
 */
#include "content/military/PracticeShooter.h"
#include "content/weapons/PlayerRounds.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/PlatformService.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "game/flow/GameManager.h"
#include "game/input/InputController.h"
#include "game/player/PlayerAim.h"
#include "game/player/PlayerBehaviour.h"
#include "game/player/PlayerHP.h"
#include "game/player/PlayerHitMarker.h"
#include "tests/content/PlayYard.h"
#include "tests/support/TestEngine.h"

namespace {

// The play rig on a flat yard with one practice shooter 15 m ahead of the player.
class PracticeShooterTest : public content::test::PlayYardTest {
 protected:
  void BuildMore(kx::Scene& s) override {
    // The base SetUp calls this, so the shooter exists before the player's health is looked up. It
    // stands at z = 15 and is turned 180 degrees to face the player at the origin.
    shooter = &content::CreatePracticeShooter(s, kx::Vec3(0.0f, 0.0f, 15.0f), 180.0f);
  }
  void SetUp() override {
    PlayYardTest::SetUp();
    hp = player->GetComponent<Korvex::PlayerHP>();
  }
  content::PracticeShooter* shooter = nullptr;
  Korvex::PlayerHP* hp = nullptr;
};

TEST_F(PracticeShooterTest, ShootsThePlayerInSightUntilTheGameIsOver) {
  Step(30);
  EXPECT_EQ(shooter->Shots(), 1);
  // One hit takes 5 of the player's 100 points.
  EXPECT_FLOAT_EQ(hp->_hp, 95.0f);
  auto* markers = player->GetComponent<Korvex::PlayerHitMarker>()->_damageImgParent.Get();
  ASSERT_NE(markers, nullptr);
  EXPECT_EQ(markers->ChildCount(), 1u) << "a marker points at the shooter";
  // Capped at 3600 frames, one minute, so a player who survives fails the next check instead of
  // looping on.
  for (int i = 0; i < 60 * 60 && player->IsAlive(); ++i) {
    Step(1);
  }
  EXPECT_FALSE(player->IsAlive());
  EXPECT_LE(hp->_hp, 0.0f);
  // One more frame lets the flow controller react to the death before its panel is checked.
  Step(1);
  EXPECT_TRUE(gm->_gameOverObject->ActiveSelf());
  int shots = shooter->Shots();
  Step(300);
  EXPECT_EQ(shooter->Shots(), shots) << "nothing left to shoot at";
  EXPECT_TRUE(kx::Log::Errors().empty()) << kx::Log::Errors()[0];
}

TEST_F(PracticeShooterTest, AWallBetweenThemKeepsThePlayerSafe) {
  auto& wall = TestScene().CreateObject("Wall");
  // Centred at 1.5 m with a height of 3 m, the wall reaches from the ground to well above head
  // height, across the line between the two.
  wall.GetTransform().SetPosition(kx::Vec3(0.0f, 1.5f, 7.0f));
  wall.AddComponent<kx::BoxCollider>().SetSize(kx::Vec3(6.0f, 3.0f, 0.3f));
  // The round already fired at start-up stops at the wall; no more are fired.
  Step(600);
  EXPECT_EQ(shooter->Shots(), 1);
  EXPECT_FLOAT_EQ(hp->_hp, 100.0f);
}

TEST_F(PracticeShooterTest, TheCrosshairTurnsRedOverEitherOfItsZones) {
  auto* input = TestScene().FindWithTag("InputController")->GetComponent<Korvex::InputController>();
  auto* aim = TestScene().FindObjectOfType<Korvex::PlayerAim>();
  ASSERT_NE(aim, nullptr);
  // The view runs level at 1.6 m, 0.8 m right of the player: a post raised so that the
  // head, or the post below it, sits under the screen centre.
  struct Case {
    float lift;
    const char* zone;
  };
  // With no lift the view line at 1.6 m meets the head; raised by 0.7 m, the same line meets the
  // post 0.9 m above its foot.
  for (const Case& c : {Case{0.0f, "Head"}, Case{0.7f, "Post"}}) {
    SCOPED_TRACE(c.zone);
    auto& post = content::CreatePracticeShooter(TestScene(), kx::Vec3(0.8f, c.lift, 8.0f), 180.0f);
    Step(2);
    EXPECT_EQ(input->HitObjectName(), c.zone);
    EXPECT_TRUE(aim->_enemyAim->Object().ActiveSelf());
    EXPECT_FALSE(aim->_peacefulAim->Object().ActiveSelf());
    // Both cases use the same spot, so the first post has to go before the next is created. It
    // also shows that the crosshair turns peaceful again.
    TestScene().Remove(post.Object());
    Step(2);
    EXPECT_FALSE(aim->_enemyAim->Object().ActiveSelf());
    EXPECT_TRUE(aim->_peacefulAim->Object().ActiveSelf());
  }
}

TEST_F(PracticeShooterTest, AShooterWithoutAGunIsReportedAndOnlyStandsThere) {
  // Clearing the log first lets the whole list be compared: exactly one error is expected, not one
  // per frame.
  kx::Log::Clear();
  auto& post = content::CreatePracticeShooter(TestScene(), kx::Vec3(3.0f, 0.0f, 10.0f), 180.0f);
  post.weapon = nullptr;
  Step(300);
  EXPECT_EQ(kx::Log::Errors(), std::vector<std::string>{"PracticeShooter: PracticeShooter has no gun."});
  EXPECT_EQ(post.Shots(), 0);
}

// Player rounds from 10 m in front of it, flying straight at a height on its post.
void ShootAt(kx::Scene& s, float height, int rounds) {
  for (int i = 0; i < rounds; ++i) {
    // The rounds start at z = 5, 10 m short of the shooter. Index 3 is the assault rifle, the gun
    // the player starts with.
    s.Create(content::weapons::PlayerRound(3), kx::Vec3(0.0f, height, 5.0f),
             kx::LookRotation(kx::Vec3(0, 0, 1)));
  }
}

TEST_F(PracticeShooterTest, AHeadShotKnocksItDownUntilItStandsUpAgain) {
  shooter->downTime = 2.0f;
  ShootAt(TestScene(), 1.6f, 1);
  Step(10);
  ASSERT_TRUE(shooter->IsDown()) << "a rifle round on the head takes all 100 points";
  const int shots = shooter->Shots();
  // After these 70 frames in total the 2 s of down time, 120 frames, are not over; the 180 further
  // on leave time to rise.
  Step(60);
  EXPECT_EQ(shooter->Shots(), shots) << "a post that is down does not shoot";
  // An upright post has an up vector with y near 1; below 0.2 it leans more than 78 degrees.
  EXPECT_LT(shooter->GetTransform().Up().y, 0.2f);
  Step(180);
  EXPECT_FALSE(shooter->IsDown());
  EXPECT_FLOAT_EQ(shooter->Health(), 100.0f);
  EXPECT_GT(shooter->GetTransform().Up().y, 0.99f);
  EXPECT_TRUE(kx::Log::Errors().empty()) << kx::Log::Errors()[0];
}

TEST_F(PracticeShooterTest, ThePostTakesFourRounds) {
  ShootAt(TestScene(), 0.7f, 3);
  Step(10);
  EXPECT_FALSE(shooter->IsDown());
  // Each round on the post takes 25 points: three leave 100 - 75 = 25, and the fourth brings it to
  // zero.
  EXPECT_FLOAT_EQ(shooter->Health(), 25.0f);
  ShootAt(TestScene(), 0.7f, 1);
  Step(10);
  EXPECT_TRUE(shooter->IsDown());
}

}  // namespace
