#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/app/TimelineRun.h"

namespace {

// The encounter timeline through the real runner: the sniper on the bunker hears a burst,
// turns and shoots with his delay and falls to one round in the head; the west gate's patrol
// searches through the gate, strafes and shoots, and falls to the player's rounds; the woods'
// soldiers come and go with the player. Checked from the trace.
class EncounterTest : public ::testing::Test {
 protected:
  static constexpr int kFrames = 2930;
  static void SetUpTestSuite() { run = new kx::test::TimelineRun("encounter", kFrames); }
  static void TearDownTestSuite() { delete run; }
  static const nlohmann::json& Objects(int frame) { return run->Objects(frame); }
  static const nlohmann::json* Soldier(int frame, const std::string& name) {
    const auto& o = Objects(frame);
    auto it = o.find(name + "/EnemyBehaviour");
    return it == o.end() ? nullptr : &*it;
  }
  // The first frame from `from` on where the test holds, or 0.
  template <class F>
  static int FirstFrame(int from, F&& test) {
    for (int f = from; f <= kFrames; ++f) {
      if (test(f)) {
        return f;
      }
    }
    return 0;
  }
  static int Soldiers(int frame) {
    int n = 0;
    for (auto it = Objects(frame).begin(); it != Objects(frame).end(); ++it) {
      n += it.key().find("/EnemyBehaviour") != std::string::npos ? 1 : 0;
    }
    return n;
  }
  static float Hp(int f) { return Objects(f)["Player/PlayerHP"]["hp"]; }
  static int Dots(int f) { return Objects(f)["Radar/Radar"]["dots"]; }

  static inline kx::test::TimelineRun* run = nullptr;
};

TEST_F(EncounterTest, TheSniperHearsTheBurstShootsWithHisDelayAndFallsToOneRoundInTheHead) {
  ASSERT_EQ(run->status, 0);
  ASSERT_EQ(run->frames.size(), static_cast<size_t>(kFrames));
  EXPECT_EQ((*Soldier(1, "BunkerSniper"))["state"], "Patrol");
  const int heard = FirstFrame(1, [](int f) { return (*Soldier(f, "BunkerSniper"))["state"] == "Attack"; });
  ASSERT_GT(heard, 0);
  // Heard only when the gun spoke: the player makes noise then.
  EXPECT_EQ(Objects(heard)["Player/PlayerBehaviour"]["noise"], 30);
  const int firstShot = FirstFrame(heard, [](int f) { return (*Soldier(f, "BunkerSniper"))["shots"] > 0; });
  const int secondShot =
      FirstFrame(firstShot, [](int f) { return (*Soldier(f, "BunkerSniper"))["shots"] > 1; });
  ASSERT_GT(secondShot, 0);
  EXPECT_GE((secondShot - firstShot) / 60.0, 2.8 - 0.02) << "his rifle's rate";
  EXPECT_LT(Hp(secondShot + 30), 100.0f) << "and a round reaches the player";

  const int down =
      FirstFrame(secondShot, [](int f) { return !(*Soldier(f, "BunkerSniper"))["alive"].get<bool>(); });
  ASSERT_GT(down, 0);
  EXPECT_EQ((*Soldier(down - 1, "BunkerSniper"))["hp"], 100) << "one round, unhurt before it";
  EXPECT_LE((*Soldier(down, "BunkerSniper"))["hp"].get<float>(), 0.0f);
  EXPECT_EQ(Dots(down), Dots(down - 1) - 1) << "his dot goes at once";
  // His body stays 20 s, then goes.
  EXPECT_NE(Soldier(down + 1190, "BunkerSniper"), nullptr);
  EXPECT_EQ(Soldier(down + 1215, "BunkerSniper"), nullptr);
}

TEST_F(EncounterTest, TheGatePatrolSearchesThroughTheGateStrafesShootsAndFalls) {
  const int searching =
      FirstFrame(1, [](int f) { return (*Soldier(f, "WestGatePatrol"))["state"] == "Search"; });
  ASSERT_GT(searching, 0);
  EXPECT_GT((*Soldier(searching + 60, "WestGatePatrol"))["forward"].get<float>(), 0.5f) << "he walks";
  const int attack =
      FirstFrame(searching, [](int f) { return (*Soldier(f, "WestGatePatrol"))["state"] == "Attack"; });
  ASSERT_GT(attack, 0);
  // Side-steps while he shoots.
  const int strafe = FirstFrame(attack, [](int f) { return (*Soldier(f, "WestGatePatrol"))["strafe"] != 0; });
  EXPECT_GT(strafe, 0);
  EXPECT_LT(strafe, attack + 5);
  const int down =
      FirstFrame(attack, [](int f) { return !(*Soldier(f, "WestGatePatrol"))["alive"].get<bool>(); });
  ASSERT_GT(down, 0);
  EXPECT_GT((*Soldier(down, "WestGatePatrol"))["shots"].get<int>(), 0);
  EXPECT_GT(Hp(down), 0.0f) << "the player won the exchange";
}

TEST_F(EncounterTest, TheWoodsSoldiersComeWithThePlayerAndGoWhenHeLeaves) {
  auto generated = [](int f) {
    return Objects(f)["AreaSoldiers/StaticEnemyGenerator"]["generated"].get<int>();
  };
  const int in = FirstFrame(1, [&](int f) { return generated(f) == 1; });
  ASSERT_GT(in, 0);
  EXPECT_EQ(Soldiers(in + 1), Soldiers(in - 1) + 3);
  const int out = FirstFrame(in, [&](int f) { return generated(f) == 0; });
  ASSERT_GT(out, 0);
  EXPECT_EQ(Soldiers(out + 1), Soldiers(in - 1));
}

}  // namespace
