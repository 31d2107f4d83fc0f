/*
 * Drives an InputState by hand, frame by frame, and checks what it then reports for axes, keys,
 * mouse, touches and pads. A frame has a fixed order: BeginFrame, Apply for the events in turn,
 * then Update with the frame's length. The state carries over from frame to frame, so later checks
 * in a test depend on what earlier frames pressed, moved or released. Positions and movement go in
 * with y down and are read back with y up, which is why many expected values are flipped.
 */
#include "engine/platform/InputState.h"

#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>

namespace kx {
namespace {

// Passed to Apply to turn y-down positions into y-up ones: a finger at y 700 reads back at 720 -
// 700 = 20.
constexpr float kScreenHeight = 720.0f;

class InputStateTest : public ::testing::Test {
 protected:
  // Runs one whole frame. With no events it just lets time pass, which is how the tests see edges
  // expire and axes move on. The default 0.05 s is what the expected axis values are worked out
  // from.
  void Frame(std::initializer_list<InputEvent> events = {}, float dt = 0.05f) {
    state.BeginFrame();
    for (const InputEvent& e : events) {
      // List order is kept, because a press and a release of one key in the same frame mean
      // something different the other way round.
      state.Apply(e, kScreenHeight);
    }
    // Update follows the events, so a key pressed in this frame already moves its axis in this
    // frame.
    state.Update(dt);
  }
  static InputEvent Key(KeyCode k, bool down) { return InputEvent::KeyEvent(k, down); }
  static InputEvent Finger(int id, TouchAction a, float x, float y) {
    return InputEvent::TouchEvent(id, a, x, y);
  }

  // GoogleTest builds a new fixture for each test, so nothing held in one test leaks into the
  // next.
  InputState state;
};

TEST_F(InputStateTest, HorizontalAxisRisesFallsAndSnapsThroughZeroOnReversal) {
  // 0.05 s frames at 3 units/s: 0.15 a frame.
  Frame({Key(KeyCode::D, true)});
  EXPECT_NEAR(state.Axis(InputAxis::Horizontal), 0.15f, 1e-5f);
  // The raw axis has no ramp: it is at full value in the very frame of the press.
  EXPECT_EQ(state.AxisRaw(InputAxis::Horizontal), 1.0f);
  for (int i = 0; i < 3; ++i) {
    Frame();
  }
  // The press frame plus three more make four steps: 4 * 0.15 = 0.6.
  EXPECT_NEAR(state.Axis(InputAxis::Horizontal), 0.6f, 1e-5f);

  // Reversal: straight to zero, then on toward -1 in the same frame.
  Frame({Key(KeyCode::D, false), Key(KeyCode::Left, true)});
  // The axis stood at 0.6. The snap drops it to 0 and one step takes it to -0.15; without the snap
  // it would read 0.6 - 0.15 = 0.45.
  EXPECT_NEAR(state.Axis(InputAxis::Horizontal), -0.15f, 1e-5f);
  EXPECT_EQ(state.AxisRaw(InputAxis::Horizontal), -1.0f);
  for (int i = 0; i < 10; ++i) {
    Frame();
  }
  // Ten more steps from -0.15 would reach -1.65, so this also checks the stop at -1. The stop
  // lands on the end value itself, so an exact comparison works.
  EXPECT_EQ(state.Axis(InputAxis::Horizontal), -1.0f);

  // Released: back to 0 at the same rate, no snap.
  Frame({Key(KeyCode::Left, false)});
  // One step back from the end: -1 + 0.15 = -0.85.
  EXPECT_NEAR(state.Axis(InputAxis::Horizontal), -0.85f, 1e-5f);
  for (int i = 0; i < 10; ++i) {
    Frame();
  }
  // From -0.85 six steps are enough; the other four must leave the axis resting at 0 instead of
  // carrying it past.
  EXPECT_EQ(state.Axis(InputAxis::Horizontal), 0.0f);
}

TEST_F(InputStateTest, AxisKeysAndOpposingKeys) {
  // The keys held together and the axis values they should settle on.
  struct Case {
    std::vector<KeyCode> held;
    float horizontal;
    float vertical;
  };
  // Opposite keys cancel to 0, two keys for the same direction count once (W with Up gives 1, not
  // 2), the two axes work independently, and a key bound to neither axis moves nothing.
  const std::vector<Case> cases = {
      {{KeyCode::A}, -1, 0},
      {{KeyCode::Right}, 1, 0},
      {{KeyCode::W}, 0, 1},
      {{KeyCode::Down}, 0, -1},
      {{KeyCode::A, KeyCode::D}, 0, 0},
      {{KeyCode::W, KeyCode::Up}, 0, 1},
      {{KeyCode::S, KeyCode::Left}, -1, -1},
      {{KeyCode::Q}, 0, 0},
  };
  for (const Case& c : cases) {
    // A fresh state for each case, since the keys pressed here are not released again.
    InputState s;
    s.BeginFrame();
    for (KeyCode k : c.held) {
      s.Apply(InputEvent::KeyEvent(k, true), kScreenHeight);
    }
    s.Update(10.0f);  // long enough to settle
    // Just the first held key is named on failure, so {A} and {A, D} print the same name; the
    // expected value tells them apart.
    EXPECT_EQ(s.AxisRaw(InputAxis::Horizontal), c.horizontal) << Input::KeyName(c.held[0]);
    EXPECT_EQ(s.AxisRaw(InputAxis::Vertical), c.vertical) << Input::KeyName(c.held[0]);
    EXPECT_EQ(s.Axis(InputAxis::Horizontal), c.horizontal);
    EXPECT_EQ(s.Axis(InputAxis::Vertical), c.vertical);
  }
}

TEST_F(InputStateTest, KeyAndButtonEdges) {
  // Down and up inside one frame: both edges, not held.
  Frame({Key(KeyCode::Space, true), Key(KeyCode::Space, false), InputEvent::ButtonEvent(1, true),
         InputEvent::ButtonEvent(1, false)});
  // Edges are kept apart from the held level. If they were worked out by comparing levels between
  // frames, a tap this short would vanish.
  EXPECT_TRUE(state.KeyDown(KeyCode::Space));
  EXPECT_TRUE(state.KeyUp(KeyCode::Space));
  EXPECT_FALSE(state.Key(KeyCode::Space));
  EXPECT_TRUE(state.ButtonDown(1));
  EXPECT_TRUE(state.ButtonUp(1));
  EXPECT_FALSE(state.Button(1));

  Frame();
  // Edges last one frame: the next BeginFrame drops them, even though no new event arrived.
  EXPECT_FALSE(state.KeyDown(KeyCode::Space));
  EXPECT_FALSE(state.KeyUp(KeyCode::Space));
  EXPECT_FALSE(state.ButtonDown(1));

  // Held across frames: one down edge; a second down while held is no new edge.
  Frame({Key(KeyCode::E, true), InputEvent::ButtonEvent(0, true)});
  EXPECT_TRUE(state.KeyDown(KeyCode::E));
  // The repeated down comes a frame later, when the first edge has already been cleared, so a true
  // reading here could come just from the repeat.
  Frame({Key(KeyCode::E, true)});
  EXPECT_FALSE(state.KeyDown(KeyCode::E));
  EXPECT_TRUE(state.Key(KeyCode::E));
  EXPECT_TRUE(state.Button(0));
  EXPECT_FALSE(state.ButtonDown(0));
  Frame({Key(KeyCode::E, false), InputEvent::ButtonEvent(0, false)});
  EXPECT_TRUE(state.KeyUp(KeyCode::E));
  EXPECT_TRUE(state.ButtonUp(0));
  EXPECT_FALSE(state.Key(KeyCode::E));
  // Out-of-range buttons read as idle rather than touching memory.
  EXPECT_FALSE(state.Button(3));
  EXPECT_FALSE(state.ButtonDown(-1));
}

TEST_F(InputStateTest, MouseMovementPositionAndAxes) {
  state.SetMousePositionTopLeft({100.0f, 100.0f});
  // Movements within a frame add up: x 10 + 20 = 30, y 5 - 25 = -20, which is 20 upwards.
  Frame({InputEvent::MouseEvent(10.0f, 5.0f), InputEvent::MouseEvent(20.0f, -25.0f)});
  // File and SDL movement is y down; gameplay sees y up.
  EXPECT_EQ(state.MouseDelta(), Vec2(30.0f, 20.0f));
  // The mouse axes are a tenth of the movement, 30 giving 3, and are not limited to the range -1
  // to 1.
  EXPECT_NEAR(state.Axis(InputAxis::MouseX), 3.0f, 1e-5f);
  EXPECT_NEAR(state.Axis(InputAxis::MouseY), 2.0f, 1e-5f);
  // From the top left the mouse goes from (100, 100) to (130, 80), and the flip makes y 720 - 80 =
  // 640.
  EXPECT_EQ(state.MousePosition(), Vec2(130.0f, kScreenHeight - 80.0f));
  Frame();
  // Unlike the key axes, a mouse axis does not ramp down: a frame without movement reads 0 at
  // once.
  EXPECT_EQ(state.Axis(InputAxis::MouseX), 0.0f);
  EXPECT_EQ(state.MouseDelta(), Vec2(0.0f));
}

TEST_F(InputStateTest, TwoFingersThroughTheirPhases) {
  Frame({Finger(7, TouchAction::Down, 100, 700)});
  ASSERT_EQ(state.TouchCount(), 1);
  // The source calls this finger 7, but gameplay sees the smallest free id, 0.
  EXPECT_EQ(state.GetTouch(0).fingerId, 0);
  EXPECT_EQ(state.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(state.GetTouch(0).position, Vec2(100, 20));  // origin bottom left

  Frame({Finger(7, TouchAction::Move, 110, 690), Finger(3, TouchAction::Down, 500, 360)});
  ASSERT_EQ(state.TouchCount(), 2);
  EXPECT_EQ(state.GetTouch(0).phase, TouchPhase::Moved);
  // y goes from 700 to 690, which is up the screen, so the delta is +10 after the flip.
  EXPECT_EQ(state.GetTouch(0).deltaPosition, Vec2(10, 10));
  EXPECT_EQ(state.GetTouch(1).fingerId, 1);
  EXPECT_EQ(state.GetTouch(1).phase, TouchPhase::Began);

  Frame({Finger(3, TouchAction::Move, 520, 360)});
  // The first finger had no event in this frame, so it is reported as resting, with a zero delta
  // instead of the last frame's.
  EXPECT_EQ(state.GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(state.GetTouch(0).deltaPosition, Vec2(0, 0));
  EXPECT_EQ(state.GetTouch(1).phase, TouchPhase::Moved);
  EXPECT_EQ(state.GetTouch(1).deltaPosition, Vec2(20, 0));

  Frame({Finger(7, TouchAction::Up, 110, 690), Finger(3, TouchAction::Cancel, 520, 360)});
  // Lifted and canceled fingers stay in the list for the frame in which they end, so that gameplay
  // can see the final phase.
  ASSERT_EQ(state.TouchCount(), 2);
  EXPECT_EQ(state.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(state.GetTouch(1).phase, TouchPhase::Canceled);

  // Gone the next frame; a new finger takes the smallest free id again.
  Frame({Finger(9, TouchAction::Down, 1, 1)});
  ASSERT_EQ(state.TouchCount(), 1);
  EXPECT_EQ(state.GetTouch(0).fingerId, 0);
  // Moves and lifts of unknown fingers change nothing.
  Frame({Finger(42, TouchAction::Move, 5, 5), Finger(42, TouchAction::Up, 5, 5)});
  EXPECT_EQ(state.TouchCount(), 1);
  EXPECT_EQ(state.GetTouch(0).phase, TouchPhase::Stationary);
}

TEST_F(InputStateTest, QuickTapShowsBeganThenEnded) {
  // Both events fall in one frame, but a touch has one phase per frame. The end is held over to
  // the next frame so that neither phase is lost.
  Frame({Finger(1, TouchAction::Down, 10, 10), Finger(1, TouchAction::Up, 12, 10)});
  ASSERT_EQ(state.TouchCount(), 1);
  EXPECT_EQ(state.GetTouch(0).phase, TouchPhase::Began);
  Frame();
  ASSERT_EQ(state.TouchCount(), 1);
  EXPECT_EQ(state.GetTouch(0).phase, TouchPhase::Ended);
  // The position is that of the lift at x 12, not of the touch down at x 10.
  EXPECT_EQ(state.GetTouch(0).position, Vec2(12, kScreenHeight - 10));
  Frame();
  EXPECT_EQ(state.TouchCount(), 0);
}

TEST_F(InputStateTest, MouseActsAsAFingerOnlyWhenAsked) {
  state.SetMousePositionTopLeft({200.0f, 300.0f});
  Frame({InputEvent::ButtonEvent(0, true)});
  EXPECT_EQ(state.TouchCount(), 0);
  // Lets go before the switch, so that the press below is a new one made with simulation on.
  Frame({InputEvent::ButtonEvent(0, false)});

  state.SetSimulateTouchWithMouse(true);
  // The mouse button and a finger whose source id is 0 start together, to show that the two are
  // not mixed up.
  Frame({InputEvent::ButtonEvent(0, true), Finger(0, TouchAction::Down, 50, 50)});
  ASSERT_EQ(state.TouchCount(), 2);
  EXPECT_EQ(state.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(state.GetTouch(0).position, Vec2(200, kScreenHeight - 300));
  // The real finger with source id 0 is a different finger from the mouse.
  EXPECT_EQ(state.GetTouch(1).fingerId, 1);

  Frame({InputEvent::MouseEvent(15.0f, 0.0f)});
  EXPECT_EQ(state.GetTouch(0).phase, TouchPhase::Moved);
  // Moving the mouse with the button held drags the simulated finger along.
  EXPECT_EQ(state.GetTouch(0).deltaPosition, Vec2(15, 0));
  // The right button is not a finger.
  Frame({InputEvent::ButtonEvent(1, true)});
  // Still two: the mouse's finger and the real one.
  EXPECT_EQ(state.TouchCount(), 2);
  Frame({InputEvent::ButtonEvent(0, false)});
  EXPECT_EQ(state.GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(InputStateTest, FingersBeyondTheLimitAreIgnored) {
  state.BeginFrame();
  // Three fingers more than fit. The events are applied directly because their number comes from a
  // constant, which Frame's braced list cannot express.
  for (int i = 0; i < kMaxTouches + 3; ++i) {
    state.Apply(Finger(i, TouchAction::Down, 1.0f * i, 1.0f), kScreenHeight);
  }
  state.Update(0.05f);
  EXPECT_EQ(state.TouchCount(), kMaxTouches);
  // The fingers that came first keep their places, so the last entry still has the last id handed
  // out before the limit.
  EXPECT_EQ(state.GetTouch(kMaxTouches - 1).fingerId, kMaxTouches - 1);
}

TEST_F(InputStateTest, PadButtonsHaveEdgesAndSticksHoldTheirLevel) {
  using B = PadButton;
  Frame({InputEvent::PadButtonEvent(B::A, true), InputEvent::PadButtonEvent(B::A, false),
         InputEvent::PadButtonEvent(B::RightShoulder, true), InputEvent::PadAxisEvent(PadAxis::LeftY, -0.75f),
         InputEvent::PadAxisEvent(PadAxis::RightX, 0.5f)});
  // Down and up in one frame give both edges and no hold, the same rule as for keys.
  EXPECT_TRUE(state.PadButtonDown(B::A) && state.PadButtonUp(B::A) && !state.PadButtonHeld(B::A));
  EXPECT_TRUE(state.PadButtonDown(B::RightShoulder) && state.PadButtonHeld(B::RightShoulder));
  // Devices report y down; gameplay reads sticks y up, as it reads the mouse.
  EXPECT_EQ(state.PadStick(true), Vec2(0.0f, 0.75f));
  EXPECT_EQ(state.PadStick(false), Vec2(0.5f, 0.0f));

  Frame({InputEvent::PadButtonEvent(B::RightShoulder, true)});
  EXPECT_FALSE(state.PadButtonDown(B::RightShoulder)) << "a second down while held is no new edge";
  EXPECT_FALSE(state.PadButtonUp(B::A));
  EXPECT_EQ(state.PadStick(true), Vec2(0.0f, 0.75f)) << "a stick keeps its value until it moves";
  Frame({InputEvent::PadButtonEvent(B::RightShoulder, false)});
  EXPECT_TRUE(state.PadButtonUp(B::RightShoulder));

  // Values past the ends (a rounding device) are held to them; a trigger never reads below rest.
  Frame({InputEvent::PadAxisEvent(PadAxis::LeftX, -1.5f),
         InputEvent::PadAxisEvent(PadAxis::LeftTrigger, -0.2f),
         InputEvent::PadAxisEvent(PadAxis::RightTrigger, 1.25f)});
  // -1.5 is held to -1, the trigger's -0.2 to 0 and 1.25 to 1: sticks span -1 to 1, triggers 0 to
  // 1.
  EXPECT_EQ(state.PadAxisValue(PadAxis::LeftX), -1.0f);
  EXPECT_EQ(state.PadAxisValue(PadAxis::LeftTrigger), 0.0f);
  EXPECT_EQ(state.PadAxisValue(PadAxis::RightTrigger), 1.0f);
  // Out-of-range indices are ignored rather than touching memory.
  InputEvent stray = InputEvent::PadButtonEvent(B::A, true);
  // The index is overwritten by hand, one past the last button.
  stray.button = kPadButtonCount;
  Frame({stray});
  EXPECT_FALSE(state.PadButtonDown(B::A));
}

TEST_F(InputStateTest, TheLastDeviceIsTheOneUsedDeliberately) {
  struct Case {
    const char* what;
    InputEvent event;
    InputDevice before;
    InputDevice after;
  };
  using D = InputDevice;
  // A push of 0.1 is too small to count as use, while the -0.6 below does count.
  const InputEvent drift = InputEvent::PadAxisEvent(PadAxis::RightX, 0.1f);
  const Case cases[] = {
      {"a pad button", InputEvent::PadButtonEvent(PadButton::Start, true), D::KeyboardMouse, D::Pad},
      {"a stick pushed", InputEvent::PadAxisEvent(PadAxis::LeftX, -0.6f), D::Touch, D::Pad},
      {"a trigger pulled", InputEvent::PadAxisEvent(PadAxis::RightTrigger, 0.9f), D::KeyboardMouse, D::Pad},
      {"a stick drifting", drift, D::KeyboardMouse, D::KeyboardMouse},
      {"a pad button let go", InputEvent::PadButtonEvent(PadButton::Start, false), D::Touch, D::Touch},
      {"a key", Key(KeyCode::W, true), D::Pad, D::KeyboardMouse},
      {"the mouse moving", InputEvent::MouseEvent(2.0f, 0.0f), D::Pad, D::KeyboardMouse},
      {"a click", InputEvent::ButtonEvent(0, true), D::Touch, D::KeyboardMouse},
      {"a finger", Finger(1, TouchAction::Down, 10, 10), D::Pad, D::Touch},
  };
  // Indexed by the value of the InputDevice to start from, so the entries must stay in the order
  // of that enum. The ASSERT in the loop stops the test if they do not match.
  const InputEvent setUp[] = {Key(KeyCode::W, false), Finger(9, TouchAction::Down, 5, 5),
                              InputEvent::PadButtonEvent(PadButton::Back, true)};
  for (const Case& c : cases) {
    // A full reset, because the last device used would otherwise carry over from the case before.
    state = InputState();
    state.BeginFrame();
    state.Apply(setUp[static_cast<int>(c.before)], kScreenHeight);
    ASSERT_EQ(state.LastDevice(), c.before) << c.what;
    // The device changes as soon as an event is applied, so no Update is needed before reading it.
    state.Apply(c.event, kScreenHeight);
    EXPECT_EQ(state.LastDevice(), c.after) << c.what;
  }
}

}  // namespace
}  // namespace kx
