#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/flow/Tags.h"
#include "game/input/Touchpad.h"
#include "game/input/VirtualJoystick.h"
#include "game/menu/SaveLoad.h"
#include "game/player/PlayerBehaviour.h"
#include "tests/engine/ui/UiFixture.h"

namespace Korvex::test {
namespace {

using kx::PointerPhase;
using kx::Vec2;

// A 200 x 200 pad whose lower right corner (its pivot) sits 100 units right of and below the
// screen centre, so the pad's centre is the screen centre; the knob is its child.
class TouchControlsTest : public kx::test::UiTest {
 protected:
  TouchControlsTest() : canvas(MakeCanvas()) {}

  VirtualJoystick& MakeJoystick(bool knobHittable = true) {
    kx::UiRect& pad =
        MakeRect(canvas, Vec2(0.5f), Vec2(0.5f), Vec2(1.0f, 0.0f), Vec2(100, -100), Vec2(200, 200));
    kx::UiRect& knob = MakeBox(pad, Vec2(0.0f), Vec2(80, 80));
    knob.Object().GetComponent<kx::UiImage>()->SetRaycastTarget(knobHittable);
    auto& stick = pad.Object().AddComponent<VirtualJoystick>();
    stick._imgBackground = pad.Object().GetComponent<kx::UiImage>();
    stick._imgJoystick = knob.Object().GetComponent<kx::UiImage>();
    Step();
    return stick;
  }

  static constexpr Vec2 kCentre{960, 540};
  kx::Canvas& canvas;
};

TEST_F(TouchControlsTest, TheJoystickSnapsTheFingerToADirectionAndRunsPastItsTop) {
  VirtualJoystick& stick = MakeJoystick();
  EXPECT_FLOAT_EQ(stick._minWidth, 25.0f);
  EXPECT_FLOAT_EQ(stick._minRunWidth, 125.0f);
  EXPECT_FLOAT_EQ(stick._minRunHeight, 160.0f);
  struct Case {
    Vec2 offset;  // finger from the pad's centre, units (= pixels here)
    float x, y;
    bool run;
  } const cases[] = {
      {{0, 0}, 0.0f, -1.0f, false},  // the sign rule sends the very centre backwards
      {{0, 5}, 0.0f, 1.0f, false},   {{100, 170}, 1.0f, 0.4f, true}, {{31.25f, 170}, 0.5f, 1.0f, true},
      {{60, 30}, 1.0f, 0.5f, false}, {{60, 10}, 1.0f, 0.0f, false},  {{-30, -90}, -1.0f / 3.0f, -1.0f, false},
  };
  for (const Case& c : cases) {
    // Pressed on the pad, then dragged where the case puts the finger (the run zone is off it).
    Pointer(0, PointerPhase::Down, kCentre + Vec2(1, -1));
    Pointer(0, PointerPhase::Move, kCentre + c.offset);
    EXPECT_NEAR(stick.HorizontalValue(), c.x, 1e-4f) << c.offset.x << ", " << c.offset.y;
    EXPECT_NEAR(stick.VerticalValue(), c.y, 1e-4f) << c.offset.x << ", " << c.offset.y;
    EXPECT_EQ(stick.IsRun(), c.run) << c.offset.x << ", " << c.offset.y;
    // A finger that rests keeps the outputs.
    Step(3);
    EXPECT_NEAR(stick.VerticalValue(), c.y, 1e-4f);
    Pointer(0, PointerPhase::Up, kCentre + c.offset);
    EXPECT_EQ(stick.HorizontalValue(), 0.0f);
    EXPECT_EQ(stick.VerticalValue(), 0.0f);
    EXPECT_FALSE(stick.IsRun());
  }
}

TEST_F(TouchControlsTest, TheKnobFollowsTheFingerInsideItsRingAndGoesHomeOnRelease) {
  VirtualJoystick& stick = MakeJoystick();
  kx::UiRect& knob = *stick._imgJoystick->Rect();
  Pointer(0, PointerPhase::Down, kCentre + Vec2(60, 30));
  // Local point (-40, 130): (2 * -0.2 + 1, 2 * 0.65 - 1) = (0.6, 0.3), times 0.4 of the pad.
  EXPECT_NEAR(knob.AnchoredPosition().x, 48.0f, 1e-3f);
  EXPECT_NEAR(knob.AnchoredPosition().y, 24.0f, 1e-3f);
  // Far out the knob stays on its ring: the offset is normalised.
  Pointer(0, PointerPhase::Move, kCentre + Vec2(0, 400));
  EXPECT_NEAR(glm::length(knob.AnchoredPosition()), 80.0f, 1e-2f);
  Pointer(0, PointerPhase::Up, kCentre + Vec2(0, 400));
  EXPECT_EQ(knob.AnchoredPosition(), Vec2(0.0f));
  EXPECT_EQ(stick._inputVector, kx::Vec3(0.0f));
}

TEST_F(TouchControlsTest, ImagesThatPointersCannotHitAreNamedAtStart) {
  kx::Log::Clear();
  MakeJoystick(false);
  EXPECT_TRUE(kx::Log::Contains("VirtualJoystick (ImgJoystick): the knob image must be a ray-cast target."));
  EXPECT_EQ(kx::Log::Errors().size(), 1u) << "the pad itself is hittable";
}

class TouchpadTest : public TouchControlsTest {
 protected:
  Touchpad& MakeTouchpad(bool withPlayer = true, bool saveData = false) {
    if (withPlayer) {
      kx::SceneObject& p = TestScene().CreateObject("Player");
      p.SetTag(Tags::Player);
      player = &p.AddComponent<PlayerBehaviour>();
      player->SetEnabled(false);
    }
    // The right half of the screen.
    kx::UiRect& area = MakeRect(canvas, Vec2(0.5f, 0.0f), Vec2(1.0f), Vec2(0.5f), Vec2(0.0f), Vec2(0.0f));
    auto& pad = area.Object().AddComponent<Touchpad>();
    pad._saveData = saveData;
    Step();
    return pad;
  }
  PlayerBehaviour* player = nullptr;
};

TEST_F(TouchpadTest, DragsTurnByTheSensitivityAndAreReadOnce) {
  Touchpad& pad = MakeTouchpad();
  ASSERT_EQ(player->_scopeNotifiers.size(), 1u);
  Pointer(3, PointerPhase::Down, Vec2(1400, 500));
  EXPECT_TRUE(pad.IsPressed());
  Pointer(3, PointerPhase::Move, Vec2(1410, 500));
  EXPECT_NEAR(pad.HorizontalValue(), 1.22f, 1e-5f);
  EXPECT_EQ(pad.HorizontalValue(), 0.0f) << "a resting finger turns nothing after the first read";
  EXPECT_EQ(pad.VertivalValue(), 0.0f);

  // Through the player's scope notice, the slower factor applies from the next drag.
  player->_scopeNotifiers[0]->ScopeActive();
  Pointer(3, PointerPhase::Move, Vec2(1420, 505));
  EXPECT_NEAR(pad.HorizontalValue(), 0.366f, 1e-5f);
  EXPECT_NEAR(pad.VertivalValue(), 6.0f * 5.0f * 0.0061f, 1e-5f);

  // The same step again, as a steady drag gives: it turns again.
  Pointer(3, PointerPhase::Move, Vec2(1430, 510));
  EXPECT_NEAR(pad.HorizontalValue(), 0.366f, 1e-5f);
  player->_scopeNotifiers[0]->ScopeDisactivate();
  EXPECT_FLOAT_EQ(pad._currentSensitivity, 20.0f);

  // Lifted: nothing is left to read; put down again, the first drag counts whatever it is.
  Pointer(3, PointerPhase::Up, Vec2(1430, 510));
  EXPECT_FALSE(pad.IsPressed());
  EXPECT_EQ(pad.HorizontalValue(), 0.0f);
  Pointer(4, PointerPhase::Down, Vec2(1400, 600));
  Pointer(4, PointerPhase::Move, Vec2(1410, 600));
  EXPECT_NEAR(pad.HorizontalValue(), 1.22f, 1e-5f);
}

TEST_F(TouchpadTest, WithSavedDataItTakesTheStoredSensitivities) {
  SaveLoad::SetTouchpadSensitivity(50.0f);
  SaveLoad::SetTouchpadAimingSensitivity(10.0f);
  Touchpad& pad = MakeTouchpad(true, true);
  EXPECT_FLOAT_EQ(pad._sensitivity, 50.0f);
  EXPECT_FLOAT_EQ(pad._scopeSensitivity, 10.0f);
  EXPECT_FLOAT_EQ(pad._currentSensitivity, 50.0f);
}

TEST_F(TouchpadTest, WithoutAPlayerItSaysSoAndKeepsItsFactor) {
  kx::Log::Clear();
  Touchpad& pad = MakeTouchpad(false);
  EXPECT_TRUE(kx::Log::Contains("Touchpad: No Player found in the scene."));
  EXPECT_EQ(kx::Log::Errors().size(), 1u) << "the area itself is hittable";
  Pointer(0, PointerPhase::Down, Vec2(1400, 500));
  Pointer(0, PointerPhase::Move, Vec2(1410, 500));
  EXPECT_NEAR(pad.HorizontalValue(), 1.22f, 1e-5f);
}

}  // namespace
}  // namespace Korvex::test
