#include <gtest/gtest.h>

#include "engine/ui/UiSlider.h"
#include "engine/ui/UiToggle.h"
#include "tests/engine/ui/UiFixture.h"

namespace kx::test {
namespace {

class UiSliderTest : public UiTest {
 protected:
  // A 400-unit track from x 760 to 1160 at 1080p, a fill and a 20-unit handle.
  UiSliderTest() : canvas(MakeCanvas()) {
    UiRect& track = MakeBox(canvas, Vec2(0), Vec2(400, 40));
    slider = &track.Object().AddComponent<UiSlider>();
    fill = &MakeRect(track, Vec2(0), Vec2(0, 1), Vec2(0, 0.5f), Vec2(0), Vec2(0));
    handle = &MakeRect(track, Vec2(0), Vec2(0, 1), Vec2(0.5f), Vec2(0), Vec2(20, 0));
    slider->SetFillRect(fill);
    slider->SetHandleRect(handle);
    slider->SetRange(0.0f, 10.0f);
    slider->OnValueChanged().AddListener([this](float v) { heard.push_back(v); });
    Step();
  }
  static Vec2 At(float fraction) { return Vec2(760.0f + 400.0f * fraction, 540.0f); }

  Canvas& canvas;
  UiSlider* slider = nullptr;
  UiRect* fill = nullptr;
  UiRect* handle = nullptr;
  std::vector<float> heard;
};

TEST_F(UiSliderTest, PressingAndDraggingTheTrackSetsTheValue) {
  Pointer(0, PointerPhase::Down, At(0.25f));
  EXPECT_NEAR(slider->Value(), 2.5f, 1e-4f);
  Pointer(0, PointerPhase::Move, At(0.75f) + Vec2(0, 300));  // far above the track still drags
  EXPECT_NEAR(slider->Value(), 7.5f, 1e-4f);
  Pointer(0, PointerPhase::Move, At(1.5f));
  EXPECT_EQ(slider->Value(), 10.0f);
  Pointer(0, PointerPhase::Move, At(1.6f));  // still clamped: no new value to report
  Pointer(0, PointerPhase::Up, At(-1.0f));
  EXPECT_EQ(slider->Value(), 10.0f);
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard.back(), 10.0f);

  // The fill and handle follow the value.
  EXPECT_NEAR(fill->GetScreenRect().max.x, 1160.0f, 0.01f);
  EXPECT_NEAR(handle->GetScreenRect().Center().x, 1160.0f, 0.01f);
  // A pointer that did not start on the slider does not move it.
  Pointer(1, PointerPhase::Down, Vec2(100, 100));
  Pointer(1, PointerPhase::Move, At(0.5f));
  EXPECT_EQ(slider->Value(), 10.0f);
}

TEST_F(UiSliderTest, DraggingTheHandleKeepsTheGrip) {
  slider->SetValue(5.0f);
  Step();
  // Take the handle 6 px right of its centre, then move 40 px: the value moves by 40/400 of the range.
  Pointer(0, PointerPhase::Down, At(0.5f) + Vec2(6, 0));
  EXPECT_NEAR(slider->Value(), 5.0f, 1e-4f);
  Pointer(0, PointerPhase::Move, At(0.5f) + Vec2(46, 0));
  EXPECT_NEAR(slider->Value(), 6.0f, 1e-4f);
}

TEST_F(UiSliderTest, WholeNumbersRoundAndOnlyChangesAreReported) {
  slider->SetWholeNumbers(true);
  Pointer(0, PointerPhase::Down, At(0.33f));  // 3.3
  EXPECT_EQ(slider->Value(), 3.0f);
  Pointer(0, PointerPhase::Move, At(0.34f));  // 3.4: still 3
  Pointer(0, PointerPhase::Move, At(0.36f));  // 3.6: 4
  EXPECT_EQ(slider->Value(), 4.0f);
  EXPECT_EQ(heard, (std::vector<float>{3.0f, 4.0f}));
  slider->SetValueWithoutNotify(8.2f);
  EXPECT_EQ(slider->Value(), 8.0f);
  EXPECT_EQ(heard.size(), 2u);
}

class UiToggleTest : public UiTest {};

TEST_F(UiToggleTest, AClickFlipsItAndShowsTheCheckmark) {
  Canvas& canvas = MakeCanvas();
  UiRect& box = MakeBox(canvas, Vec2(0), Vec2(60, 60));
  UiRect& mark = MakeBox(box, Vec2(0), Vec2(40, 40));
  auto& toggle = box.Object().AddComponent<UiToggle>();
  toggle.SetCheckmark(mark.Graphic());
  std::vector<bool> heard;
  toggle.OnValueChanged().AddListener([&](bool on) { heard.push_back(on); });
  Step();
  EXPECT_FALSE(mark.Graphic()->Enabled());

  Pointer(0, PointerPhase::Down, Vec2(960, 540));  // the hidden mark lets the box take it
  Pointer(0, PointerPhase::Up, Vec2(960, 540));
  EXPECT_TRUE(toggle.IsOn());
  EXPECT_TRUE(mark.Graphic()->Enabled());
  // Now the shown mark is hit and passes the press up to its toggle.
  Pointer(0, PointerPhase::Down, Vec2(960, 540));
  Pointer(0, PointerPhase::Up, Vec2(960, 540));
  EXPECT_FALSE(toggle.IsOn());
  EXPECT_FALSE(mark.Graphic()->Enabled());
  // A release outside leaves it as it is.
  Pointer(0, PointerPhase::Down, Vec2(960, 540));
  Pointer(0, PointerPhase::Up, Vec2(100, 540));
  EXPECT_FALSE(toggle.IsOn());
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace kx::test
