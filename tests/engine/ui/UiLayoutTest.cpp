/*
 * Checks how anchors, pivot, position and size in reference units become pixel rectangles, and how
 * pixels turn back into local points. The screen size gives the canvas its scale, the anchors pick
 * a point or a span inside the parent, and the scaled position and size are laid around the pivot.
 * Screen y grows upward from the bottom left. No test here steps a frame, so a result must be
 * right as soon as it is asked for after a change.
 */
#include <gtest/gtest.h>

#include "tests/engine/ui/UiFixture.h"

namespace kx::test {
namespace {

// Position and size are in reference units, the expected corners in pixels. On an axis where the
// two anchors differ, size is added to the span between them, so -40 on a full stretch leaves a
// margin of 20 units on each side.
struct LayoutCase {
  const char* name;
  Vec2 screen;
  Vec2 anchorMin;
  Vec2 anchorMax;
  Vec2 pivot;
  Vec2 position;
  Vec2 size;
  Vec2 expectMin;
  Vec2 expectMax;
};

class UiLayoutTest : public UiTest {};

TEST_F(UiLayoutTest, AnchorsAndPivotPlaceTheRectangleOnEveryScreen) {
  // With the canvas left at its default match, the scale is sqrt(4/3 * 1), about 1.155. The
  // 80-unit bar is thus about 92.4 px high, while its width comes from the anchors and stays 2560.
  const float wide = std::sqrt(2560.0f / 1920.0f);  // 2560x1080: width ratio 4/3, height ratio 1
  const LayoutCase cases[] = {
      {"centred",
       {1920, 1080},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {200, 100},
       {860, 490},
       {1060, 590}},
      {"bottom-left offset at 720p",
       {1280, 720},
       {0, 0},
       {0, 0},
       {0, 0},
       {20, 30},
       {100, 50},
       {20 * 2 / 3.0f, 20},
       {80, 80 * 2 / 3.0f}},
      {"top-right inset",
       {1920, 1080},
       {1, 1},
       {1, 1},
       {1, 1},
       {-10, -10},
       {200, 100},
       {1710, 970},
       {1910, 1070}},
      {"stretched with margins at 720p",
       {1280, 720},
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-40, -40},
       {40 / 3.0f, 40 / 3.0f},
       {1280 - 40 / 3.0f, 720 - 40 / 3.0f}},
      {"bottom bar on an ultra-wide screen",
       {2560, 1080},
       {0, 0},
       {1, 0},
       {0.5f, 0},
       {0, 0},
       {0, 80},
       {0, 0},
       {2560, 80 * wide}},
      {"top-left pivot at 4k",
       {3840, 2160},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 1},
       {100, -50},
       {300, 200},
       {2120, 580},
       {2720, 980}},
  };
  Canvas& canvas = MakeCanvas();
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetScreen(c.screen);
    // The 4k case in numbers: scale 2, screen centre (1920, 1080), so the offset (100, -50) puts
    // the pivot at (2120, 980). As that is the top-left corner, the 600 x 400 px box reaches right
    // and down to (2720, 580).
    UiRect& r = MakeRect(canvas, c.anchorMin, c.anchorMax, c.pivot, c.position, c.size);
    const ScreenRect s = r.GetScreenRect();
    EXPECT_NEAR(s.min.x, c.expectMin.x, 0.01f);
    EXPECT_NEAR(s.min.y, c.expectMin.y, 0.01f);
    EXPECT_NEAR(s.max.x, c.expectMax.x, 0.01f);
    EXPECT_NEAR(s.max.y, c.expectMax.y, 0.01f);
  }
}

TEST_F(UiLayoutTest, ChildrenLayOutInsideTheirParent) {
  SetScreen(Vec2(3840, 2160));
  Canvas& canvas = MakeCanvas();
  UiRect& panel = MakeRect(canvas, Vec2(0.5f), Vec2(0.5f), Vec2(0, 1), Vec2(100, -50), Vec2(300, 200));
  // A strip down the right edge of the panel, 50 units wide, and a box centred in it.
  UiRect& strip = MakeRect(panel, Vec2(1, 0), Vec2(1, 1), Vec2(1, 0.5f), Vec2(0), Vec2(50, 0));
  // The strip's centre is (2670, 780) in pixels; 10 units up at scale 2 give the expected y of
  // 800.
  UiRect& dot = MakeRect(strip, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0, 10), Vec2(20, 20));
  const ScreenRect s = strip.GetScreenRect();
  EXPECT_NEAR(s.min.x, 2620, 0.01f);
  EXPECT_NEAR(s.max.x, 2720, 0.01f);
  EXPECT_NEAR(s.min.y, 580, 0.01f);
  EXPECT_NEAR(s.max.y, 980, 0.01f);
  const ScreenRect d = dot.GetScreenRect();
  EXPECT_NEAR(d.Center().x, 2670, 0.01f);
  EXPECT_NEAR(d.Center().y, 800, 0.01f);
  EXPECT_NEAR(d.Size().x, 40, 0.01f);
}

// The expected values fit a blend by powers, width ratio^(1 - match) * height ratio^match. For
// 1080x1920 at 0.5 the ratios 0.5625 and 1.778 multiply to 1, where a plain average would give
// about 1.17.
TEST_F(UiLayoutTest, ScaleFactorBlendsWidthAndHeightRatios) {
  struct Case {
    Vec2 screen;
    float match;
    float expect;
  };
  const Case cases[] = {
      {{1920, 1080}, 0.5f, 1.0f}, {{1280, 720}, 0.5f, 2 / 3.0f},
      {{3840, 2160}, 0.0f, 2.0f}, {{2560, 1080}, 0.0f, 4 / 3.0f},
      {{2560, 1080}, 1.0f, 1.0f}, {{2560, 1080}, 0.5f, std::sqrt(4 / 3.0f)},
      {{1080, 1920}, 0.5f, 1.0f}, {{1080, 1920}, 0.0f, 0.5625f},
  };
  Canvas& canvas = MakeCanvas();
  for (const Case& c : cases) {
    canvas.SetMatchWidthOrHeight(c.match);
    EXPECT_NEAR(canvas.ScaleFactorFor(c.screen), c.expect, 1e-4f)
        << c.screen.x << "x" << c.screen.y << " match " << c.match;
  }
}

TEST_F(UiLayoutTest, ScreenPointToLocalPointMeasuresFromThePivotInReferenceUnits) {
  SetScreen(Vec2(3840, 2160));  // scale 2
  Canvas& canvas = MakeCanvas();
  UiRect& pad = MakeRect(canvas, Vec2(0.5f), Vec2(0.5f), Vec2(0, 1), Vec2(100, -50), Vec2(300, 200));
  struct Case {
    Vec2 screen;
    Vec2 local;
  };
  const Case cases[] = {
      {{2120, 980}, {0, 0}},       // the pivot, top-left corner
      {{2420, 780}, {150, -100}},  // the centre
      {{2720, 580}, {300, -200}},  // bottom-right corner
      {{2020, 1080}, {-50, 50}},   // outside, up and left
  };
  // Subtract the pivot's pixel (2120, 980), then divide by the scale: (2420, 780) gives (300,
  // -200) / 2 = (150, -100). A point outside the rectangle still converts and returns true.
  for (const Case& c : cases) {
    Vec2 local;
    ASSERT_TRUE(pad.ScreenPointToLocalPoint(c.screen, local));
    EXPECT_NEAR(local.x, c.local.x, 0.01f);
    EXPECT_NEAR(local.y, c.local.y, 0.01f);
  }
  // x and y are the lower-left corner measured from the pivot, z and w the size; with the pivot at
  // the top, y is -200.
  const Vec4 area = pad.LocalRect();
  EXPECT_NEAR(area.x, 0, 0.01f);
  EXPECT_NEAR(area.y, -200, 0.01f);
  EXPECT_NEAR(area.z, 300, 0.01f);
  EXPECT_NEAR(area.w, 200, 0.01f);

  // Without a canvas above it the conversion reports false.
  UiRect& loose = UiRect::Create(TestScene(), "NoCanvas", nullptr);
  Vec2 local;
  EXPECT_FALSE(loose.ScreenPointToLocalPoint(Vec2(10, 10), local));
}

TEST_F(UiLayoutTest, LocalPositionPlacesThePivotFromTheParentsPivot) {
  SetScreen(Vec2(1280, 720));  // scale 2/3
  Canvas& canvas = MakeCanvas();
  struct Case {
    Vec2 parentPivot;
    Vec2 childAnchor;
    Vec2 local;
  };
  const Case cases[] = {
      {{0.5f, 0.5f}, {0, 0}, {100, -50}},  // a radar dot anchored in a corner of a centred image
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {-30, 70}},
      {{0, 0}, {1, 1}, {10, 20}},  // measured from the parent's bottom-left pivot
  };
  for (const Case& c : cases) {
    UiRect& radar = MakeRect(canvas, Vec2(1), Vec2(1), c.parentPivot, Vec2(-400, -400), Vec2(300, 300));
    UiRect& dot = MakeRect(radar, c.childAnchor, c.childAnchor, Vec2(0.5f), Vec2(0), Vec2(20, 20));
    // The setter has to allow for the anchor's distance from the parent's pivot. In the first case
    // the anchor lies at (-150, -150) from it, so reaching (100, -50) takes an offset of (250,
    // 100) from the anchor.
    dot.SetLocalPosition(c.local);
    EXPECT_NEAR(dot.LocalPosition().x, c.local.x, 1e-3f);
    EXPECT_NEAR(dot.LocalPosition().y, c.local.y, 1e-3f);
    const ScreenRect parent = radar.GetScreenRect();
    const Vec2 parentPivotPx = parent.min + parent.Size() * c.parentPivot;
    const Vec2 expect = parentPivotPx + c.local * (2 / 3.0f);
    EXPECT_NEAR(dot.GetScreenRect().Center().x, expect.x, 1e-2f);
    EXPECT_NEAR(dot.GetScreenRect().Center().y, expect.y, 1e-2f);
    // Size() answers in reference units: 300, though the radar is 200 px high on this screen.
    EXPECT_NEAR(radar.Size().y, 300.0f, 1e-3f);
  }
}

}  // namespace
}  // namespace kx::test
