#include <gtest/gtest.h>

#include "engine/platform/InputEvent.h"
#include "engine/platform/PlatformService.h"
#include "engine/render/ImageData.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiText.h"
#include "tests/engine/ui/UiFixture.h"

namespace kx::test {
namespace {

/// Pointers from the headless platform service: touches and the mouse as the device gives them.
class UiPlatformTest : public EngineTest {
 protected:
  UiPlatformTest() : platform(TestEngine().AddService<PlatformService>()) {
    Ui().SetScreenSize(Vec2(1280, 720));  // the headless screen; scale 2/3
    Canvas& canvas = TestScene().CreateObject("Canvas").AddComponent<Canvas>();
    UiRect& r = UiRect::Create(TestScene(), "Button", &canvas.GetTransform());
    r.Place(Vec2(0), Vec2(0), Vec2(0), Vec2(0), Vec2(300, 300));  // 200 x 200 px, bottom left
    r.Object().AddComponent<UiImage>();
    button = &r.Object().AddComponent<UiButton>();
    button->OnClick().AddListener([this] { ++clicks; });
    Step();
  }
  UiSystem& Ui() { return TestScene().System<UiSystem>(); }
  void Send(const InputEvent& e) {
    platform.Inject(e);
    Step();
  }

  PlatformService& platform;
  UiButton* button = nullptr;
  int clicks = 0;
};

TEST_F(UiPlatformTest, TouchesReachTheElementUnderTheFinger) {
  // Touch positions are top-left pixels: y 620 from the top is 100 from the bottom.
  Send(InputEvent::TouchEvent(0, TouchAction::Down, 100, 620));
  EXPECT_TRUE(button->IsPressed());
  EXPECT_TRUE(Ui().IsPointerOverUi(0));
  Send(InputEvent::TouchEvent(1, TouchAction::Down, 900, 100));  // a second finger on nothing
  EXPECT_FALSE(Ui().IsPointerOverUi(1));
  Send(InputEvent::TouchEvent(0, TouchAction::Up, 100, 620));
  Send(InputEvent::TouchEvent(1, TouchAction::Up, 100, 620));
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button->IsPressed());
}

TEST_F(UiPlatformTest, TheMouseIsPointerMinusOne) {
  // The mouse starts at the screen centre; move it onto the button and click.
  Send(InputEvent::MouseEvent(-540, 260));
  EXPECT_TRUE(Ui().IsPointerOverUi(kMousePointerId));
  Send(InputEvent::ButtonEvent(0, true));
  EXPECT_TRUE(Ui().IsPointerDown(kMousePointerId));
  Send(InputEvent::ButtonEvent(0, false));
  EXPECT_EQ(clicks, 1);
  Send(InputEvent::MouseEvent(500, 0));
  EXPECT_FALSE(Ui().IsPointerOverUi(kMousePointerId));
}

/// A real frame through the renderer's offscreen path.
class UiRenderTest : public UiTest {
 protected:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 180;
  UiRenderTest() {
    RendererOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.shadowMapSize = 256;
    renderer = &TestEngine().AddService<Renderer>(options);
    SetScreen(Vec2(kWidth, kHeight));  // scale 1/6
  }
  static Vec4 Pixel(const ImageData& image, int x, int yFromTop) {
    const uint8_t* p = &image.rgba[(static_cast<size_t>(yFromTop) * image.width + x) * 4];
    return Vec4(p[0], p[1], p[2], p[3]) / 255.0f;
  }
  Renderer* renderer = nullptr;
};

TEST_F(UiRenderTest, ElementsAppearWhereTheirAnchorsPutThem) {
  if (!renderer->Ready()) {
    GTEST_SKIP() << "no GL context on this machine";
  }
  Canvas& canvas = MakeCanvas();
  // Top right, 100 x 90 px; bottom left, 50 x 50 px; a white bold W in the middle.
  MakeRect(canvas, Vec2(1), Vec2(1), Vec2(1), Vec2(0), Vec2(600, 540)).Graphic()->SetColor(Vec4(1, 0, 0, 1));
  MakeRect(canvas, Vec2(0), Vec2(0), Vec2(0), Vec2(0), Vec2(300, 300)).Graphic()->SetColor(Vec4(0, 1, 0, 1));
  UiRect& textRect = MakeRect(canvas, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(600, 600), false);
  auto& text = textRect.Object().AddComponent<UiText>();
  text.SetText("W");
  text.SetStyle(FontStyle::Bold);
  text.SetFontSize(480);  // 80 px
  text.SetAlignment(TextAlignH::Center, TextAlignV::Middle);
  Step();
  ImageData frame;
  ASSERT_TRUE(renderer->Capture(frame));
  ASSERT_EQ(frame.width, kWidth);

  const auto near = [](const Vec4& a, const Vec4& b) {
    return glm::all(glm::lessThan(glm::abs(a - b), Vec4(0.1f)));
  };
  EXPECT_TRUE(near(Pixel(frame, 270, 45), Vec4(1, 0, 0, 1)));
  EXPECT_TRUE(near(Pixel(frame, 222, 2), Vec4(1, 0, 0, 1)));
  EXPECT_FALSE(near(Pixel(frame, 217, 45), Vec4(1, 0, 0, 1)));  // just left of it
  EXPECT_FALSE(near(Pixel(frame, 270, 93), Vec4(1, 0, 0, 1)));  // just below it
  EXPECT_TRUE(near(Pixel(frame, 25, 155), Vec4(0, 1, 0, 1)));
  EXPECT_TRUE(near(Pixel(frame, 48, 132), Vec4(0, 1, 0, 1)));
  EXPECT_FALSE(near(Pixel(frame, 53, 155), Vec4(0, 1, 0, 1)));
  // The glyph covers a good share of its 50 x 50 px middle and nothing outside its box.
  int white = 0;
  for (int y = 65; y < 115; ++y) {
    for (int x = 135; x < 185; ++x) {
      white += near(Pixel(frame, x, y), Vec4(1));
    }
  }
  EXPECT_GT(white, 400);
  EXPECT_FALSE(near(Pixel(frame, 100, 90), Vec4(1)));
}

}  // namespace
}  // namespace kx::test
