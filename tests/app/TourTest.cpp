/*
 * Plays one 900-frame timeline through the runner and checks the player's traced state at chosen
 * frames. Each test looks at its own stretch of the run, in the order walk and run, jump, crouch,
 * turn, pause, walk on, so changing the timing of the timeline means changing the frame numbers
 * here. Sixty frames make one second of game time.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/app/TimelineRun.h"

namespace {

// The play scene driven by the tour timeline through the real runner: walk, run, jump,
// crouch, turn, pause, walk on.
class TourTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { run = new kx::test::TimelineRun("tour", 900); }
  static void TearDownTestSuite() { delete run; }
  static const nlohmann::json& Player(int frame) { return run->Objects(frame)["Player/PlayerBehaviour"]; }
  static float X(int f) { return Player(f)["position"][0]; }
  static float Y(int f) { return Player(f)["position"][1]; }
  static float Z(int f) { return Player(f)["position"][2]; }

  static inline kx::test::TimelineRun* run = nullptr;
};

TEST_F(TourTest, TheRunnerPlaysAllFrames) {
  ASSERT_EQ(run->status, 0);
  ASSERT_EQ(run->frames.size(), 900u);
}

TEST_F(TourTest, WalksThenRunsForwardByRootMotion) {
  ASSERT_EQ(run->frames.size(), 900u);
  float walk = (Z(160) - Z(100)) / 1.0f;  // metres a second
  // This local hides the fixture's pointer of the same name; the position helpers still read the
  // shared run.
  float run = (Z(280) - Z(220)) / 1.0f;
  EXPECT_NEAR(walk, 1.5f, 0.2f);
  EXPECT_GT(run, 3.0f);
  EXPECT_TRUE(Player(250)["running"].get<bool>());
  EXPECT_NEAR(X(280), X(59), 0.05f) << "straight ahead";
}

TEST_F(TourTest, JumpsAboutTwoUnitsAndLands) {
  ASSERT_EQ(run->frames.size(), 900u);
  // Measured from the height at frame 319, so the level of the ground does not matter.
  float peak = Y(319);
  for (int f = 320; f < 400; ++f) {
    peak = std::max(peak, Y(f));
  }
  EXPECT_NEAR(peak - Y(319), 2.0f, 0.3f);
  EXPECT_NEAR(Y(399), Y(319), 0.05f);
  EXPECT_TRUE(Player(399)["grounded"].get<bool>());
}

TEST_F(TourTest, CrouchesWalksSlowerAndStandsUp) {
  ASSERT_EQ(run->frames.size(), 900u);
  EXPECT_TRUE(Player(450)["crouch"].get<bool>());
  EXPECT_TRUE(Player(450)["IsGrounded"].get<bool>()) << "crouched on flat ground is grounded";
  EXPECT_FLOAT_EQ(Player(470)["noise"].get<float>(), 3.0f);
  // At the walking speed of about 1.5 m/s, 40 frames would cover 1 m, so the upper limit below
  // keeps crouching slower than walking.
  float crouchWalk = Z(480) - Z(440);  // 40 frames
  EXPECT_GT(crouchWalk, 0.2f);
  EXPECT_LT(crouchWalk, 1.0f);
  EXPECT_FALSE(Player(510)["crouch"].get<bool>());
}

TEST_F(TourTest, TurnsWithTheMouseAndWalksWhereItFaces) {
  ASSERT_EQ(run->frames.size(), 900u);
  // 40 frames of 12 pixels at 0.1 a pixel and a sensitivity of 4.
  EXPECT_NEAR(Player(600)["yaw"].get<float>(), 192.0f, 0.5f);
  float dx = X(800) - X(700), dz = Z(800) - Z(700);
  // The x difference goes first because yaw 0 faces +z and grows towards +x. The result lies
  // between -180 and 180, so a heading of 192 comes out as -168 and is brought back by adding 360.
  float heading = std::atan2(dx, dz) * 57.29578f;
  EXPECT_NEAR(std::fmod(heading + 360.0f, 360.0f), 192.0f, 3.0f);
}

TEST_F(TourTest, APauseFreezesThePlayer) {
  ASSERT_EQ(run->frames.size(), 900u);
  EXPECT_FLOAT_EQ(X(622), X(679));
  EXPECT_FLOAT_EQ(Z(622), Z(679));
  // The vector counts from 0 and the position helpers from 1, so index 621 is frame 622.
  EXPECT_DOUBLE_EQ(run->frames[621]["time"].get<double>(), run->frames[678]["time"].get<double>())
      << "game time stood still";
}

}  // namespace
