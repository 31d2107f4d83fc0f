/*
 * Drives injected pointers through the user interface system and checks which element hears of
 * them. An event is queued, the next Step delivers it, and the results show up in the button's
 * listener counts and in the entries of a recording component. A press picks the receiver by hit
 * test; later moves and the release of that pointer go to the same receiver, wherever the pointer
 * is by then. Events injected before one Step share a frame, while the Pointer helper gives each
 * its own.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/UiButton.h"
#include "tests/engine/ui/UiFixture.h"

namespace kx::test {
namespace {

/// Records what reaches it, like the game's joystick and touchpad.
class PadRecorder : public Component,
                    public IPointerDownHandler,
                    public IDragHandler,
                    public IPointerUpHandler {
 public:
  // The event is stored by value, so a test can look at it after later frames have been delivered.
  struct Entry {
    char kind;
    PointerEvent event;
  };
  void OnPointerDown(const PointerEvent& e) override { entries.push_back({'d', e}); }
  void OnDrag(const PointerEvent& e) override { entries.push_back({'m', e}); }
  void OnPointerUp(const PointerEvent& e) override { entries.push_back({'u', e}); }
  // The order of arrival as a string, one letter per event: "dmmu" is a press, two drags and a
  // release. Tests assert it before they index into entries.
  std::string Kinds() const {
    std::string s;
    for (const Entry& e : entries) {
      s += e.kind;
    }
    return s;
  }
  std::vector<Entry> entries;
};

class UiPointerTest : public UiTest {
 protected:
  // Screen 1920x1080 at scale 1: the button on the left, the pad on the right.
  UiPointerTest() : canvas(MakeCanvas()) {
    // Offsets count from the screen centre (960, 540), so the button covers x 360 to 560 and y 490
    // to 590, and the pad x 1260 to 1660 and y 340 to 740. The constants below are the two centres
    // and a point outside both.
    UiRect& b = MakeBox(canvas, Vec2(-500, 0), Vec2(200, 100));
    button = &b.Object().AddComponent<UiButton>();
    button->OnClick().AddListener([this] { ++clicks; });
    button->OnPress().AddListener([this] { ++presses; });
    button->OnRelease().AddListener([this] { ++releases; });
    UiRect& p = MakeBox(canvas, Vec2(500, 0), Vec2(400, 400));
    pad = &p.Object().AddComponent<PadRecorder>();
    Step();
  }

  static constexpr Vec2 kOnButton{460, 540};
  static constexpr Vec2 kOnPad{1460, 540};
  static constexpr Vec2 kNowhere{960, 1000};

  Canvas& canvas;
  UiButton* button = nullptr;
  PadRecorder* pad = nullptr;
  int clicks = 0;
  int presses = 0;
  int releases = 0;
};

TEST_F(UiPointerTest, TwoFingersOnTwoElementsAreRoutedApart) {
  // Both presses are queued before a single Step, so the two pointers must be kept apart by id
  // within one frame.
  Ui().InjectPointer(0, PointerPhase::Down, kOnButton);
  Ui().InjectPointer(1, PointerPhase::Down, kOnPad);
  Step();
  EXPECT_TRUE(button->IsPressed());
  EXPECT_EQ(presses, 1);
  Ui().InjectPointer(0, PointerPhase::Move, kOnButton + Vec2(5, 0));
  Ui().InjectPointer(1, PointerPhase::Move, kOnPad + Vec2(30, -20));
  Step();
  Pointer(1, PointerPhase::Move, kOnPad + Vec2(50, -20));
  Ui().InjectPointer(0, PointerPhase::Up, kOnButton);
  Ui().InjectPointer(1, PointerPhase::Up, kOnPad + Vec2(50, -20));
  Step();

  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(releases, 1);
  ASSERT_EQ(pad->Kinds(), "dmmu");
  for (const auto& e : pad->entries) {
    EXPECT_EQ(e.event.pointerId, 1);
    EXPECT_EQ(e.event.pressPosition, kOnPad);
  }
  // Delta is the way since that pointer's previous event, not since the press: the second move
  // goes from (30, -20) to (50, -20), hence (20, 0). The press position stays the same through the
  // whole gesture.
  EXPECT_EQ(pad->entries[1].event.delta, Vec2(30, -20));
  EXPECT_EQ(pad->entries[2].event.delta, Vec2(20, 0));
  EXPECT_EQ(pad->entries[2].event.position, kOnPad + Vec2(50, -20));
}

TEST_F(UiPointerTest, ADragKeepsGoingToItsElementAfterLeavingIt) {
  Pointer(3, PointerPhase::Down, kOnPad);
  EXPECT_TRUE(Ui().IsPointerOverUi(3));
  Pointer(3, PointerPhase::Move, kNowhere);
  // Being over the interface and being held down are separate states: here the finger is over
  // nothing, yet its press is still alive.
  EXPECT_FALSE(Ui().IsPointerOverUi(3));
  EXPECT_TRUE(Ui().IsPointerDown(3));
  Pointer(3, PointerPhase::Move, kOnButton);  // passing over the button does not hand it over
  Pointer(3, PointerPhase::Up, kOnButton);

  ASSERT_EQ(pad->Kinds(), "dmmu");
  EXPECT_EQ(pad->entries[1].event.delta, kNowhere - kOnPad);
  EXPECT_EQ(pad->entries[2].event.delta, kOnButton - kNowhere);
  // The pad receives the release because it took the press, while hit names the object under the
  // pointer at that moment, the button.
  EXPECT_EQ(pad->entries[3].event.hit, &button->Object());
  EXPECT_EQ(presses, 0);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(Ui().IsPointerDown(3));
}

TEST_F(UiPointerTest, ReleasingOutsideAButtonDoesNotClick) {
  Pointer(kMousePointerId, PointerPhase::Down, kOnButton);
  EXPECT_EQ(button->TargetGraphic()->Tint(), UiSelectable::kPressedTint);
  Pointer(kMousePointerId, PointerPhase::Move, kNowhere);
  Pointer(kMousePointerId, PointerPhase::Up, kNowhere);
  EXPECT_EQ(presses, 1);
  // The release is reported even off the button; only the click depends on where it happens.
  EXPECT_EQ(releases, 1);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(button->TargetGraphic()->Tint(), UiSelectable::kNormalTint);

  // Back inside before the release: that one clicks.
  Pointer(kMousePointerId, PointerPhase::Down, kOnButton);
  Pointer(kMousePointerId, PointerPhase::Move, kNowhere);
  // 90 px right of the centre is x 550, still inside the button's edge at 560.
  Pointer(kMousePointerId, PointerPhase::Move, kOnButton + Vec2(90, 0));
  Pointer(kMousePointerId, PointerPhase::Up, kOnButton + Vec2(90, 0));
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiPointerTest, ANonInteractableButtonDoesNotClick) {
  button->SetInteractable(false);
  EXPECT_EQ(button->TargetGraphic()->Tint(), UiSelectable::kDisabledTint);
  Pointer(0, PointerPhase::Down, kOnButton);
  Pointer(0, PointerPhase::Up, kOnButton);
  // None of the counts can go below zero, so a sum of 0 proves that each is 0.
  EXPECT_EQ(clicks + presses + releases, 0);

  // Made non-interactable while held: the release does not click either.
  button->SetInteractable(true);
  Pointer(0, PointerPhase::Down, kOnButton);
  button->SetInteractable(false);
  Pointer(0, PointerPhase::Up, kOnButton);
  EXPECT_EQ(clicks, 0);

  // The press cut short above must leave nothing behind: enabled again, one press and release give
  // exactly one click.
  button->SetInteractable(true);
  Pointer(0, PointerPhase::Down, kOnButton);
  Pointer(0, PointerPhase::Up, kOnButton);
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiPointerTest, ThePressGoesToTheTopmostTarget) {
  // A cover over the pad in a canvas drawn later, though made first in this test's order.
  Canvas& top = MakeCanvas(5);
  // The cover spans 50 px each way from the pad's centre, so both kOnPad and the later point 10 px
  // off lie under it. The second press can reach the pad only because the cover is inactive.
  UiRect& cover = MakeBox(top, Vec2(500, 0), Vec2(100, 100));
  auto& coverPad = cover.Object().AddComponent<PadRecorder>();
  // In the same canvas as the button, a later sibling over it that lets pointers through,
  // and a label child of the button that is not a target.
  UiRect& glass = MakeBox(canvas, Vec2(-500, 0), Vec2(200, 100));
  glass.Graphic()->SetRaycastTarget(false);
  // This image is left as a pointer target and lies over kOnButton, so a press there hits it
  // before the button.
  MakeBox(*button->Object().GetComponent<UiRect>(), Vec2(0), Vec2(20, 20));
  Step();

  Pointer(0, PointerPhase::Down, kOnPad);
  Pointer(0, PointerPhase::Up, kOnPad);
  EXPECT_EQ(coverPad.Kinds(), "du");
  EXPECT_TRUE(pad->entries.empty());

  // Hidden, the cover no longer takes pointers.
  cover.Object().SetActive(false);
  Pointer(0, PointerPhase::Down, kOnPad + Vec2(10, 10));
  Pointer(0, PointerPhase::Up, kOnPad + Vec2(10, 10));
  EXPECT_EQ(pad->Kinds(), "du");

  // The icon (a target without handlers) passes the press up to its button.
  Pointer(0, PointerPhase::Down, kOnButton);
  Pointer(0, PointerPhase::Up, kOnButton);
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiPointerTest, ATouchCountsAsOverTheUiUntilTheFrameAfterItEnds) {
  Pointer(2, PointerPhase::Down, kOnButton);
  Ui().InjectPointer(2, PointerPhase::Up, kOnButton);
  Step();
  // The frame that delivers the release still counts as over the interface, so game code asking in
  // that frame gets the same answer as during the touch. The next Step clears it.
  EXPECT_TRUE(Ui().IsPointerOverUi(2));
  Step();
  EXPECT_FALSE(Ui().IsPointerOverUi(2));
  EXPECT_FALSE(Ui().IsPointerOverUi(7));
  // The mouse hovers without a press.
  Pointer(kMousePointerId, PointerPhase::Move, kOnPad);
  Step();
  EXPECT_TRUE(Ui().IsPointerOverUi(kMousePointerId));
  // Moving without a press is no drag, so the pad hears nothing.
  EXPECT_TRUE(pad->entries.empty());
}

TEST_F(UiPointerTest, ButtonsWorkWhileGameTimeStands) {
  Time::SetTimeScale(0.0f);  // a pause menu
  Pointer(0, PointerPhase::Down, kOnButton);
  Pointer(0, PointerPhase::Up, kOnButton);
  // Time scale is set through a static call, not on this scene, so it is put back before the
  // check.
  Time::SetTimeScale(1.0f);
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiPointerTest, AFailingHandlerIsLoggedAndTheOthersStillRun) {
  struct Throwing : Component, IPointerDownHandler {
    void OnPointerDown(const PointerEvent&) override { throw std::runtime_error("boom"); }
  };
  // The throwing handler is added between two recorders, so whether handlers run in the order
  // added or in reverse, one recorder comes after the exception.
  pad->Object().AddComponent<Throwing>();
  auto& second = pad->Object().AddComponent<PadRecorder>();
  Pointer(0, PointerPhase::Down, kOnPad);
  EXPECT_EQ(Log::Errors().size(), 1u);
  EXPECT_EQ(pad->Kinds(), "d");
  EXPECT_EQ(second.Kinds(), "d");
}

}  // namespace
}  // namespace kx::test
