/*
 * Checks the vertices, draw commands and clip rectangles that the user interface builds for the
 * renderer. A test sets up a canvas, calls Step and reads Ui().DrawList(), whose positions are
 * screen pixels with y counted from the top, while rectangles and Raycast points have y going up.
 * Elements drawn one after another share a command when image and clip are the same, so a test
 * gives an element its own sprite to tell it apart. Several tests hold a reference to the list
 * across steps and see each new frame through it.
 */
#include <gtest/gtest.h>

#include "engine/render/RenderScene.h"
#include "engine/ui/FontAtlas.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiText.h"
#include "tests/engine/ui/UiFixture.h"

namespace kx::test {
namespace {

/// Runs after the user interface each frame and notes what reached the renderer.
class SubmitProbe : public SceneSystem {
 public:
  // The high order puts the probe behind the user interface; ahead of it, the probe would miss the
  // list of the current frame.
  int Order() const override { return 1000; }
  void OnAfterLateUpdate() override {
    const RenderScene* render = GetScene().FindSystem<RenderScene>();
    // A scene without a RenderScene gives an empty list, so a test fails on its size and not on a
    // null pointer.
    submitted = render ? render->UiLists() : std::vector<const UiDrawList*>();
  }
  // Holds pointers to the lists and no copies, so a test can compare addresses.
  std::vector<const UiDrawList*> submitted;
};

class UiDrawListTest : public UiTest {
 protected:
  // Packs the smallest corner into x and y and the largest into z and w, so z - x is the width. A
  // command without vertices would leave the starting values of 1e9 and -1e9.
  static Vec4 Bounds(const UiDrawList& list, const UiDrawCommand& cmd) {
    Vec2 lo(1e9f);
    Vec2 hi(-1e9f);
    for (uint32_t i = cmd.firstVertex; i < cmd.firstVertex + cmd.vertexCount; ++i) {
      lo = glm::min(lo, list.vertices[i].position);
      hi = glm::max(hi, list.vertices[i].position);
    }
    return Vec4(lo, hi);
  }
};

TEST_F(UiDrawListTest, QuadsAreInScreenPixelsFromTheTopLeft) {
  SetScreen(Vec2(1280, 720));  // scale 2/3
  Canvas& canvas = MakeCanvas();
  // At 2/3 the offset (30, 60) becomes (20, 40) and the size (300, 150) becomes (200, 100).
  UiRect& corner = MakeRect(canvas, Vec2(0), Vec2(0), Vec2(0), Vec2(30, 60), Vec2(300, 150));
  corner.Graphic()->SetColor(Vec4(1, 0, 0, 1));
  // Left empty, because only its address is compared.
  ImageData sprite;
  auto* image = static_cast<UiImage*>(corner.Graphic());
  image->SetSprite(&sprite);
  // The rectangle is a corner and a size: u runs from 0.5 to 0.5 + 0.5 = 1.0 and v from 0.25 to
  // 0.75.
  image->SetUvRect(Vec4(0.5f, 0.25f, 0.5f, 0.5f));
  auto& probe = TestScene().System<SubmitProbe>();
  Step();

  const UiDrawList& list = Ui().DrawList();
  ASSERT_EQ(probe.submitted.size(), 1u);
  EXPECT_EQ(probe.submitted[0], &list);
  ASSERT_EQ(list.commands.size(), 1u);
  ASSERT_EQ(list.vertices.size(), 4u);
  EXPECT_EQ(list.commands[0].image, &sprite);
  // Bottom-left box 20..220 x 40..140 px (y up) is 580..680 from the top.
  const Vec2 expect[4] = {{20, 580}, {220, 580}, {220, 680}, {20, 680}};
  // Vertices go clockwise on the screen from the top left, and other tests here rely on that order
  // by index.
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(list.vertices[i].position.x, expect[i].x, 0.01f) << i;
    EXPECT_NEAR(list.vertices[i].position.y, expect[i].y, 0.01f) << i;
    EXPECT_EQ(list.vertices[i].color, Vec4(1, 0, 0, 1));
  }
  EXPECT_EQ(list.vertices[0].uv, Vec2(0.5f, 0.25f));
  EXPECT_EQ(list.vertices[2].uv, Vec2(1.0f, 0.75f));

  // Without a sprite the quad takes the atlas's white block.
  image->SetSprite(nullptr);
  Step();
  const FontAtlas& atlas = FontAtlas::Shared();
  EXPECT_EQ(list.commands[0].image, &atlas.Image());
  const Vec2 uv = list.vertices[0].uv;
  const int tx = static_cast<int>(uv.x * atlas.Image().width);
  const int ty = static_cast<int>(uv.y * atlas.Image().height);
  // Looks at 5 x 5 pixels around the sampled one: if a neighbour were not white, texture filtering
  // could bleed it into a plain box.
  for (int dy = -2; dy <= 2; ++dy) {
    for (int dx = -2; dx <= 2; ++dx) {
      const size_t at = (static_cast<size_t>(ty + dy) * atlas.Image().width + tx + dx) * 4;
      EXPECT_EQ(atlas.Image().rgba[at + 3], 255) << dx << "," << dy;
      EXPECT_EQ(atlas.Image().rgba[at], 255);
    }
  }
}

TEST_F(UiDrawListTest, CanvasesDrawBySortOrderAndHiddenElementsAreLeftOut) {
  // The canvas made first gets the higher sort order, so drawing in order of creation would fail
  // the test.
  Canvas& over = MakeCanvas(2);
  Canvas& under = MakeCanvas(-1);
  ImageData sprite;
  UiRect& a = MakeBox(over, Vec2(0), Vec2(10, 10));
  static_cast<UiImage*>(a.Graphic())->SetSprite(&sprite);
  UiRect& b = MakeBox(under, Vec2(0), Vec2(20, 20));
  UiRect& hiddenParent = MakeBox(under, Vec2(0), Vec2(30, 30));
  // This child is active itself and must vanish only because its parent is not.
  MakeBox(hiddenParent, Vec2(0), Vec2(5, 5));
  UiRect& disabled = MakeBox(under, Vec2(0), Vec2(40, 40));
  hiddenParent.Object().SetActive(false);
  disabled.Graphic()->SetEnabled(false);
  Step();

  const UiDrawList& list = Ui().DrawList();
  ASSERT_EQ(list.commands.size(), 2u);
  EXPECT_EQ(list.commands[0].image, &FontAtlas::Shared().Image());
  // A hidden box would use the atlas too and could join this command without raising the count.
  // The width shows it: 20 is b alone, while the disabled box would make it 40.
  EXPECT_NEAR(Bounds(list, list.commands[0]).z - Bounds(list, list.commands[0]).x, 20.0f, 0.01f);
  EXPECT_EQ(list.commands[1].image, &sprite);
  (void)b;

  over.Object().SetActive(false);
  Step();
  EXPECT_EQ(Ui().DrawList().commands.size(), 1u);
}

TEST_F(UiDrawListTest, FillAmountCutsTheBarAndItsImage) {
  Canvas& canvas = MakeCanvas();
  UiRect& bar = MakeRect(canvas, Vec2(0), Vec2(0), Vec2(0), Vec2(100, 100), Vec2(400, 20));
  auto* image = static_cast<UiImage*>(bar.Graphic());
  ImageData sprite;
  image->SetSprite(&sprite);
  image->SetFillMethod(UiFillMethod::Horizontal);
  // 0.25 * 400 = 100, so the right edge moves from 500 to 200. The image is cut at u = 0.25 as
  // well, not squeezed into the shorter bar.
  image->SetFillAmount(0.25f);
  Step();
  const UiDrawList& list = Ui().DrawList();
  ASSERT_EQ(list.vertices.size(), 4u);
  EXPECT_NEAR(list.vertices[1].position.x, 200.0f, 0.01f);
  EXPECT_NEAR(list.vertices[1].uv.x, 0.25f, 1e-5f);

  image->SetFillMethod(UiFillMethod::Vertical);
  image->SetFillAmount(0.5f);
  Step();
  // The bottom half stays: y 100..110 up from the bottom is 970..980 from the top.
  EXPECT_NEAR(list.vertices[0].position.y, 970.0f, 0.01f);
  EXPECT_NEAR(list.vertices[3].position.y, 980.0f, 0.01f);
  // v counts from the top of the image, so the lower half runs from 0.5 to 1.
  EXPECT_NEAR(list.vertices[0].uv.y, 0.5f, 1e-5f);
  EXPECT_NEAR(list.vertices[3].uv.y, 1.0f, 1e-5f);

  image->SetFillAmount(0.0f);
  Step();
  // An amount of zero adds no quad at all, not even one without height.
  EXPECT_TRUE(list.vertices.empty());
}

TEST_F(UiDrawListTest, TextUsesTheAtlasInsideItsRectangleWithTheTint) {
  Canvas& canvas = MakeCanvas();
  UiRect& r = MakeBox(canvas, Vec2(0), Vec2(600, 100));
  auto& button = r.Object().AddComponent<UiButton>();
  // Anchors from 0 to 1 with no extra size stretch the label over the whole button, 660..1260 x
  // 490..590.
  UiRect& labelRect = MakeRect(r, Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(0), false);
  auto& label = labelRect.Object().AddComponent<UiText>();
  label.SetText("Play");
  label.SetColor(Vec4(0, 0, 1, 1));
  label.SetAlignment(TextAlignH::Center, TextAlignV::Middle);
  // The button tints the label and not its own box, so the label's blue is what gets multiplied by
  // the disabled tint.
  button.SetTargetGraphic(&label);
  button.SetInteractable(false);
  Step();

  const UiDrawList& list = Ui().DrawList();
  // The button's box and the glyphs share the atlas: one command.
  ASSERT_EQ(list.commands.size(), 1u);
  EXPECT_EQ(list.commands[0].image, &FontAtlas::Shared().Image());
  // Four vertices for the box and four for each of the four letters: 4 + 16 = 20.
  ASSERT_EQ(list.vertices.size(), 20u);
  // Made by hand to cover only the letters: measuring the real command would include the box in
  // front of them.
  const UiDrawCommand glyphs{list.commands[0].image, Vec4(0.0f), 4, 16};
  const Vec4 b = Bounds(list, glyphs);
  EXPECT_GT(b.x, 660.0f);
  EXPECT_LT(b.z, 1260.0f);
  EXPECT_GT(b.y, 490.0f);
  EXPECT_LT(b.w, 590.0f);
  EXPECT_NEAR((b.x + b.z) * 0.5f, 960.0f, 4.0f);
  EXPECT_EQ(list.vertices[glyphs.firstVertex].color, Vec4(0, 0, 1, 1) * UiSelectable::kDisabledTint);
}

TEST_F(UiDrawListTest, AClippingElementCutsWhatIsBelowIt) {
  Canvas& canvas = MakeCanvas();
  UiRect& window = MakeBox(canvas, Vec2(0), Vec2(200, 200));  // 860..1060 x 440..640
  window.SetClipChildren(true);
  // 400 units wide, 760..1160, so it sticks out 100 px on either side of the window.
  UiRect& strip = MakeBox(window, Vec2(0), Vec2(400, 100));
  strip.SetClipChildren(true);
  UiRect& dot = MakeBox(strip, Vec2(0, 40), Vec2(20, 40));  // reaches above the strip
  // The same image as the plain boxes, so only the clip can split the commands.
  static_cast<UiImage*>(dot.Graphic())->SetSprite(&FontAtlas::Shared().Image());
  Step();

  const UiDrawList& list = Ui().DrawList();
  ASSERT_EQ(list.commands.size(), 3u);
  // All zeros mean no clip: the window cuts its children, not itself.
  EXPECT_EQ(list.commands[0].clip, Vec4(0.0f));
  EXPECT_EQ(list.commands[1].clip, Vec4(860, 440, 200, 200));
  EXPECT_EQ(list.commands[2].clip, Vec4(860, 490, 200, 100));  // the strip inside the window

  EXPECT_EQ(Ui().Raycast(Vec2(1000, 540)), &strip.Object());
  EXPECT_EQ(Ui().Raycast(Vec2(1100, 540)), nullptr);  // the strip, but outside the window
  // Hits follow the same clips as drawing. The dot spans 560..600 and the strip ends at 590, so
  // 585 hits the dot while 595 falls through to the window.
  EXPECT_EQ(Ui().Raycast(Vec2(960, 585)), &dot.Object());
  EXPECT_EQ(Ui().Raycast(Vec2(960, 595)), &window.Object());  // the dot above the strip is cut off

  // A window of no size shows nothing of the strip, which would reach 100 px either side.
  window.SetSizeDelta(Vec2(0));
  Step();
  EXPECT_TRUE(Ui().DrawList().commands.empty());
}

TEST_F(UiDrawListTest, SteadyFramesReuseTheBuffers) {
  Canvas& canvas = MakeCanvas();
  for (int i = 0; i < 50; ++i) {
    UiRect& r = MakeBox(canvas, Vec2(i * 10.0f, 0), Vec2(8, 8));
    auto& t =
        MakeRect(r, Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(0), false).Object().AddComponent<UiText>();
    t.SetText("x");
  }
  Step();
  // Taken after the first step, which has grown the buffer. The same address ten frames later
  // means it was not allocated anew.
  const UiVertex* vertices = Ui().DrawList().vertices.data();
  const size_t count = Ui().DrawList().vertices.size();
  Step(10);
  EXPECT_EQ(Ui().DrawList().vertices.data(), vertices);
  EXPECT_EQ(Ui().DrawList().vertices.size(), count);
}

}  // namespace
}  // namespace kx::test

namespace kx::test {
namespace {

TEST_F(UiDrawListTest, ATurnedImageTurnsAboutItsPivot) {
  SetScreen(Vec2(1920, 1080));
  Canvas& canvas = MakeCanvas();
  // A 100 x 20 bar centred on the screen, turned a quarter anticlockwise: it stands upright.
  UiRect& bar = MakeRect(canvas, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(100, 20));
  bar.GetTransform().SetEulerAngles(Vec3(0, 0, 90));
  Step();
  const UiDrawList& list = Ui().DrawList();
  ASSERT_EQ(list.vertices.size(), 4u);
  // Unturned, the bar covers 910..1010 x 530..550. A clockwise turn would give the same bounds, so
  // the corner below settles the direction: with y up, (-50, 10) from the pivot becomes (-10,
  // -50).
  Vec4 b = Bounds(list, list.commands[0]);
  EXPECT_NEAR(b.x, 950.0f, 0.01f);
  EXPECT_NEAR(b.z, 970.0f, 0.01f);
  EXPECT_NEAR(b.y, 490.0f, 0.01f);
  EXPECT_NEAR(b.w, 590.0f, 0.01f);
  // The top-left corner (on screen) of the unturned bar ends up at the bottom left.
  EXPECT_NEAR(list.vertices[0].position.x, 950.0f, 0.01f);
  EXPECT_NEAR(list.vertices[0].position.y, 590.0f, 0.01f);
}

}  // namespace
}  // namespace kx::test
