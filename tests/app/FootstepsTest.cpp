#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/app/TimelineRun.h"

namespace {

// The footsteps timeline through the real runner: a run east from the grass west of the
// snow camp, over the helicopter pad and on into the snow, then standing still.
class FootstepsTest : public ::testing::Test {
 protected:
  static constexpr int kFrames = 480;
  struct Step {
    int frame;
    std::string surface;
    float x;
  };

  static void SetUpTestSuite() {
    run = new kx::test::TimelineRun("footsteps", kFrames, "--at 1314,99,2160,90");
    int seen = 0;
    for (int f = 1; f <= static_cast<int>(run->frames.size()); ++f) {
      const nlohmann::json& o = run->Objects(f);
      const int count = o["Player/FootstepSounds"]["steps"];
      if (count != seen) {
        steps.push_back(
            {f, o["Player/FootstepSounds"]["surface"], o["Player/PlayerBehaviour"]["position"][0]});
        seen = count;
      }
    }
  }
  static void TearDownTestSuite() { delete run; }

  static inline kx::test::TimelineRun* run = nullptr;
  static inline std::vector<Step> steps;
};

TEST_F(FootstepsTest, GrassThenThePadsConcreteThenSnow) {
  ASSERT_EQ(run->status, 0);
  ASSERT_EQ(run->frames.size(), static_cast<size_t>(kFrames));
  std::vector<std::string> order;
  std::vector<int> counts;
  for (const Step& s : steps) {
    if (order.empty() || order.back() != s.surface) {
      order.push_back(s.surface);
      counts.push_back(0);
    }
    ++counts.back();
    // The pad runs from x = 1324 to 1331.5: concrete is heard only on it.
    if (s.surface == "Concrete") {
      EXPECT_GT(s.x, 1323.5f) << "frame " << s.frame;
      EXPECT_LT(s.x, 1332.0f) << "frame " << s.frame;
    }
  }
  ASSERT_EQ(order, (std::vector<std::string>{"Grass", "Concrete", "Snow"}));
  for (int c : counts) {
    EXPECT_GE(c, 3) << "every stretch is several strides long";
  }
}

TEST_F(FootstepsTest, StepsFollowTheRunningStrideAndStopWithThePlayer) {
  ASSERT_GE(steps.size(), 10u);
  for (size_t i = 1; i < steps.size(); ++i) {
    const int gap = steps[i].frame - steps[i - 1].frame;
    // Never inside the 0.15 s lockout, even where the clips blend as the run stops.
    EXPECT_GE(gap, 9) << "frame " << steps[i].frame;
    // Over level ground at a steady run: two contacts a 0.7 s cycle. A doubled event or a
    // skipped foot shows here (the drop off the pad's far edge is airborne, so not counted).
    if (steps[i - 1].frame > 30 && steps[i].frame < 280) {
      EXPECT_GE(gap, 18) << "frame " << steps[i].frame;
      EXPECT_LE(gap, 24) << "frame " << steps[i].frame;
    }
  }
  // The keys go up at frame 400: a stride or two to stop, then silence.
  EXPECT_LT(steps.back().frame, 440);
}

}  // namespace
