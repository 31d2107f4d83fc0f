#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/app/TimelineRun.h"

namespace {

// The grenades timeline through the real runner: mission 35, one grenade rolled in among the
// two guards by the headquarters' stairs, one lobbed onto the jeep parked to the north.
class GrenadeTimelineTest : public ::testing::Test {
 protected:
  static constexpr int kFrames = 900;

  static void SetUpTestSuite() {
    run = new kx::test::TimelineRun("grenades", kFrames, "--scene Military --mission 35");
    // Each grenade's flight, frame by frame, and the frame after it went off.
    bool live = false;
    for (int f = 1; f <= static_cast<int>(run->frames.size()); ++f) {
      const nlohmann::json& o = run->Objects(f);
      if (o.contains("Grenade/Grenade")) {
        if (!live) {
          flights.emplace_back();
        }
        flights.back().push_back(o["Grenade/Grenade"]["position"].get<std::vector<float>>());
        live = true;
      } else if (live) {
        blasts.push_back(f);
        live = false;
      }
    }
  }
  static void TearDownTestSuite() { delete run; }
  static bool Alive(int f, const std::string& soldier) {
    return run->Objects(f)[soldier + "/EnemyBehaviour"]["alive"].get<bool>();
  }
  static float CrateHeight(int f, const std::string& key) {
    return run->Objects(f)[key]["position"][1].get<float>();
  }

  static inline kx::test::TimelineRun* run = nullptr;
  static inline std::vector<std::vector<std::vector<float>>> flights;
  static inline std::vector<int> blasts;
};

TEST_F(GrenadeTimelineTest, TwoGrenadesAreThrownAndEachGoesOff) {
  ASSERT_EQ(run->status, 0);
  ASSERT_EQ(run->frames.size(), static_cast<size_t>(kFrames));
  ASSERT_EQ(blasts.size(), 2u);
  // Five seconds of fuse from the press, held in the hand for part of it.
  EXPECT_NEAR(blasts[0], 60 + 300, 3);
  EXPECT_NEAR(blasts[1], 450 + 300, 3);
}

TEST_F(GrenadeTimelineTest, TheFirstHopsOnItsWayAndKillsBothGuardsButNotTheThird) {
  ASSERT_EQ(blasts.size(), 2u);
  const auto& flight = flights[0];
  // Rolling on the ground its centre sits at the lowest height of the flight; once down there
  // it leaves the ground again at least once.
  float lowest = 1e9f;
  for (const auto& p : flight) {
    lowest = std::min(lowest, p[1]);
  }
  bool landed = false;
  float hop = 0.0f;
  for (const auto& p : flight) {
    landed = landed || p[1] < lowest + 0.03f;
    if (landed) {
      hop = std::max(hop, p[1] - lowest);
    }
  }
  EXPECT_GT(hop, 0.15f);
  for (const char* guard : {"M35Soldier1", "M35Soldier2"}) {
    EXPECT_TRUE(Alive(blasts[0] - 2, guard)) << guard;
    EXPECT_FALSE(Alive(blasts[0], guard)) << guard;
  }
  EXPECT_TRUE(Alive(kFrames, "M35Soldier3")) << "out of the radius";
}

TEST_F(GrenadeTimelineTest, TheBlastThrowsTheSupplyCratesUpAndAway) {
  ASSERT_EQ(blasts.size(), 2u);
  int thrown = 0;
  for (const char* crate :
       {"SupplyCrate/TracedBody", "SupplyCrate/TracedBody#2", "SupplyCrate/TracedBody#3"}) {
    const float before = CrateHeight(blasts[0] - 1, crate);
    float highest = before;
    for (int f = blasts[0]; f < blasts[0] + 120; ++f) {
      highest = std::max(highest, CrateHeight(f, crate));
    }
    thrown += highest - before > 1.0f ? 1 : 0;
    EXPECT_NEAR(CrateHeight(blasts[0] - 1, crate), CrateHeight(30, crate), 0.05f)
        << crate << " lay still before";
  }
  EXPECT_GE(thrown, 2);
}

TEST_F(GrenadeTimelineTest, TheSecondBlowsUpTheJeep) {
  ASSERT_EQ(blasts.size(), 2u);
  const nlohmann::json& before = run->Objects(blasts[1] - 2);
  const nlohmann::json& after = run->Objects(blasts[1]);
  EXPECT_FALSE(before["CampJeep/VehicleHP"]["exploded"].get<bool>());
  EXPECT_TRUE(after["CampJeep/VehicleHP"]["exploded"].get<bool>());
  EXPECT_FALSE(run->Objects(blasts[0])["CampJeep/VehicleHP"]["exploded"].get<bool>())
      << "the first is far from it";
  // The cars parked at the base, far away, are untouched.
  EXPECT_FALSE(after["Jeep/VehicleHP"]["exploded"].get<bool>());
  EXPECT_FALSE(after["Pickup/VehicleHP"]["exploded"].get<bool>());
}

}  // namespace
