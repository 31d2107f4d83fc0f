/*
 * Drives the player with key presses and stepped frames, then checks height, capsule size,
 * animator flags, noise and log lines. Tests tap or hold keys through the fixture, step the scene
 * so that the input model and the player's update can act, and read the player's fields directly.
 * Jump and fall figures depend on the frame time, which is 1/60 s unless a test passes its own.
 * The log is emptied after the set-up, so it holds only what the test itself caused.
 */
#include <algorithm>

#include "engine/core/Time.h"
#include "engine/physics/CharacterCapsule.h"
#include "tests/game/PlaySceneFixture.h"

namespace Korvex::test {
namespace {

using K = kx::KeyCode;

// Stands in for the animation's root motion: after the player's update the animation moves
// the capsule every frame, by nothing while standing.
class RootMotionStandIn : public kx::Component {
 public:
  void OnLateUpdate() override { GetComponent<kx::CharacterCapsule>()->Move(kx::Vec3(0.0f)); }
};

class PlayerLocomotionTest : public PlaySceneTest {
 protected:
  void SetUp() override {
    Build();
    Step(2);
    kx::Log::Clear();
  }
  float Y() const { return playerObject->GetTransform().Position().y; }
};

TEST_F(PlayerLocomotionTest, StartsGroundedWithItsCapsuleMeasured) {
  EXPECT_TRUE(player->IsGrounded());
  EXPECT_FLOAT_EQ(player->_characterInitialHeight, 1.8f);
  EXPECT_EQ(player->_characterInitiaCenter, kx::Vec3(0.0f, 0.9f, 0.0f));
  EXPECT_FLOAT_EQ(player->_gravity, 50.0f) << "pressed down while grounded";
}

TEST_F(PlayerLocomotionTest, AJumpLiftsAboutTwoUnitsAndLands) {
  float start = Y();
  Tap(K::Space);
  float peak = start;
  for (int i = 0; i < 120; ++i) {
    Step(1);
    peak = std::max(peak, Y());
  }
  // The nominal height is 8 units a second for 0.25 s. The frame that takes the press adds 8/60,
  // so the peak is near 2.13, inside the margin.
  EXPECT_NEAR(peak - start, 2.0f, 0.25f);
  EXPECT_NEAR(Y(), start, 0.1f);
  EXPECT_TRUE(player->IsGrounded());
}

TEST_F(PlayerLocomotionTest, AJumpRisesAsHighAtAnyFrameRateAsAt60) {
  playerObject->AddComponent<RootMotionStandIn>();
  // JumpSpeed for JumpTime plus the frame that took the press, as at 60 frames a second.
  const float expected = 8.0f * (0.25f + 1.0f / 60.0f);
  for (float fps : {30.0f, 60.0f, 120.0f, 144.0f}) {
    SCOPED_TRACE(fps);
    const float dt = 1.0f / fps;
    // A full second of standing at the new frame time settles the player before the start height
    // is read.
    Step(static_cast<int>(fps), dt);
    ASSERT_TRUE(player->IsGrounded());
    const float start = Y();
    Tap(K::Space);
    float peak = start;
    for (int i = 0; i < static_cast<int>(fps * 2.0f); ++i) {
      Step(1, dt);
      peak = std::max(peak, Y());
    }
    EXPECT_NEAR(peak - start, expected, 0.03f);
    EXPECT_NEAR(Y(), start, 0.02f) << "landed";
  }
}

TEST_F(PlayerLocomotionTest, JumpRequestsInTheAirAreConsumedAndDoNothing) {
  Tap(K::Space);
  // Five frames are about 0.083 s, well inside the 0.25 s rise, so the second press comes while
  // the jump is still going up.
  Step(5);
  float y = Y();
  bool windowOpen = player->_jumpingTriggered;
  Tap(K::Space);
  Step(1);
  EXPECT_TRUE(windowOpen);
  EXPECT_FALSE(input->_isJumpPressed) << "consumed";
  EXPECT_GT(Y(), y) << "still the first jump rising";
}

TEST_F(PlayerLocomotionTest, CrouchAndStandRestoreTheExactCapsule) {
  Tap(K::C);
  Step(1);
  EXPECT_TRUE(player->_isCrouching);
  EXPECT_FLOAT_EQ(capsule->Height(), 1.2f);
  EXPECT_EQ(capsule->Center(), kx::Vec3(0.0f, 0.6f, 0.0f));
  EXPECT_TRUE(animator->GetBool("IsCrouch"));
  Tap(K::C);
  Step(1);
  EXPECT_FALSE(player->_isCrouching);
  // Compared exactly, unlike the crouched height: standing up must bring back the measured values,
  // or repeated crouches could let the capsule drift.
  EXPECT_EQ(capsule->Height(), player->_characterInitialHeight);
  EXPECT_EQ(capsule->Center(), player->_characterInitiaCenter);
}

TEST_F(PlayerLocomotionTest, AJumpWhileCrouchedStandsUpFirst) {
  Tap(K::C);
  Step(1);
  float y = Y();
  Tap(K::Space);
  Step(1);
  // The first press is spent on standing up and leaves the height alone; the second one starts the
  // jump.
  EXPECT_FALSE(player->_isCrouching);
  EXPECT_FALSE(player->_jumpingTriggered);
  EXPECT_NEAR(Y(), y, 1e-3f);
  Tap(K::Space);
  Step(1);
  EXPECT_TRUE(player->_jumpingTriggered);
}

TEST_F(PlayerLocomotionTest, RunningNeedsForwardInputAndNothingBlockingIt) {
  Press(K::LeftShift);
  Press(K::W);
  Step(3);
  EXPECT_TRUE(player->IsRunning());
  EXPECT_TRUE(animator->GetBool("IsRun"));
  EXPECT_GT(animator->GetFloat("Forward"), 0.0f);
  Release(K::W);
  Press(K::S);
  Step(30);
  EXPECT_FALSE(player->IsRunning()) << "never running backwards";
  Release(K::S);
  Press(K::W);
  Step(30);
  // Shift and W are still held, so the reload flag alone is what stops the run.
  player->_isReloading = true;
  Step(1);
  EXPECT_FALSE(player->IsRunning());
}

TEST_F(PlayerLocomotionTest, NoiseFollowsWhatTheCharacterDoes) {
  EXPECT_FLOAT_EQ(player->Noise(), 0.0f);
  Press(K::W);
  Step(5);
  EXPECT_FLOAT_EQ(player->Noise(), 5.0f);
  Tap(K::C);
  Step(1);
  EXPECT_FLOAT_EQ(player->Noise(), 3.0f);
  Tap(K::C);
  Release(K::W);
  Step(60);
  EXPECT_FLOAT_EQ(player->Noise(), 0.0f);
  Tap(K::Space);
  Step(1);
  EXPECT_FLOAT_EQ(player->Noise(), 7.0f);
  // The jump began one frame ago, yet the noise is 30 and not 37: driving replaces the jump's
  // level instead of adding to it.
  player->SetIsDrivingCar(true);
  Step(1);
  EXPECT_FLOAT_EQ(player->Noise(), 30.0f);
}

TEST_F(PlayerLocomotionTest, FallSpeedStartsAt1Point2AndGrowsLinearly) {
  playerObject->GetTransform().SetPosition(kx::Vec3(0.0f, 30.0f, 0.0f));
  Step(1);
  const float dt = 1.0f / 60.0f;
  EXPECT_NEAR(player->_gravity, 1.2f + 9.81f * dt, 1e-4f);
  Step(59);
  EXPECT_NEAR(player->_gravity, 1.2f + 9.81f * 60.0f * dt, 1e-3f);
  // The bound ends the loop even if the player never lands; the check after it would then fail.
  for (int i = 0; i < 400 && !player->IsGrounded(); ++i) {
    Step(1);
  }
  Step(1);
  EXPECT_FLOAT_EQ(player->_gravity, 50.0f) << "reset on landing";
}

TEST_F(PlayerLocomotionTest, ADeadPlayerConsumesNoInput) {
  player->_isAlive = false;
  Tap(K::Space);
  Step(1);
  // The press stays set because the player is what clears it; a living one has consumed it after
  // the same single frame.
  EXPECT_TRUE(input->_isJumpPressed);
}

TEST_F(PlayerLocomotionTest, AMissingSoundIsReported) {
  Tap(K::Space);
  Step(1);
  EXPECT_EQ(kx::Log::Errors(), (std::vector<std::string>{"PlayerBehaviour: Sound is not settuped."}));
}

TEST_F(PlayerLocomotionTest, WrongTagAndLayerAreReported) {
  kx::Log::Clear();
  auto& o = TestScene().CreateObject("Impostor");
  o.AddComponent<kx::CharacterCapsule>();
  o.AddComponent<kx::Animator>();
  // No frame is stepped here, so both lines have to be logged while the component is being added.
  o.AddComponent<PlayerBehaviour>();
  EXPECT_TRUE(kx::Log::Contains("PlayerBehaviour: Player has to be tagged as Player."));
  EXPECT_TRUE(kx::Log::Contains("PlayerBehaviour: Player has to be layered as Player."));
}

}  // namespace
}  // namespace Korvex::test
