/*
 * Tests the third-person camera rig: look input turning the pivot, walls pulling the camera in, a
 * crouch lowering the pivot, and recoil. The fixture switches off the input model's own updates,
 * so the look values written by Look() stay as they are; tests that tap keys have to switch the
 * updates on again. Pivot moves are checked against a tenth of the remaining way per 1/60 s, then
 * for an exact end value. The last test builds the scene without a player.
 */
#include <algorithm>
#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "tests/game/PlaySceneFixture.h"

namespace Korvex::test {
namespace {

class TPSCameraTest : public PlaySceneTest {
 protected:
  void SetUp() override {
    Build();
    Step(2);
    input->SetCanUpdateVariables(false);  // the tests write the look input themselves
  }
  void Look(float horizontal, float vertical, int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      input->SetHorizontalRotationVar(horizontal);
      input->SetVerticalRotationVar(vertical);
      Step(1);
    }
    // With input updates off nothing else resets these values, so a later Step would keep turning
    // the view.
    input->SetHorizontalRotationVar(0.0f);
    input->SetVerticalRotationVar(0.0f);
  }
  float PivotYaw() const { return pivot->GetTransform().EulerAngles().y; }
};

TEST_F(TPSCameraTest, PitchStopsAtItsLimitsAndLeavesThemAtOnce) {
  Look(0.0f, 20.0f, 5);
  EXPECT_FLOAT_EQ(camera->_newY, -30.0f) << "looking up stops at minAngle";
  // The 100 degrees asked for above were cut at the limit and the excess was not stored, so 5
  // degrees back give -25 at once.
  Look(0.0f, -5.0f);
  EXPECT_FLOAT_EQ(camera->_newY, -25.0f);
  Look(0.0f, -50.0f, 5);
  EXPECT_FLOAT_EQ(camera->_newY, 70.0f);
}

TEST_F(TPSCameraTest, YawIsNeverWrappedAndTheCharacterTurnsWithThePivot) {
  Look(100.0f, 0.0f, 10);
  EXPECT_FLOAT_EQ(camera->_newX, 1000.0f);
  Look(0.0f, 0.0f, 120);
  // 1000 degrees is the same heading as 280; DeltaAngle compares the two without the full turns.
  EXPECT_NEAR(kx::DeltaAngle(PivotYaw(), 1000.0f), 0.0f, 0.05f);
  EXPECT_NEAR(kx::DeltaAngle(playerObject->GetTransform().EulerAngles().y, PivotYaw()), 0.0f, 1e-3f);
}

TEST_F(TPSCameraTest, TheRigSitsOnThePlayer) {
  playerObject->GetTransform().SetPosition(kx::Vec3(3.0f, 0.0f, 4.0f));
  Step(1);
  EXPECT_NEAR(glm::distance(camera->GetTransform().Position(), kx::Vec3(3.0f, 0.0f, 4.0f)), 0.0f, 1e-4f);
}

TEST_F(TPSCameraTest, AWallPullsTheCameraInAndItGlidesBackOut) {
  kx::Vec3 pivotPos = pivot->GetTransform().Position();
  kx::Vec3 camPos = mainCamera->GetTransform().Position();
  kx::Vec3 dir = glm::normalize(camPos - pivotPos);
  auto& wall = TestScene().CreateObject("Wall");
  wall.GetTransform().SetPosition(pivotPos + dir * 1.5f);
  // Turns the thin side of the box along the line, so that its 0.2 thickness puts the near face at
  // 1.5 - 0.1 = 1.4.
  wall.GetTransform().SetRotation(kx::LookRotation(dir));
  wall.AddComponent<kx::BoxCollider>().SetSize(kx::Vec3(6.0f, 6.0f, 0.2f));
  // Pulling in has to be done within a single frame, whereas the way back out is given 30.
  Step(1);
  float d = glm::distance(mainCamera->GetTransform().Position(), pivotPos);
  // The sphere of radius 0.1 touches the wall's near face at 1.4 along the line.
  EXPECT_NEAR(d, 1.3f, 0.05f);
  TestScene().Remove(wall);
  Step(30);
  EXPECT_NEAR(glm::distance(mainCamera->GetTransform().LocalPosition(),
                            camera->_playerCameraSettings._camPositionOffset),
              0.0f, 1e-3f);
}

TEST_F(TPSCameraTest, APivotMoveOfHalfAUnitTakes59Frames) {
  kx::Vec3 target = camera->StartPivotPosition() - kx::Vec3(0.0f, 0.5f, 0.0f);
  camera->UpdatePivotLocalPosition(target);
  Step(58);
  float left = glm::distance(pivot->GetTransform().LocalPosition(), target);
  EXPECT_GT(left, 0.0f);
  // Covering a tenth of the remaining way per step first comes under 0.001 at 0.5 x 0.9^59, about
  // 0.000998; the next frame sets the target itself.
  EXPECT_LT(left, 0.001f);
  Step(1);
  EXPECT_EQ(pivot->GetTransform().LocalPosition(), target);
}

TEST_F(TPSCameraTest, CrouchingLowersThePivotByTheCameraOffset) {
  // Tap works through the key input, so the model has to update again.
  input->SetCanUpdateVariables(true);
  Tap(kx::KeyCode::C);
  Step(80);
  EXPECT_EQ(pivot->GetTransform().LocalPosition(),
            camera->StartPivotPosition() - player->_crouchSettings._cameraOffset);
}

TEST_F(TPSCameraTest, ACrouchLowersTheViewSmoothlyInTheSameTimeAtAnyFrameRate) {
  input->SetCanUpdateVariables(true);
  player->_crouchSettings._cameraOffset = kx::Vec3(0.0f, 0.4f, 0.0f);
  const kx::Vec3 standing = camera->StartPivotPosition();
  for (float fps : {30.0f, 60.0f, 144.0f}) {
    SCOPED_TRACE(testing::Message() << fps << " frames per second");
    const float dt = 1.0f / fps;
    Tap(kx::KeyCode::C);
    float last = pivot->GetTransform().LocalPosition().y;
    float biggestStep = 0.0f;
    for (int i = 0; i < static_cast<int>(fps / 2.0f); ++i) {
      Step(1, dt);
      const float y = pivot->GetTransform().LocalPosition().y;
      EXPECT_LE(y, last) << "it only goes down";
      biggestStep = std::max(biggestStep, last - y);
      last = y;
    }
    // Half a second is 30 tuned frames of a tenth of the way each.
    EXPECT_NEAR(standing.y - last, 0.4f * (1.0f - std::pow(0.9f, 30.0f)), 2e-3f);
    // The first step is the longest, as the way left is greatest then: about 0.076 at 30 frames a
    // second and 0.04 at 60.
    EXPECT_LT(biggestStep, 0.4f * (1.0f - std::pow(0.9f, 60.0f / fps)) + 1e-4f) << "no jump";
    EXPECT_EQ(pivot->GetTransform().LocalPosition().x, standing.x) << "straight down";
    Step(static_cast<int>(fps * 2.0f), dt);
    EXPECT_EQ(pivot->GetTransform().LocalPosition(), standing - player->_crouchSettings._cameraOffset);
    Tap(kx::KeyCode::C);
    // Standing fully again also gives the next rate the same starting point.
    Step(static_cast<int>(fps * 2.0f), dt);
    EXPECT_EQ(pivot->GetTransform().LocalPosition(), standing) << "standing up puts it back";
  }
}

TEST_F(TPSCameraTest, RecoilKicksTheViewUpAndRollsTheCameraBack) {
  float y = camera->_newY;
  camera->Recoil(0.1f, 0.3f, 0.1f, 3.0f);
  // Up is towards smaller values, so a kick of 0.1 to 0.3 lowers _newY.
  EXPECT_LE(camera->_newY, y - 0.1f);
  EXPECT_GE(camera->_newY, y - 0.3f);
  // The return starts at once: one step of frame time x 3 has already been taken.
  float roll = kx::WrapAngle180(mainCamera->GetTransform().LocalEulerAngles().z);
  EXPECT_NEAR(std::fabs(roll), 3.0f * (1.0f - 3.0f / 60.0f), 0.01f);
  // Losing a twentieth per frame would still leave a tiny roll after 300 frames; equality with
  // zero needs the return to set it at the end.
  Step(300);
  EXPECT_FLOAT_EQ(kx::WrapAngle180(mainCamera->GetTransform().LocalEulerAngles().z), 0.0f);

  camera->Recoil(0.0f, 0.0f, 0.0f, 0.0f);
  EXPECT_EQ(TestScene().RoutineCount(), 0u) << "no roll to undo: the routine ends at once";
}

TEST_F(TPSCameraTest, RollSignsSplitFortySixty) {
  int positive = 0;
  for (int i = 0; i < 2000; ++i) {
    camera->Recoil(0.0f, 0.0f, 0.0f, 2.0f);
    // The sign is read straight after the call, with no frame stepped, so the roll has had no time
    // to ease away.
    positive += kx::WrapAngle180(mainCamera->GetTransform().LocalEulerAngles().z) > 0.0f ? 1 : 0;
  }
  // The standard error for 2000 draws is about 0.011, so the margin of 0.04 is more than three
  // times what chance usually gives.
  EXPECT_NEAR(positive / 2000.0, 0.4, 0.04);
}

TEST_F(TPSCameraTest, AFrozenViewWhileThePlayerIsDead) {
  player->_isAlive = false;
  kx::Vec3 camPos = mainCamera->GetTransform().Position();
  Look(30.0f, 10.0f, 5);
  // Five frames of look input would have moved a live view; only the position is compared.
  EXPECT_EQ(mainCamera->GetTransform().Position(), camPos);
}

}  // namespace
}  // namespace Korvex::test

namespace Korvex::test {
namespace {

// Uses the base fixture, since the set-up of TPSCameraTest calls Build() at once, and withPlayer
// has to be cleared before that call.
TEST_F(PlaySceneTest, ACameraWithoutItsPartnersSaysSoOnceAndStaysStill) {
  withPlayer = false;
  Build();
  Step(30);
  int lines = 0;
  for (const auto& e : kx::Log::Errors()) {
    // rfind at position 0 tests for a prefix, so error lines from other components are not
    // counted.
    lines += e.rfind("TPSCamera", 0) == 0 ? 1 : 0;
  }
  EXPECT_EQ(lines, 1);
  EXPECT_TRUE(kx::Log::Contains("TPSCameraBehaviour: no playerBehaviour found in the game."));
}

}  // namespace
}  // namespace Korvex::test
