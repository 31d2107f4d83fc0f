/*
 * Checks how text is measured, aligned and wrapped with the shared font atlas, and then how UiText
 * applies this on a canvas. TextLayout::Build returns the size of the text block and fills a list
 * with one quad per visible letter, in box pixels with y growing downward. The UiText tests change
 * a text or its rectangle and must call Rebuild or Step before they read the result. Most
 * expectations are ranges, because exact edges depend on the glyph shapes and on hinting.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/ui/TextLayout.h"
#include "engine/ui/UiText.h"
#include "tests/engine/ui/UiFixture.h"

namespace kx::test {
namespace {

// A failed load is reported in the test that asked but does not stop it: the ASSERT macros return
// without a value, so they cannot be used in a function that returns one.
const FontAtlas& Font() {
  const FontAtlas& f = FontAtlas::Shared();
  EXPECT_TRUE(f.Loaded());
  return f;
}

// Starts inside out, so the first quad replaces both corners. With no quads it stays that way, so
// check that there are some before using it.
struct Bounds {
  Vec2 min{1e9f};
  Vec2 max{-1e9f};
  std::set<float> lineTops;
};

Bounds BoundsOf(const std::vector<TextQuad>& quads) {
  Bounds b;
  for (const TextQuad& q : quads) {
    b.min = glm::min(b.min, q.min);
    b.max = glm::max(b.max, q.max);
  }
  return b;
}

TEST(TextLayoutTest, TheAtlasHoldsBothFacesAtEverySize) {
  const FontAtlas& font = Font();
  const ImageData& image = font.Image();
  ASSERT_GT(image.width, 0);
  ASSERT_EQ(image.rgba.size(), static_cast<size_t>(image.width) * image.height * 4);
  size_t covered = 0;
  // Alpha is the fourth byte of each pixel, hence the start at 3 and the step of 4. An image of
  // the right size but blank would fail the count below.
  for (size_t i = 3; i < image.rgba.size(); i += 4) {
    covered += image.rgba[i] > 128;
  }
  EXPECT_GT(covered, 10000u);
  for (int bake = 0; bake < static_cast<int>(FontAtlas::kBakedSizes.size()); ++bake) {
    for (uint32_t cp : {uint32_t('A'), uint32_t(0xE7), uint32_t(0x011F), uint32_t(0x0131)}) {  // A ç ğ ı
      const Glyph* regular = font.Find(FontStyle::Regular, bake, cp);
      const Glyph* bold = font.Find(FontStyle::Bold, bake, cp);
      ASSERT_TRUE(regular && bold) << bake << " " << cp;
      // The one percent of slack lets rounding make a bold glyph a hair narrower than the regular
      // one.
      EXPECT_GT(bold->advance, regular->advance * 0.99f);
      EXPECT_GT(regular->u1, regular->u0);
    }
  }
  // A character that was not baked gives null and no substitute glyph, so a caller has to check
  // the result.
  EXPECT_EQ(font.Find(FontStyle::Regular, 0, 0x4E2D), nullptr);  // not baked
}

TEST(TextLayoutTest, WidthAddsUpAndScalesWithSize) {
  const FontAtlas& font = Font();
  const float a = TextLayout::MeasureWidth(font, FontStyle::Regular, "a", 36);
  const float b = TextLayout::MeasureWidth(font, FontStyle::Regular, "b", 36);
  EXPECT_NEAR(TextLayout::MeasureWidth(font, FontStyle::Regular, "ab", 36), a + b, 1e-3f);
  // Kerned pairs close up: "AV" is narrower than its letters set apart.
  const float av = TextLayout::MeasureWidth(font, FontStyle::Regular, "AV", 36);
  // The margin of one pixel keeps a rounding difference from passing as kerning.
  EXPECT_LT(av, TextLayout::MeasureWidth(font, FontStyle::Regular, "A", 36) +
                    TextLayout::MeasureWidth(font, FontStyle::Regular, "V", 36) - 1.0f);
  EXPECT_LT(TextLayout::MeasureWidth(font, FontStyle::Regular, "iiii", 36),
            TextLayout::MeasureWidth(font, FontStyle::Regular, "WWWW", 36) * 0.5f);
  EXPECT_GT(TextLayout::MeasureWidth(font, FontStyle::Bold, "Score", 36),
            TextLayout::MeasureWidth(font, FontStyle::Regular, "Score", 36));
  // Across bakes the width follows the size within the hinting slack.
  const float w18 = TextLayout::MeasureWidth(font, FontStyle::Regular, "Mission complete", 18);
  const float w72 = TextLayout::MeasureWidth(font, FontStyle::Regular, "Mission complete", 72);
  // 72 / 18 = 4, and a ratio from 3.75 to 4.25 passes.
  EXPECT_NEAR(w72 / w18, 4.0f, 0.25f);
  // A word of 10 characters at 36 px is somewhere between 150 and 300 px in this font.
  const float word = TextLayout::MeasureWidth(font, FontStyle::Regular, "Helicopter", 36);
  EXPECT_GT(word, 150.0f);
  EXPECT_LT(word, 300.0f);
}

TEST(TextLayoutTest, AlignmentPlacesTheLineInItsBox) {
  const FontAtlas& font = Font();
  const Vec2 box(400, 120);
  struct Case {
    TextAlignH h;
    TextAlignV v;
  };
  const Case cases[] = {{TextAlignH::Left, TextAlignV::Top},
                        {TextAlignH::Center, TextAlignV::Middle},
                        {TextAlignH::Right, TextAlignV::Bottom},
                        {TextAlignH::Center, TextAlignV::Top},
                        {TextAlignH::Right, TextAlignV::Middle}};
  for (const Case& c : cases) {
    // Both alignments in one number: tens for the horizontal one, units for the vertical one.
    SCOPED_TRACE(static_cast<int>(c.h) * 10 + static_cast<int>(c.v));
    TextSettings s;
    s.pixelSize = 32;
    s.alignH = c.h;
    s.alignV = c.v;
    std::vector<TextQuad> quads;
    TextLayout::Build(font, "HOLD", s, box, &quads);
    ASSERT_EQ(quads.size(), 4u);
    const Bounds b = BoundsOf(quads);
    // The four gaps between the letters and the edges of the box. A negative gap means the text
    // sticks out, which is allowed for up to half a pixel at the sides.
    const float left = b.min.x;
    const float right = box.x - b.max.x;
    const float top = b.min.y;
    const float bottom = box.y - b.max.y;
    EXPECT_GE(left, -0.5f);
    EXPECT_GE(right, -0.5f);
    if (c.h == TextAlignH::Left) {
      EXPECT_LT(left, 5.0f);
    } else if (c.h == TextAlignH::Right) {
      EXPECT_LT(right, 5.0f);
    } else {
      // The H and the D leave different space at their outer sides, so the two gaps need not be
      // equal.
      EXPECT_NEAR(left, right, 3.0f);
    }
    // Capitals sit between the ascent line and the baseline; the descent stays below them.
    if (c.v == TextAlignV::Top) {
      EXPECT_LT(top, 0.3f * s.pixelSize);
    } else if (c.v == TextAlignV::Bottom) {
      EXPECT_LT(bottom, 0.4f * s.pixelSize);
      // None of these letters goes below the baseline, so the room for descenders has to show as a
      // gap.
      EXPECT_GT(bottom, 0.0f);
    } else {
      // At 32 px, top + 3.2 may differ from bottom by up to 8: the whole line is centred, not the
      // capitals alone.
      EXPECT_NEAR(top + 0.1f * s.pixelSize, bottom, 0.25f * s.pixelSize);
    }
  }
}

TEST(TextLayoutTest, WrappingBreaksAtSpacesInsideTheBox) {
  const FontAtlas& font = Font();
  const char* text = "enemy soldiers have taken the village near the road";
  // The first half relies on wrapping being on by default; it is switched off further down.
  TextSettings s;
  s.pixelSize = 24;
  std::vector<TextQuad> quads;
  const Vec2 block = TextLayout::Build(font, text, s, Vec2(200, 400), &quads);
  std::set<float> baselines;
  for (const TextQuad& q : quads) {
    EXPECT_LE(q.max.x, 200.5f);
    baselines.insert(std::round(q.max.y / TextLayout::LineHeight(font, s)));
  }
  EXPECT_GE(baselines.size(), 3u);
  EXPECT_LE(block.x, 200.5f);
  EXPECT_NEAR(block.y, TextLayout::LineHeight(font, s) * baselines.size(), 1.0f);
  // The whole text is kept: no glyph is dropped at a break (spaces draw nothing).
  size_t letters = 0;
  // The text is plain ASCII, so counting bytes counts letters.
  for (const char* p = text; *p; ++p) {
    letters += *p != ' ';
  }
  EXPECT_EQ(quads.size(), letters);

  s.wrap = false;
  const Vec2 one = TextLayout::Build(font, text, s, Vec2(200, 400), &quads);
  EXPECT_NEAR(one.y, TextLayout::LineHeight(font, s), 0.01f);
  // Without wrapping the line is neither cut nor shrunk: it runs to more than twice the width of
  // the 200 px box.
  EXPECT_GT(one.x, 400.0f);
  // Newlines break even without wrapping.
  EXPECT_NEAR(TextLayout::Build(font, "a\nb\nc", s, Vec2(200, 400), nullptr).y,
              3 * TextLayout::LineHeight(font, s), 0.01f);
}

class UiTextTest : public UiTest {};

TEST_F(UiTextTest, BestFitShrinksLongTextsOnly) {
  Canvas& canvas = MakeCanvas();
  UiRect& small = MakeRect(canvas, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(300, 60), false);
  auto& text = small.Object().AddComponent<UiText>();
  text.SetBestFit(true, 10, 40);
  text.SetText("OK");
  // Rebuild lays the text out at once, without stepping a frame.
  text.Rebuild();
  // A short text stops at the upper limit of 40.
  EXPECT_EQ(text.ShownFontSize(), 40.0f);
  text.SetText("a much longer line that cannot fit at the largest size");
  text.Rebuild();
  EXPECT_LT(text.ShownFontSize(), 40.0f);
  EXPECT_GE(text.ShownFontSize(), 10.0f);
  EXPECT_LE(text.BlockSize().y, 60.5f);
}

TEST_F(UiTextTest, TheLayoutFollowsTextAndRectangleChanges) {
  Canvas& canvas = MakeCanvas();
  UiRect& r = MakeRect(canvas, Vec2(0), Vec2(0), Vec2(0), Vec2(0), Vec2(400, 100), false);
  auto& text = r.Object().AddComponent<UiText>();
  text.SetAlignment(TextAlignH::Right, TextAlignV::Top);
  text.SetText("42");
  Step();
  ASSERT_EQ(text.Quads().size(), 2u);
  const float right = text.Quads().back().max.x;
  EXPECT_GT(right, 390.0f);
  r.SetSizeDelta(Vec2(200, 100));
  Step();
  // The text is aligned right, so a rectangle 200 units narrower pulls the last digit 200 px to
  // the left.
  EXPECT_NEAR(text.Quads().back().max.x, right - 200.0f, 1.0f);
  text.SetText("421");
  Step();
  EXPECT_EQ(text.Quads().size(), 3u);
  SetScreen(Vec2(3840, 2160));  // scale 2: twice the pixels
  Step();
  // The edge was measured on a 2 and the last digit is now a 1, drawn at twice the size, so 3 px
  // of slack are needed.
  EXPECT_NEAR(text.Quads().back().max.x, 2 * (right - 200.0f), 3.0f);
}

}  // namespace
}  // namespace kx::test
