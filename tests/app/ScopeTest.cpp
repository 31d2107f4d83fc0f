/*
 * Plays scope timelines through the runner and checks the traced camera, reticle, rifle and body
 * values at fixed frames. The sniper tests share one 520-frame run, made once for the suite and
 * only read afterwards, while the marksman rifle gets a run of its own. The frame numbers are tied
 * to the timeline files: moving an input there means moving the expectations here. Frames count
 * from 1.
 */
#include <algorithm>
#include <cmath>

#include "tests/app/TimelineRun.h"

namespace {

// The sniper rifle's scope played through the runner: content/timelines/scope.txt.
class ScopeTimelineTest : public ::testing::Test {
 protected:
  // The runner is started once for the whole suite; the tests that read frames first assert the
  // frame count, because Objects throws for a frame the trace lacks.
  static void SetUpTestSuite() { run = new kx::test::TimelineRun("scope", 520); }
  static void TearDownTestSuite() {
    delete run;
    run = nullptr;
  }
  // The object must be in that frame: the JSON is const here, and nlohmann's const operator[] does
  // not insert a missing key but requires it to exist.
  static const nlohmann::json& Of(int f, const char* object) { return run->Objects(f)[object]; }
  static float Fov(int f) { return Of(f, "CameraRig/TPSCamera")["fieldOfView"].get<float>(); }
  static bool Reticle(int f) { return Of(f, "ScopeCanvas/ScopeReticle")["reticle"].get<bool>(); }
  static float ReticleX(int f) { return Of(f, "ScopeCanvas/ScopeReticle")["reticleOffset"][0].get<float>(); }
  static float ReticleY(int f) { return Of(f, "ScopeCanvas/ScopeReticle")["reticleOffset"][1].get<float>(); }
  static float Kick(int f) { return Of(f, "SniperRifle/PlayerWeapon")["kick"].get<float>(); }
  static float PivotHeight(int f) { return Of(f, "CameraRig/TPSCamera")["pivotHeight"].get<float>(); }

  // Static because each test gets a new fixture object while the run has to outlive them all.
  static kx::test::TimelineRun* run;
};

kx::test::TimelineRun* ScopeTimelineTest::run = nullptr;

TEST_F(ScopeTimelineTest, TheRunPlaysWithTheSniperRifle) {
  ASSERT_EQ(run->status, 0);
  ASSERT_EQ(run->frames.size(), 520u);
  EXPECT_TRUE(run->Objects(50).contains("SniperRifle/PlayerWeapon"));
}

TEST_F(ScopeTimelineTest, TheScopeZoomsShowsTheRigAndItsPictureAndHidesTheBody) {
  ASSERT_EQ(run->frames.size(), 520u);
  EXPECT_FALSE(Reticle(59)) << "no scope picture before the scope";
  EXPECT_TRUE(Of(59, "Player/PlayerBehaviour")["bodyShown"].get<bool>());
  // Zooming in is a snap: the full 18 is due in the very frame the reticle appears, unlike the
  // eased way out checked below.
  EXPECT_FLOAT_EQ(Fov(60), 18.0f) << "the rifle's scope, in the frame of the press";
  EXPECT_TRUE(Reticle(60));
  EXPECT_TRUE(Of(90, "SniperRifle/PlayerWeapon")["onHands"].get<bool>());
  EXPECT_FALSE(Of(90, "Player/PlayerBehaviour")["bodyShown"].get<bool>());

  EXPECT_FALSE(Reticle(300)) << "let go: the picture goes with the scope";
  EXPECT_FALSE(Of(300, "SniperRifle/PlayerWeapon")["onHands"].get<bool>());
  EXPECT_TRUE(Of(300, "Player/PlayerBehaviour")["bodyShown"].get<bool>());
  EXPECT_GT(Fov(301), Fov(300));
  // Frame 339 is the last before the crouch test's descent begins, so the easing has to be over by
  // then.
  EXPECT_NEAR(Fov(339), 62.0f, 0.01f) << "eased back to the normal field of view";
}

TEST_F(ScopeTimelineTest, AShotKicksTheRigAndItSwingsBack) {
  ASSERT_EQ(run->frames.size(), 520u);
  EXPECT_EQ(Kick(119), 0.0f);
  EXPECT_LT(Kick(120), -2.0f) << "the muzzle tips up";
  EXPECT_GT(ReticleY(120), 100.0f) << "the picture goes up with the gun";
  // Kick is negative with the muzzle up, so swinging back means it climbs towards 0. Each frame
  // must be no lower than the one before, which rules out a second dip, and by frame 200 it must
  // be exactly 0.
  float last = Kick(120);
  for (int f = 121; f < 180; ++f) {
    EXPECT_GE(Kick(f), last) << "frame " << f;
    last = Kick(f);
  }
  EXPECT_EQ(Kick(200), 0.0f);
  EXPECT_LT(std::fabs(ReticleY(200)), 1.0f);
}

TEST_F(ScopeTimelineTest, TurningTheViewSwaysThePictureAgainstTheTurnAndItSettles) {
  ASSERT_EQ(run->frames.size(), 520u);
  EXPECT_LT(std::fabs(ReticleX(219)), 1.0f);
  // Sampled in mid-turn; frames 219 and 299 are the rest positions on either side, where the
  // offset must be within 1 of centre.
  EXPECT_LT(ReticleX(232), -20.0f) << "looking right pushes the gun left";
  EXPECT_LT(std::fabs(ReticleX(299)), 1.0f) << "settled once the mouse rests";
}

TEST_F(ScopeTimelineTest, WalkingScopedBobsTheRigAndStandingStopsIt) {
  ASSERT_EQ(run->frames.size(), 520u);
  float most = 0.0f;
  // The largest size over 18 frames is taken, since the bob at a single frame may be close to zero
  // even while walking.
  for (int f = 252; f < 270; ++f) {
    most = std::max(most, std::fabs(Of(f, "ScopeRig/HeadBob")["bob"].get<float>()));
  }
  EXPECT_GT(most, 0.001f);
  EXPECT_EQ(Of(299, "ScopeRig/HeadBob")["bob"].get<float>(), 0.0f);
}

TEST_F(ScopeTimelineTest, CrouchingLowersTheViewSmoothlyAndStandingRaisesIt) {
  ASSERT_EQ(run->frames.size(), 520u);
  // The height just before the crouch is the baseline for both the drop and the return.
  const float standing = PivotHeight(339);
  float last = standing;
  for (int f = 340; f < 440; ++f) {
    const float h = PivotHeight(f);
    EXPECT_LE(h, last);
    // With each step under 0.045, the drop of 0.4 has to be spread over at least 9 frames; a snap
    // would fail at once. Equal heights pass, so the view may rest once it is down.
    EXPECT_LT(last - h, 0.045f) << "no jump, frame " << f;
    last = h;
  }
  EXPECT_NEAR(standing - last, 0.4f, 1e-3f);
  EXPECT_NEAR(PivotHeight(519), standing, 1e-3f);
}

// Wider means a field of view of 30 against the sniper rifle's 18. The run is a local, so its
// folder goes when the test ends.
TEST(MarksmanScopeTest, TheMarksmanRifleScopesWiderOnItsOwnRigAndPicture) {
  kx::test::TimelineRun run("scope-marksman", 130);
  ASSERT_EQ(run.status, 0);
  ASSERT_EQ(run.frames.size(), 130u);
  // The written return type keeps this a reference into the run's frames; a plain deduced one
  // would copy the object at each call.
  const auto& camera = [&](int f) -> const nlohmann::json& { return run.Objects(f)["CameraRig/TPSCamera"]; };
  const auto& gun = [&](int f) -> const nlohmann::json& {
    return run.Objects(f)["MarksmanRifle/PlayerWeapon"];
  };
  const auto picture = [&](int f) {
    return run.Objects(f)["ScopeCanvas/ScopeReticle"]["reticle"].get<bool>();
  };
  EXPECT_FALSE(picture(59));
  EXPECT_FLOAT_EQ(camera(90)["fieldOfView"].get<float>(), 30.0f);
  EXPECT_TRUE(gun(90)["onHands"].get<bool>());
  EXPECT_TRUE(picture(90));
  EXPECT_FALSE(picture(125));
  EXPECT_FALSE(gun(125)["onHands"].get<bool>());
}

}  // namespace
