#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/math/Math.h"
#include "tests/app/TimelineRun.h"

namespace {

// The play scene driven by the pad timeline through the real runner: the right trigger fires
// the rifle, the left stick walks, the right stick turns the camera, Start pauses, A jumps.
class PadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { run = new kx::test::TimelineRun("pad", 700); }
  static void TearDownTestSuite() { delete run; }
  static const nlohmann::json& Player(int frame) { return run->Objects(frame)["Player/PlayerBehaviour"]; }
  static int Mag(int f) { return run->Objects(f)["AssaultRifle/PlayerWeapon"]["mag"]; }
  static float X(int f) { return Player(f)["position"][0]; }
  static float Y(int f) { return Player(f)["position"][1]; }
  static float Z(int f) { return Player(f)["position"][2]; }
  static float Yaw(int f) { return Player(f)["yaw"]; }

  static inline kx::test::TimelineRun* run = nullptr;
};

TEST_F(PadTest, TheRunnerPlaysAllFrames) {
  ASSERT_EQ(run->status, 0);
  ASSERT_EQ(run->frames.size(), 700u);
}

TEST_F(PadTest, TheRightTriggerFiresWhileItIsHeld) {
  ASSERT_EQ(run->frames.size(), 700u);
  EXPECT_EQ(Mag(29), 30);
  // 60 frames held at one round each 0.12 s.
  const int fired = Mag(29) - Mag(95);
  EXPECT_GE(fired, 6);
  EXPECT_LE(fired, 9);
  EXPECT_EQ(Mag(115), Mag(95)) << "nothing more once the trigger is let go";
}

TEST_F(PadTest, TheLeftStickWalksForward) {
  ASSERT_EQ(run->frames.size(), 700u);
  const float walk = (Z(240) - Z(120)) / 2.0f;  // metres a second
  EXPECT_NEAR(walk, 1.5f, 0.2f);
  EXPECT_NEAR(X(240), X(120), 0.05f) << "straight ahead";
}

TEST_F(PadTest, TheRightStickTurnsTheCameraAndThePlayerWalksWhereItLooks) {
  ASSERT_EQ(run->frames.size(), 700u);
  // 30 frames all the way over at 240 degrees a second; the rifle's kick adds a little.
  EXPECT_NEAR(kx::DeltaAngle(Yaw(259), Yaw(330)), 120.0f, 0.5f);
  EXPECT_FLOAT_EQ(Yaw(355), Yaw(330)) << "a stick resting a little off centre turns nothing";
  const float heading = std::atan2(X(480) - X(360), Z(480) - Z(360)) * 57.29578f;
  EXPECT_NEAR(std::fmod(heading + 360.0f, 360.0f), Yaw(355), 3.0f);
}

TEST_F(PadTest, StartPausesAndResumesAndAJumps) {
  ASSERT_EQ(run->frames.size(), 700u);
  EXPECT_DOUBLE_EQ(run->frames[524]["time"].get<double>(), run->frames[574]["time"].get<double>())
      << "game time stood still";
  EXPECT_GT(run->frames[590]["time"].get<double>(), run->frames[574]["time"].get<double>());
  float peak = Y(619);
  for (int f = 620; f < 700; ++f) {
    peak = std::max(peak, Y(f));
  }
  EXPECT_GT(peak - Y(619), 1.5f);
  EXPECT_NEAR(Y(699), Y(619), 0.05f) << "and lands";
}

}  // namespace
