/*
 * Checks the desktop input controller in the full play scene, with keys and mouse injected and
 * single frames stepped. Each frame the controller turns raw input into values that the player
 * reads: levels such as brake and run, and one-shot requests that are cleared by reading them. It
 * also casts the aim ray and owns the reload prompt. Because the player is a reader too, a test
 * that wants to see a request itself either reads it before the next Step or keeps the player from
 * reading.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Screen.h"
#include "tests/game/PlaySceneFixture.h"

namespace Korvex::test {
namespace {

using K = kx::KeyCode;

class InputControllerTest : public PlaySceneTest {
 protected:
  void SetUp() override {
    Build();
    Step(1);
    // Drops what the scene logged while starting, so a test can count and index its own lines from
    // 0.
    kx::Log::Clear();
  }
};

TEST_F(InputControllerTest, AimRayFindsWhatIsUnderTheScreenCentre) {
  // A wall straight ahead of the camera.
  auto& wall = TestScene().CreateObject("Wall");
  wall.SetTag("Concrete");
  kx::Vec3 camPos = mainCamera->GetTransform().Position();
  kx::Vec3 ahead = mainCamera->GetTransform().Forward();
  wall.GetTransform().SetPosition(camPos + ahead * 20.0f);
  // Turned with the camera so the wall's face is square to the ray. Its near side is then half the
  // 0.5 m thickness closer: 20 - 0.25 = 19.75 m.
  wall.GetTransform().SetRotation(mainCamera->GetTransform().Rotation());
  wall.AddComponent<kx::BoxCollider>().SetSize(kx::Vec3(4.0f, 4.0f, 0.5f));
  Step(1);
  EXPECT_EQ(input->HitObjectTag(), "Concrete");
  EXPECT_EQ(input->HitObjectName(), "Wall");
  EXPECT_NEAR(glm::distance(input->PositionWhereToFire(), camPos + ahead * 19.75f), 0.0f, 0.05f);

  // The wall goes at the end of the frame; the frame after sees nothing under the centre.
  TestScene().Remove(wall);
  Step(2);
  // A fire position of zero stands for no hit; the tag and the name become empty along with it.
  EXPECT_EQ(input->PositionWhereToFire(), kx::Vec3(0.0f));
  EXPECT_EQ(input->HitObjectTag(), "");
  EXPECT_EQ(input->HitObjectName(), "");
}

TEST_F(InputControllerTest, HitObjectKeepsTheLastObjectHit) {
  auto& wall = TestScene().CreateObject("Wall");
  kx::Vec3 camPos = mainCamera->GetTransform().Position();
  wall.GetTransform().SetPosition(camPos + mainCamera->GetTransform().Forward() * 10.0f);
  wall.AddComponent<kx::BoxCollider>().SetSize(kx::Vec3(4.0f, 4.0f, 0.5f));
  Step(1);
  ASSERT_EQ(input->HitOjbect(), &wall);
  // Moved away, not removed, so the remembered pointer still refers to a live object.
  wall.GetTransform().SetPosition(kx::Vec3(500.0f, 500.0f, 500.0f));
  Step(1);
  EXPECT_EQ(input->PositionWhereToFire(), kx::Vec3(0.0f));
  EXPECT_EQ(input->HitOjbect(), &wall);
}

// Reading a request clears it, so one key press cannot trigger the same action twice.
TEST_F(InputControllerTest, OneShotsAreTakenOnce) {
  input->_isJumpPressed = true;
  input->_isUsePressed = true;
  EXPECT_TRUE(input->JumpPressed());
  EXPECT_FALSE(input->JumpPressed());
  EXPECT_TRUE(input->IsUsePressed());
  EXPECT_FALSE(input->IsUsePressed());
}

TEST_F(InputControllerTest, RunNeedsTheSchemeToSupportIt) {
  input->_isRun = true;
  input->_runSupported = false;
  EXPECT_FALSE(input->IsRun());
  input->_runSupported = true;
  EXPECT_TRUE(input->IsRun());
}

TEST_F(InputControllerTest, ReloadWhileThePromptIsUpHidesItAndCancelsTheTimedHide) {
  auto& prompt = *input->_reloadUI;
  prompt.SetActive(false);
  input->ShowReloadUI();
  EXPECT_TRUE(prompt.ActiveSelf());
  Step(60);  // 1 s of the 2 s
  input->_isReloadPressed = true;
  // Read without a Step in between, so the player cannot take the request first. Reading it is
  // also what hides the prompt.
  EXPECT_TRUE(input->ReloadPressed());
  EXPECT_FALSE(prompt.ActiveSelf());
  EXPECT_FALSE(input->isUsedReloadUI);
  prompt.SetActive(true);  // shown again by hand: the old hide must not fire
  // The old hide was due 60 frames from here, so 90 frames are enough to catch it if it were still
  // pending.
  Step(90);
  EXPECT_TRUE(prompt.ActiveSelf());
  // A prompt left alone hides itself after 2 s of game time.
  input->ShowReloadUI();
  // Two seconds are 120 frames: still up after 119, hidden after 121.
  Step(119);
  EXPECT_TRUE(prompt.ActiveSelf());
  Step(2);
  EXPECT_FALSE(prompt.ActiveSelf());
}

TEST_F(InputControllerTest, DesktopTakesOnlyTheFirstRequestOfAFrame) {
  player->SetIsGameStopped(true);  // the player reads nothing: the requests stay raised
  Press(K::Alpha3);
  Press(K::Space);
  Step(1);
  EXPECT_TRUE(input->IsChangeWeaponPressed());
  // Weapon indices start at 0, so key 3 selects index 2. The digit used up the frame, and the jump
  // pressed with it is dropped.
  EXPECT_EQ(input->WeaponIndex, 2);
  EXPECT_FALSE(input->JumpPressed());

  Release(K::Alpha3);
  Release(K::Space);
  Press(K::Alpha5);
  Press(K::Alpha2);
  Step(1);
  EXPECT_EQ(input->WeaponIndex, 1) << "the lowest digit wins";
}

// Letting go has to count even in a car, so a throw begun on foot can still finish; a new one
// cannot begin there.
TEST_F(InputControllerTest, GrenadeReleaseCountsWhileDrivingButPressDoesNot) {
  player->SetIsDrivingCar(true);
  Press(K::G);
  Step(1);
  EXPECT_FALSE(input->IsGrenadeThrowingStart());
  Release(K::G);
  Step(1);
  EXPECT_TRUE(input->IsGrenadeThrow());
}

TEST_F(InputControllerTest, RunKeepsItsValueInAFrameWhereTheUseKeyGoesDown) {
  Press(K::LeftShift);
  Step(1);
  EXPECT_TRUE(input->_isRun);
  Release(K::LeftShift);
  Press(K::F);
  // F goes down in this frame and run is not polled, so the released shift goes unnoticed until
  // the next frame. F is still held then, but no longer newly pressed.
  Step(1);
  EXPECT_TRUE(input->_isRun) << "the use key took the frame";
  EXPECT_TRUE(input->IsUsePressed());
  Step(1);
  EXPECT_FALSE(input->_isRun);
}

// Unlike the one-shots, the brake stays true for as long as its key is held and falls with it.
// Once the player is dead, Escape no longer stops the game.
TEST_F(InputControllerTest, BrakeIsALevelAndTheStopKeyIsDeadWithThePlayer) {
  Press(K::B);
  Step(1);
  EXPECT_TRUE(input->IsBrakePressed());
  Release(K::B);
  Step(1);
  EXPECT_FALSE(input->IsBrakePressed());
  player->_isAlive = false;
  Tap(K::Escape);
  Step(1);
  EXPECT_FALSE(gameManager->IsGameStopped());
}

TEST_F(InputControllerTest, HelpLinesAndTheCarPrompt) {
  input->Initialize();
  auto lines = kx::Log::Lines();
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0].text, "DesktopInputController: Press Key: Space to jump.");
  EXPECT_EQ(lines[2].text, "DesktopInputController: Press Key: Escape to stop the game.");
  EXPECT_EQ(lines[6].text, "DesktopInputController: Press Key: F to use.");
  EXPECT_EQ(lines[7].text, "Press 1, 2, 3...9 to change weapons");
  kx::Log::Clear();
  input->_showInputInformation = false;
  input->Initialize();
  EXPECT_TRUE(kx::Log::Lines().empty());
}

TEST_F(InputControllerTest, MouseAndAxesFillTheModel) {
  Press(K::W);
  Mouse(10.0f, 0.0f);
  Step(10);
  EXPECT_GT(input->VerticalMovementVar(), 0.0f);
  EXPECT_FLOAT_EQ(input->VerticalCarMovementVar(), input->VerticalMovementVar());
  // The mouse is moved again just before the checked frame, because the rotation comes from that
  // frame's movement and not from a held state.
  Mouse(10.0f, 0.0f);
  Step(1);
  EXPECT_GT(input->HorizontalRotationVar(), 0.0f);
  Mouse(10.0f, 0.0f);
  _platform->Inject(kx::InputEvent::ButtonEvent(0, true));
  Step(1);
  // Proves that fire and rotation are really set, so the zeros below come from switching polling
  // off.
  ASSERT_TRUE(input->FirePressed());
  ASSERT_GT(input->HorizontalRotationVar(), 0.0f);
  input->SetCanUpdateVariables(false);
  Step(10);
  // Polling off lets go of what is held, though W and the button still are.
  EXPECT_FLOAT_EQ(input->VerticalMovementVar(), 0.0f);
  EXPECT_FLOAT_EQ(input->VerticalCarMovementVar(), 0.0f);
  EXPECT_FLOAT_EQ(input->HorizontalRotationVar(), 0.0f);
  EXPECT_FALSE(input->FirePressed());
}

TEST_F(InputControllerTest, AMouseMoveInThePausingFrameDoesNotTurnTheViewOverThePause) {
  Step(120);  // the view settles
  Mouse(40.0f, -15.0f);
  Tap(K::Escape);
  Step(1);
  ASSERT_TRUE(gameManager->IsGameStopped());
  // Taken after the frame that held both the mouse move and the pause, so any turn still carried
  // over would show up as a difference later.
  const float yaw = pivot->GetTransform().EulerAngles().y;
  const float pitch = pivot->GetTransform().EulerAngles().x;
  Step(120);
  Tap(K::Escape);
  Step(60);
  ASSERT_FALSE(gameManager->IsGameStopped());
  // DeltaAngle compares across the wrap, so 359.999 and 0.001 count as nearly equal.
  EXPECT_NEAR(kx::DeltaAngle(pivot->GetTransform().EulerAngles().y, yaw), 0.0f, 0.01f);
  EXPECT_NEAR(kx::DeltaAngle(pivot->GetTransform().EulerAngles().x, pitch), 0.0f, 0.01f);
}

}  // namespace
}  // namespace Korvex::test
