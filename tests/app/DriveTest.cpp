/*
 * Checks recorded runs of the jeep being taken, driven, braked and left, by reading fields out of
 * each run's trace at chosen frames. Each test first asserts the exit status or the frame count,
 * because the later lookups go by frame number and need the full trace. The first suite plays one
 * timeline and shares it between its tests, while the pad, touch and stunt tests each play their
 * own. The frame numbers are tied to the input timelines, so moving an input there means moving
 * the frames here.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/app/TimelineRun.h"

namespace {

// The player takes the jeep in the yard, drives it a measured way, brakes and gets out,
// through the real runner.
class DriveTest : public ::testing::Test {
 protected:
  // The run is played once for the whole suite; the tests only read it, so their order does not
  // matter.
  static void SetUpTestSuite() { run = new kx::test::TimelineRun("drive", 760); }
  static void TearDownTestSuite() { delete run; }
  static const nlohmann::json& Jeep(int f) { return run->Objects(f)["Jeep/Vehicle"]; }
  static float JeepZ(int f) { return Jeep(f)["position"][2]; }
  static const nlohmann::json& Player(int f) { return run->Objects(f)["Player/PlayerBehaviour"]; }

  static inline kx::test::TimelineRun* run = nullptr;
};

TEST_F(DriveTest, FTakesTheJeepInReachAndPutsThePlayerInIt) {
  ASSERT_EQ(run->status, 0);
  ASSERT_EQ(run->frames.size(), 760u);
  EXPECT_FALSE(Jeep(340)["playerIn"].get<bool>());
  EXPECT_TRUE(Jeep(350)["playerIn"].get<bool>());
  EXPECT_TRUE(Jeep(350)["canBeDriven"].get<bool>());
  // The gun's key is in the trace only while the gun is out, so its presence is the check, not a
  // field's value.
  EXPECT_TRUE(run->Objects(340).contains("AssaultRifle/PlayerWeapon"));
  EXPECT_FALSE(run->Objects(350).contains("AssaultRifle/PlayerWeapon"))
      << "the gun is put away while driving";
  // Parked, it stood where it was left.
  EXPECT_NEAR(JeepZ(340), JeepZ(60), 0.05f);
}

TEST_F(DriveTest, WDrivesItAndBBrakesItToAStop) {
  // Asserted again in each test: a failed ASSERT ends only its own test, and the lookups below
  // would still run on a short trace.
  ASSERT_EQ(run->frames.size(), 760u);
  // Frames 360 to 540 are 180 frames, 3 s at 60 a second, so the bounds allow a mean speed of 3.3
  // to 10 m/s. The difference is signed: driving towards lower z fails too.
  const float driven = JeepZ(540) - JeepZ(360);
  EXPECT_GT(driven, 10.0f) << "3 s of throttle";
  EXPECT_LT(driven, 30.0f);
  EXPECT_GT(Jeep(530)["speed"].get<float>(), 4.0f);
  // The engine's note climbs with the speed and falls back as it stops.
  EXPECT_NEAR(Jeep(365)["enginePitch"].get<float>(), 1.0f, 0.05f);
  EXPECT_GT(Jeep(530)["enginePitch"].get<float>(), 1.2f);
  EXPECT_NEAR(Jeep(660)["enginePitch"].get<float>(), 1.0f, 0.02f);
  EXPECT_LT(Jeep(660)["speed"].get<float>(), 0.2f) << "braked to a stop";
  const float stopping = JeepZ(660) - JeepZ(540);
  // The lower bound rejects a car that halts on the spot instead of slowing down over some ground.
  EXPECT_GT(stopping, 0.5f);
  EXPECT_LT(stopping, 20.0f);
  // It stays on the level ground the whole way, at the height it stood parked.
  const float parked = Jeep(60)["position"][1].get<float>();
  EXPECT_NEAR(parked, 95.5f, 0.2f) << "its root is its centre of mass, above the wheels";
  // Each sample is held against the parked height and not the one before it, so a slow sink or
  // climb cannot add up unnoticed.
  for (int f = 360; f <= 660; f += 30) {
    EXPECT_NEAR(Jeep(f)["position"][1].get<float>(), parked, 0.15f) << "frame " << f;
  }
}

TEST_F(DriveTest, FAgainLeavesBesideTheCarOnTheGround) {
  ASSERT_EQ(run->frames.size(), 760u);
  EXPECT_FALSE(Jeep(705)["playerIn"].get<bool>());
  const auto& p = Player(760)["position"];
  const auto& j = Jeep(760)["position"];
  // Distance over the ground only: x and z, leaving out height because the two positions are
  // measured from different points of their bodies.
  const float apart =
      std::hypot(p[0].get<float>() - j[0].get<float>(), p[2].get<float>() - j[2].get<float>());
  EXPECT_GT(apart, 1.0f);
  EXPECT_LT(apart, 3.5f);
  EXPECT_TRUE(Player(760)["grounded"].get<bool>());
  EXPECT_TRUE(run->Objects(760).contains("AssaultRifle/PlayerWeapon")) << "the gun is back in his hands";
  EXPECT_NEAR(JeepZ(760), JeepZ(700), 0.1f) << "a car left behind stays put";
}

TEST(DrivePadTest, APadTakesTheSameJeepDrivesBrakesAndLeaves) {
  kx::test::TimelineRun run("drive-pad", 760);
  ASSERT_EQ(run.status, 0);
  ASSERT_EQ(run.frames.size(), 760u);
  // The written return type keeps this a reference into the trace; without it the lambda would
  // copy the object on each call.
  const auto& jeep = [&](int f) -> const nlohmann::json& { return run.Objects(f)["Jeep/Vehicle"]; };
  const auto z = [&](int f) { return jeep(f)["position"][2].get<float>(); };
  EXPECT_TRUE(jeep(350)["playerIn"].get<bool>()) << "d-pad up takes it";
  EXPECT_GT(z(540) - z(360), 10.0f) << "the right trigger drives it";
  EXPECT_LT(jeep(660)["speed"].get<float>(), 0.2f) << "B brakes it to a stop";
  EXPECT_FALSE(jeep(705)["playerIn"].get<bool>()) << "d-pad up leaves it";
  EXPECT_TRUE(run.Objects(760).contains("AssaultRifle/PlayerWeapon"));
}

TEST(DriveTouchTest, TheTouchDrivingSetTakesTheJeepDrivesBrakesAndLeaves) {
  kx::test::TimelineRun run("drive-touch", 780, "--touch");
  ASSERT_EQ(run.status, 0);
  ASSERT_EQ(run.frames.size(), 780u);
  const auto& jeep = [&](int f) -> const nlohmann::json& { return run.Objects(f)["Jeep/Vehicle"]; };
  // Every frame checked from here on is 20 later than its match in the pad test, such as 380 to
  // 560 for 360 to 540.
  const auto z = [&](int f) { return jeep(f)["position"][2].get<float>(); };
  EXPECT_FALSE(jeep(359)["playerIn"].get<bool>());
  EXPECT_TRUE(jeep(365)["playerIn"].get<bool>()) << "the prompt is a tap to get in";
  EXPECT_GT(z(560) - z(380), 10.0f) << "GAS drives it";
  EXPECT_LT(jeep(680)["speed"].get<float>(), 0.2f) << "BRAKE stops it";
  EXPECT_FALSE(jeep(725)["playerIn"].get<bool>()) << "EXIT leaves it";
}

// The same jeep in the yard and out of its east gate, driven as a player would.
class DriveStuntTest : public ::testing::Test {
 protected:
  // The run is passed in because each test of this suite plays a different timeline.
  static const nlohmann::json& Jeep(const kx::test::TimelineRun& run, int f) {
    return run.Objects(f)["Jeep/Vehicle"];
  }
  static float Y(const nlohmann::json& o) { return o["position"][1].get<float>(); }
};

TEST_F(DriveStuntTest, TheJeepClimbsTheLoadingDockRamp) {
  kx::test::TimelineRun run("drive-ramp", 900);
  ASSERT_EQ(run.status, 0);
  ASSERT_EQ(run.frames.size(), 900u);
  // Height while still on the yard's level; taking the difference cancels how far the root sits
  // above the wheels.
  const float level = Y(Jeep(run, 360));
  // Up the 1.2 m ramp and standing on the dock, on its wheels.
  EXPECT_NEAR(Y(Jeep(run, 899)) - level, 1.2f, 0.15f);
  EXPECT_LT(Jeep(run, 899)["position"][0].get<float>(), -3.9f) << "past the ramp's top edge";
  // The vertical part of the car's up vector is the cosine of its tilt: 1 when level, and 0.95 at
  // about 18 degrees.
  EXPECT_GT(Jeep(run, 899)["up"][1].get<float>(), 0.95f);
  EXPECT_TRUE(Jeep(run, 899)["playerIn"].get<bool>());
}

TEST_F(DriveStuntTest, TheKickerRollsTheJeepOntoItsSideAndThePlayerClimbsOut) {
  kx::test::TimelineRun run("drive-roll", 1100);
  ASSERT_EQ(run.status, 0);
  ASSERT_EQ(run.frames.size(), 1100u);
  EXPECT_GT(Jeep(run, 760)["speed"].get<float>(), 8.0f) << "at speed into the kicker";
  // 0.3 is a tilt of about 72 degrees, and a car on its roof gives a negative value, so both pass.
  EXPECT_LT(Jeep(run, 990)["up"][1].get<float>(), 0.3f) << "on its side or roof";
  EXPECT_LT(Jeep(run, 990)["speed"].get<float>(), 0.1f) << "and it stays there";
  EXPECT_FALSE(Jeep(run, 1099)["playerIn"].get<bool>());
  const auto& player = run.Objects(1099)["Player/PlayerBehaviour"];
  EXPECT_TRUE(player["grounded"].get<bool>()) << "out on the ground, not in the air or under it";
  EXPECT_NEAR(player["position"][1].get<float>(), 95.0f, 0.1f);
}

TEST_F(DriveStuntTest, ASoldierRunOverByTheJeepDies) {
  kx::test::TimelineRun run("drive-runover", 1100);
  ASSERT_EQ(run.status, 0);
  ASSERT_EQ(run.frames.size(), 1100u);
  const auto soldier = [&](int f) -> const nlohmann::json& {
    return run.Objects(f)["EastWallPatrol/EnemyBehaviour"];
  };
  // He must be alive where the search starts, or the loop would take frame 700 as the moment of
  // the hit.
  ASSERT_TRUE(soldier(700)["alive"].get<bool>());
  int died = 0;
  // Stops at the first frame he is dead, since the distance is only meaningful then: at 8 m/s the
  // car moves on 1.3 m in ten frames. If he lives, died stays 0 and the assert below ends the
  // test.
  for (int f = 700; f <= 1100 && died == 0; ++f) {
    if (!soldier(f)["alive"].get<bool>()) {
      died = f;
    }
  }
  ASSERT_GT(died, 0) << "the jeep runs him down";
  const auto& jeep = Jeep(run, died)["position"];
  const auto& at = soldier(died)["position"];
  const float apart =
      std::hypot(jeep[0].get<float>() - at[0].get<float>(), jeep[2].get<float>() - at[2].get<float>());
  EXPECT_LT(apart, 3.0f) << "killed by the car's touch, not from afar";
  EXPECT_GT(Jeep(run, died)["speed"].get<float>(), 8.0f) << "a rifle held out does not stop the car short";
}

}  // namespace
