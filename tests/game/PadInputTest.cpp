/*
 * Checks how gamepad input becomes the values and requests that the game reads from its input
 * controller. The first test calls the stick-shaping function with a table of numbers; the others
 * run the play scene, queue pad events through the platform service, step a frame and read the
 * desktop controller. An axis or button keeps its state until another event changes it, so
 * settings from earlier lines still count in later ones. Requests are one-shots that reading
 * clears.
 */
#include "game/input/PadInput.h"

#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "engine/ui/UiText.h"
#include "tests/game/PlaySceneFixture.h"

namespace Korvex::test {
namespace {

using B = kx::PadButton;
using A = kx::PadAxis;

// The cases fit a round dead zone: the stick's length is rescaled from the zone's edge to full
// travel, raised to the exponent and capped at 1, and the direction is kept. For (0.3, 0.4) with
// zone 0.2 the length is 0.5, (0.5 - 0.2) / 0.8 gives 0.375, and along (0.6, 0.8) that is (0.225,
// 0.3).
TEST(PadInputShapeTest, DeadZoneAndResponseCurve) {
  struct Case {
    kx::Vec2 stick;
    float deadZone;
    float exponent;
    kx::Vec2 shaped;
  };
  const Case cases[] = {
      {{0.0f, 0.0f}, 0.15f, 2.0f, {0.0f, 0.0f}},
      {{0.15f, 0.0f}, 0.15f, 2.0f, {0.0f, 0.0f}},    // on the edge of the zone
      {{0.1f, -0.1f}, 0.15f, 2.0f, {0.0f, 0.0f}},    // each axis alone would clear a cross-shaped zone
      {{0.575f, 0.0f}, 0.15f, 2.0f, {0.25f, 0.0f}},  // half the travel, squared
      {{0.0f, -0.575f}, 0.15f, 2.0f, {0.0f, -0.25f}},
      {{-1.0f, 0.0f}, 0.15f, 2.0f, {-1.0f, 0.0f}},
      {{0.6f, 0.8f}, 0.15f, 2.0f, {0.6f, 0.8f}},          // a full diagonal keeps its direction
      {{1.0f, 1.0f}, 0.15f, 2.0f, {0.70711f, 0.70711f}},  // a square pad's corner is no faster
      {{0.6f, 0.0f}, 0.2f, 1.0f, {0.5f, 0.0f}},           // linear past the zone
      {{0.3f, 0.4f}, 0.2f, 1.0f, {0.225f, 0.3f}},
  };
  for (const Case& c : cases) {
    const kx::Vec2 shaped = PadInput::Shape(c.stick, c.deadZone, c.exponent);
    EXPECT_NEAR(shaped.x, c.shaped.x, 1e-4f) << c.stick.x << ", " << c.stick.y;
    EXPECT_NEAR(shaped.y, c.shaped.y, 1e-4f) << c.stick.x << ", " << c.stick.y;
  }
}

class DesktopPadTest : public PlaySceneTest {
 protected:
  void SetUp() override {
    Build();
    Step(1);
    kx::Log::Clear();
  }
  void Axis(A axis, float v) { _platform->Inject(kx::InputEvent::PadAxisEvent(axis, v)); }
  void Button(B b, bool down) { _platform->Inject(kx::InputEvent::PadButtonEvent(b, down)); }
  // Takes every one-shot; returns the names of those that were raised.
  std::string TakeAll() {
    InputController& in = *input;
    // The braced list calls every getter, in order, before the loop looks at a result, so one call
    // clears all nine requests. Names come out in the table's order, not in the order of the
    // presses.
    const std::pair<const char*, bool> shots[] = {
        {"jump", in.JumpPressed()},
        {"crouch", in.IsCrouchPressed()},
        {"reload", in.ReloadPressed()},
        {"grenade", in.IsGrenadeThrowingStart()},
        {"throw", in.IsGrenadeThrow()},
        {"use", in.IsUsePressed()},
        {"scope", in.IsScopePressed()},
        {"gun", in.IsChangeWeaponPressed()},
        {"shoulder", in.IsShoulderSwapPressed()},
    };
    std::string raised;
    for (const auto& [name, was] : shots) {
      if (was) {
        raised += raised.empty() ? name : std::string(" ") + name;
      }
    }
    return raised;
  }
};

TEST_F(DesktopPadTest, SticksAndTriggersFillTheModelBesideTheKeysAndMouse) {
  Axis(A::LeftY, -1.0f);  // pushed away from the player
  Axis(A::RightX, 1.0f);
  Axis(A::RightTrigger, 0.8f);
  Step(1);
  // No ramp as keys have: the stick is already where the thumb is.
  EXPECT_FLOAT_EQ(input->VerticalMovementVar(), 1.0f);
  EXPECT_FLOAT_EQ(input->HorizontalMovementVar(), 0.0f);
  // 240 degrees a second at the default sensitivity, a sixtieth of it this frame.
  EXPECT_FLOAT_EQ(input->HorizontalRotationVar(), 4.0f);
  EXPECT_FLOAT_EQ(input->VerticalRotationVar(), 0.0f);
  EXPECT_TRUE(input->FirePressed());

  // Keys and the mouse still count, on top of the pad.
  Press(kx::KeyCode::W);
  // RightX is still at full from above, so the mouse adds to its 4 degrees: 5 * 0.1 * 4 gives 2,
  // and the sum is 6.
  Mouse(5.0f, 0.0f);
  Step(1);
  EXPECT_FLOAT_EQ(input->VerticalMovementVar(), 1.0f) << "never past full";
  EXPECT_FLOAT_EQ(input->HorizontalRotationVar(), 4.0f + 5.0f * 0.1f * 4.0f);
  Release(kx::KeyCode::W);
  Axis(A::LeftY, 0.0f);
  Axis(A::LeftX, 0.6f);
  Step(1);
  EXPECT_FLOAT_EQ(input->HorizontalMovementVar(), 0.5f);
  EXPECT_FLOAT_EQ(input->HorizontalCarMovementVar(), 0.5f);

  // Up on the stick looks up, as a mouse moved up does; the pad's own sensitivity slows
  // the stick, the mouse's leaves it alone.
  input->_mouseSensitivity = 2.0f;
  input->_padSensitivity = 0.5f;
  Axis(A::RightX, 0.0f);
  // 240 degrees a second times 0.5 over a sixtieth of a second is 2 degrees; if the mouse's 2.0
  // counted too, the result would be 4.
  Axis(A::RightY, -1.0f);
  Axis(A::RightTrigger, 0.3f);
  Step(1);
  EXPECT_FLOAT_EQ(input->VerticalRotationVar(), 2.0f);
  EXPECT_FALSE(input->FirePressed()) << "a trigger touched lightly does not fire";
  Axis(A::RightY, 0.1f);
  Step(1);
  EXPECT_FLOAT_EQ(input->VerticalRotationVar(), 0.0f) << "drift turns nothing";

  // In a car the triggers are throttle and reverse.
  Axis(A::LeftY, 0.0f);
  Axis(A::LeftX, 0.0f);
  Axis(A::RightTrigger, 1.0f);
  Step(30);
  EXPECT_FLOAT_EQ(input->VerticalCarMovementVar(), 1.0f);
  EXPECT_FLOAT_EQ(input->VerticalMovementVar(), 0.0f) << "triggers do not walk";
  Axis(A::RightTrigger, 0.0f);
  Axis(A::LeftTrigger, 1.0f);
  Step(1);
  EXPECT_FLOAT_EQ(input->VerticalCarMovementVar(), -1.0f);
}

TEST_F(DesktopPadTest, EachButtonRaisesTheRequestOfItsKey) {
  player->SetIsGameStopped(true);  // the player reads nothing: the requests stay raised
  struct Case {
    B button;
    bool down;
    const char* raised;
  };
  // The rows build on each other: a button without an up row stays down for the rest of the table,
  // and it must not raise its request again in later frames. Y raises one request going down and
  // another coming up.
  const Case cases[] = {
      {B::A, true, "jump"},     {B::A, false, ""},
      {B::B, true, "crouch"},   {B::X, true, "reload"},
      {B::Y, true, "grenade"},  {B::Y, false, "throw"},
      {B::DpadUp, true, "use"}, {B::RightStick, true, "shoulder"},
      {B::Back, true, ""},      {B::DpadDown, true, ""},
  };
  for (const Case& c : cases) {
    Button(c.button, c.down);
    Step(1);
    EXPECT_EQ(TakeAll(), c.raised) << kx::Input::PadButtonName(c.button) << (c.down ? " down" : " up");
  }
  // Held, the left stick runs.
  input->_runSupported = true;
  Button(B::LeftStick, true);
  Step(1);
  EXPECT_TRUE(input->IsRun());
  Button(B::LeftStick, false);
  Step(1);
  EXPECT_FALSE(input->IsRun());
}

TEST_F(DesktopPadTest, InACarBIsTheBrakeAndOnlyTheGrenadeReleaseCounts) {
  player->SetIsDrivingCar(true);
  // None of the three presses leaves a request behind in the car: B shows as a held brake state
  // instead of a crouch.
  Button(B::B, true);
  Button(B::Y, true);
  Button(B::A, true);
  Step(1);
  EXPECT_TRUE(input->IsBrakePressed());
  EXPECT_EQ(TakeAll(), "");
  Button(B::B, false);
  Button(B::Y, false);
  Step(1);
  EXPECT_FALSE(input->IsBrakePressed());
  EXPECT_EQ(TakeAll(), "throw");
}

TEST_F(DesktopPadTest, TheLeftTriggerHoldsTheScopeAsTheRightMouseButtonDoes) {
  player->SetIsGameStopped(true);
  Axis(A::LeftTrigger, 0.9f);
  Step(1);
  EXPECT_EQ(TakeAll(), "scope");
  Step(1);
  EXPECT_EQ(TakeAll(), "") << "held is one press";
  // The stopped player does not act on the scope request, so the test sets the flag itself.
  // Letting go of the trigger then raises the same request a second time.
  player->_isScoping = true;
  Axis(A::LeftTrigger, 0.2f);
  Step(1);
  EXPECT_EQ(TakeAll(), "scope") << "let go ends the scope";
  player->_isScoping = false;
  player->SetIsDrivingCar(true);
  Axis(A::LeftTrigger, 1.0f);
  Step(1);
  EXPECT_EQ(TakeAll(), "") << "no scope from the driver's seat";
}

TEST_F(DesktopPadTest, ShouldersAndTheDpadStepThroughTheGunsAndWrapAround) {
  player->SetIsGameStopped(true);
  auto& guns = player->WeaponSettings()._allWeapons;
  for (const char* name : {"Pistol", "Rifle", "Shotgun"}) {
    guns.push_back(&TestScene().CreateObject(name));
  }
  struct Case {
    int current;
    std::initializer_list<B> pressed;
    int requested;
  };
  const Case cases[] = {
      {0, {B::RightShoulder}, 1}, {2, {B::RightShoulder}, 0}, {0, {B::LeftShoulder}, 2},
      {1, {B::DpadLeft}, 0},      {1, {B::DpadRight}, 2},     {-1, {B::RightShoulder}, 1},
  };
  for (const Case& c : cases) {
    // The step from the current index wraps over three guns: 2 + 1 becomes 0 and 0 - 1 becomes 2.
    // From -1, which is no valid index, next asks for 1, as it does from 0.
    player->SetCurrentWeaponIndex(c.current);
    for (B b : c.pressed) {
      Button(b, true);
    }
    Step(1);
    EXPECT_EQ(TakeAll(), "gun") << c.current;
    EXPECT_EQ(input->WeaponIndex, c.requested) << c.current;
    // Released again, so that the next row's press is a new one rather than a button still held.
    for (B b : c.pressed) {
      Button(b, false);
    }
    Step(1);
  }
  // Next and previous at once cancel out; a digit key wins over the pad.
  Button(B::LeftShoulder, true);
  Button(B::RightShoulder, true);
  Step(1);
  EXPECT_EQ(TakeAll(), "");
  // The index is still -1 from the last row, so the D-pad alone would ask for 1; the key 3 asks
  // for index 2, which tells the two apart.
  Button(B::DpadRight, true);
  Press(kx::KeyCode::Alpha3);
  Step(1);
  EXPECT_EQ(TakeAll(), "gun");
  EXPECT_EQ(input->WeaponIndex, 2);
}

TEST_F(DesktopPadTest, StartPausesAndResumesButNotForTheDead) {
  Button(B::Start, true);
  Step(1);
  EXPECT_TRUE(gameManager->IsGameStopped());
  Button(B::Start, false);
  Step(1);
  Button(B::Start, true);
  Step(1);
  EXPECT_FALSE(gameManager->IsGameStopped()) << "Start is watched while polling is off";
  Button(B::Start, false);
  player->_isAlive = false;
  Button(B::Start, true);
  Step(1);
  EXPECT_FALSE(gameManager->IsGameStopped());
}

TEST_F(DesktopPadTest, TheCarPromptNamesTheButtonOfTheDeviceInUse) {
  auto& label = TestScene().CreateObject("CarLabel").AddComponent<kx::UiText>();
  // Build gives the controller a prompt object but no label, so the test supplies one. The text is
  // chosen when ShowAvailableCarUI runs, so it is called again after each change of device.
  input->_availableCarText = &label;
  input->ShowAvailableCarUI();
  EXPECT_EQ(label.Text(), "Press F to get in");
  Button(B::A, true);
  Step(1);
  input->ShowAvailableCarUI();
  EXPECT_EQ(label.Text(), "Press D-pad up to get in");
  Press(kx::KeyCode::W);
  Step(1);
  input->ShowAvailableCarUI();
  EXPECT_EQ(label.Text(), "Press F to get in");
}

}  // namespace
}  // namespace Korvex::test
