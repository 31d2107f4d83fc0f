/*
 * Plays finger, mouse and pad timelines through the runner and checks what the trace says about
 * the input controller, the player and the gun. The fixture plays one 720-frame timeline for its
 * three tests, which read neighbouring spans of it: the joystick up to frame 330, the look area
 * from there to 359, the buttons after that. The later tests each start a run of their own, as
 * they need another timeline, other settings or no touch flag. Frames are numbered from 1, so the
 * last frame of a 100-frame run is 100.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/storage/StoredSettings.h"
#include "game/menu/StoredKeys.h"
#include "tests/app/TimelineRun.h"

namespace {

// The play scene with the touch controls (korvex-run --touch), driven by fingers on the
// screen: the joystick, the look area, the fire and grenade buttons.
class TouchTest : public ::testing::Test {
 protected:
  // The tests just read the finished trace, so one run serves them all and their order does not
  // matter.
  static void SetUpTestSuite() { run = new kx::test::TimelineRun("touch", 720, "--touch"); }
  static void TearDownTestSuite() { delete run; }
  static const nlohmann::json& Touch(int f) {
    return run->Objects(f)["InputController/MobileInputController"];
  }
  static const nlohmann::json& Player(int f) { return run->Objects(f)["Player/PlayerBehaviour"]; }
  static float Z(int f) { return Player(f)["position"][2]; }
  static float Yaw(int f) { return Player(f)["yaw"]; }

  static inline kx::test::TimelineRun* run = nullptr;
};

TEST_F(TouchTest, TheJoystickWalksAndPushedPastItsTopRuns) {
  ASSERT_EQ(run->status, 0);
  ASSERT_EQ(run->frames.size(), 720u);
  EXPECT_EQ(Touch(60)["move"][1], 1.0f);
  EXPECT_FALSE(Player(140)["running"].get<bool>());
  // The mean distance a frame over 80 frames. The limit of 0.01 below asks for more than 0.8 along
  // z in that span, and the running check reuses the figure.
  const float walk = (Z(140) - Z(60)) / 80.0f;
  EXPECT_GT(walk, 0.01f);
  EXPECT_TRUE(Player(200)["running"].get<bool>());
  EXPECT_GT((Z(255) - Z(200)) / 55.0f, 1.5f * walk) << "running covers more ground a frame than walking";
  EXPECT_EQ(Touch(299)["move"][1], 0.0f) << "the finger is lifted";
  EXPECT_NEAR(Z(299), Z(330), 0.05f);
}

TEST_F(TouchTest, ASteadyDragOnTheLookAreaTurnsTheViewEveryFrame) {
  ASSERT_EQ(run->frames.size(), 720u);
  // Still exactly equal here, so the turn measured from frame 301 on comes from the drag alone.
  EXPECT_EQ(Yaw(301), Yaw(299));
  // Checked frame by frame, because a drag that turned the view in jerks could still reach the
  // total asked for below.
  for (int f = 303; f <= 309; ++f) {
    EXPECT_GT(Touch(f)["turn"][0].get<float>(), 0.5f) << "frame " << f;
  }
  EXPECT_GT(Yaw(330) - Yaw(301), 5.0f);
  EXPECT_NEAR(Yaw(359), Yaw(330), 0.05f) << "a lifted finger turns nothing";
}

TEST_F(TouchTest, TheFireButtonFiresAndTheGrenadeButtonCountsDownAndHides) {
  ASSERT_EQ(run->frames.size(), 720u);
  const auto mag = [](int f) { return run->Objects(f)["AssaultRifle/PlayerWeapon"]["mag"].get<int>(); };
  EXPECT_TRUE(Touch(380)["fire"].get<bool>());
  EXPECT_LT(mag(421), mag(359));
  EXPECT_EQ(mag(479), mag(421)) << "nothing more once the finger is off";
  // Two throws, read before, between and after: 2, 1, 0. The button must stay while one grenade is
  // left and go with the last.
  EXPECT_EQ(Touch(479)["grenades"], 2);
  EXPECT_EQ(Touch(505)["grenades"], 1);
  EXPECT_TRUE(Touch(505)["grenadeButton"].get<bool>());
  EXPECT_EQ(Touch(665)["grenades"], 0);
  EXPECT_FALSE(Touch(665)["grenadeButton"].get<bool>());
}

TEST(TouchOfferTest, AFingerOnTheScreenWhilePlayingOnKeysOffersTheTouchControls) {
  // Started without the touch flag, so the scene begins with the desktop controller.
  kx::test::TimelineRun offer("touch-offer", 100);
  ASSERT_EQ(offer.status, 0);
  ASSERT_EQ(offer.frames.size(), 100u);
  EXPECT_TRUE(offer.Objects(79).contains("InputController/DesktopInputController"));
  EXPECT_TRUE(offer.Objects(100).contains("InputController/MobileInputController"))
      << "taking the offer builds the scene again with the touch controls";
}

TEST(TouchScopeTest, TheLookAreaTurnsSlowerInTheScope) {
  kx::test::TimelineRun run("touch-scope", 80, "--touch", [](const std::filesystem::path& data) {
    // The gun choice has to be in the settings file before the game reads it; the check at frame 5
    // proves that it was.
    kx::SettingsStore(data / "settings.db").SetInt(Korvex::StoredKeys::kWeaponIndex, 8);
  });
  ASSERT_EQ(run.status, 0);
  ASSERT_EQ(run.frames.size(), 80u);
  ASSERT_TRUE(run.Objects(5).contains("SniperRifle/PlayerWeapon")) << "the stored gun is in his hands";
  const auto yaw = [&](int f) { return run.Objects(f)["Player/PlayerBehaviour"]["yaw"].get<float>(); };
  const auto factor = [&](int f) { return run.Objects(f)["LookArea/Touchpad"]["sensitivity"].get<float>(); };
  EXPECT_EQ(factor(19), 30.0f) << "the saved default";
  EXPECT_EQ(factor(45), 14.0f) << "the saved scope factor, after the scope button";
  const auto picture = [&](int f) {
    return run.Objects(f)["ScopeCanvas/ScopeReticle"]["reticle"].get<bool>();
  };
  EXPECT_FALSE(picture(19));
  EXPECT_TRUE(picture(45)) << "the scope button brings up the rifle's scope picture";
  // Both spans are 20 frames long, so their ratio compares turning speeds. With factors 30 and 14
  // it should be about 0.47: a free turn of 30 degrees goes with a scoped one of 14.
  const float free = yaw(39) - yaw(19);
  const float scoped = yaw(79) - yaw(59);
  EXPECT_GT(free, 1.0f);
  EXPECT_NEAR(scoped / free, 14.0f / 30.0f, 0.1f);
}

TEST(TouchMouseTest, TheMouseStandsInForAFingerOnADesktop) {
  kx::test::TimelineRun run("touch-mouse", 140, "--touch");
  ASSERT_EQ(run.status, 0);
  ASSERT_EQ(run.frames.size(), 140u);
  // The written return type matters: with a plain lambda the JSON would be copied on every call.
  const auto& touch = [&](int f) -> const nlohmann::json& {
    return run.Objects(f)["InputController/MobileInputController"];
  };
  EXPECT_EQ(touch(30)["move"][1], 1.0f) << "held on the joystick";
  EXPECT_EQ(touch(85)["move"][1], 0.0f);
  EXPECT_TRUE(touch(100)["fire"].get<bool>());
  EXPECT_LT(run.Objects(125)["AssaultRifle/PlayerWeapon"]["mag"].get<int>(), 30);
}

TEST(TouchPadTest, APadPairedWithThePhoneTakesTheTouchControlsOffTheScreenAndPlays) {
  kx::test::TimelineRun run("touch-pad", 280, "--touch");
  ASSERT_EQ(run.status, 0);
  ASSERT_EQ(run.frames.size(), 280u);
  const auto shown = [&](int f) {
    return run.Objects(f)["InputController/HiddenWhileAPadIsUsed"]["shown"].get<bool>();
  };
  const auto& player = [&](int f) -> const nlohmann::json& {
    return run.Objects(f)["Player/PlayerBehaviour"];
  };
  const auto mag = [&](int f) { return run.Objects(f)["AssaultRifle/PlayerWeapon"]["mag"].get<int>(); };
  // Frames on both sides of a change pin down when it happens: the controls go between 29 and 31
  // and come back between 259 and 263.
  EXPECT_TRUE(shown(29));
  EXPECT_FALSE(shown(31)) << "the pad is in use";
  EXPECT_GT(player(119)["position"][2].get<float>() - player(29)["position"][2].get<float>(), 1.0f);
  EXPECT_GT(player(169)["yaw"].get<float>() - player(125)["yaw"].get<float>(), 90.0f);
  EXPECT_LT(mag(231), mag(169));
  EXPECT_FALSE(shown(259));
  EXPECT_TRUE(shown(263)) << "a finger on the screen brings them back";
}

}  // namespace
