/*
 * Checks the renderer's quality knobs: the range each is held to, and what render scale and draw
 * distance do to the picture. Each picture test places one unlit red box before a blue background,
 * sets a quality, renders a frame and asks whether the box's pixel is red or blue. A quality stays
 * in force for later frames until it is set again, so one test can compare several.
 */
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageData.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "tests/engine/render/OffscreenRenderTest.h"

namespace kx {
namespace {

constexpr int kWidth = test::OffscreenRenderTest::kWidth;
constexpr int kHeight = test::OffscreenRenderTest::kHeight;

class RenderQualityTest : public test::OffscreenRenderTest {
 protected:
  void MakeBox(const Vec3& position, const Vec3& size) {
    SceneObject& o = TestScene().CreateObject("Box");
    o.GetTransform().SetPosition(position);
    Material m;
    m.color = Vec4(1.0f, 0.0f, 0.0f, 1.0f);
    m.unlit = true;
    o.AddComponent<MeshRenderer>(std::make_shared<Mesh>(MeshBuilder::Box(size)), m);
  }
  // Red and blue are tested with margins that exclude each other, so a blended edge pixel counts
  // as neither.
  static bool Red(const Vec4& c) { return c.x > 0.9f && c.z < 0.1f; }
  static bool Blue(const Vec4& c) { return c.z > 0.9f && c.x < 0.1f; }
};

TEST_F(RenderQualityTest, KnobsAreClampedIntoTheirRanges) {
  struct Case {
    // What is passed to SetQuality, and below it what Quality() has to return afterwards.
    RenderQuality asked;
    RenderQuality kept;
  };
  const Case cases[] = {
      {{512, 300.0f, 0.5f, 2.0f}, {512, 300.0f, 0.5f, 2.0f}},
      {{100, -5.0f, 0.1f, 0.5f}, {256, 0.0f, 0.25f, 1.0f}},
      {{9000, 0.0f, 2.0f, 9.0f}, {4096, 0.0f, 1.0f, 4.0f}},
  };
  // The first case lies within the ranges and comes back unchanged. The others go below and above
  // them: map size is held to 256..4096, draw distance to 0 or more, render scale to 0.25..1 and
  // the last knob to 1..4.
  for (const Case& c : cases) {
    GetRenderer().SetQuality(c.asked);
    EXPECT_EQ(GetRenderer().Quality(), c.kept) << c.asked.shadowMapSize;
  }
}

TEST_F(RenderQualityTest, ALowerRenderScaleStillFillsTheFrameWhereTheCameraLooks) {
  Camera& camera = MakeCamera();
  // Up and to the right: drawn into the lower left and never stretched, it would be missing.
  const Vec3 boxCentre(3.0f, 1.5f, 10.0f);
  MakeBox(boxCentre, Vec3(1.0f));
  GetRenderer().SetQuality({1024, 0.0f, 0.5f});
  ImageData image = Frame();
  // Only the world is drawn at half size; the image read back keeps the full size.
  EXPECT_EQ(GetRenderer().WorldWidth(), kWidth / 2);
  EXPECT_EQ(GetRenderer().WorldHeight(), kHeight / 2);
  EXPECT_EQ(image.width, kWidth) << "the frame keeps its size";
  EXPECT_TRUE(Red(PixelAt(image, camera, boxCentre)));
  EXPECT_TRUE(Blue(PixelAt(image, camera, Vec3(-3.0f, -1.5f, 10.0f))));
  EXPECT_TRUE(Blue(PixelAt(image, camera, boxCentre + Vec3(1.3f, 0.0f, 0.0f))));

  GetRenderer().SetQuality({1024, 0.0f, 1.0f});
  image = Frame();
  EXPECT_EQ(GetRenderer().WorldWidth(), kWidth);
  EXPECT_TRUE(Red(PixelAt(image, camera, boxCentre)));
}

TEST_F(RenderQualityTest, TheDrawDistanceLeavesOutWhatLiesBeyondIt) {
  Camera& camera = MakeCamera();
  // Moved far out so that the quality's draw distance alone decides in the first cases.
  camera.SetFarPlane(1000.0f);
  const Vec3 far(0.0f, 0.0f, 60.0f);
  MakeBox(far, Vec3(8.0f));
  // The box's front face is at z = 56, past 40 but within 100.
  GetRenderer().SetQuality({1024, 40.0f, 1.0f});
  EXPECT_TRUE(Blue(PixelAt(Frame(), camera, far)));
  GetRenderer().SetQuality({1024, 100.0f, 1.0f});
  EXPECT_TRUE(Red(PixelAt(Frame(), camera, far)));
  GetRenderer().SetQuality({1024, 0.0f, 1.0f});
  EXPECT_TRUE(Red(PixelAt(Frame(), camera, far))) << "0 draws to the camera's far plane";
  // The nearer limit wins: with a far plane at 50 and a draw distance of 100, the box at 56 is
  // out.
  camera.SetFarPlane(50.0f);
  GetRenderer().SetQuality({1024, 100.0f, 1.0f});
  EXPECT_TRUE(Blue(PixelAt(Frame(), camera, far))) << "never past the camera's own far plane";
}

}  // namespace
}  // namespace kx
