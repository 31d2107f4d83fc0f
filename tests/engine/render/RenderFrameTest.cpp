/*
 * Builds a small scene per test, renders it off screen and checks the outcome through sampled
 * pixels and the renderer's counters. A test places a camera and objects, calls Frame() to run and
 * capture a frame, then samples by pixel position or by projecting a world point through the same
 * camera. Objects are mostly unlit in pure colours, so a sampled pixel should equal the material
 * colour, and plain blue means that nothing was drawn there. The counters describe the latest
 * frame, so they have to be read or copied before the next Frame().
 */
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/DecalSystem.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/ImageData.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Renderer.h"
#include "engine/render/Terrain.h"
#include "engine/render/UiDrawList.h"
#include "tests/engine/render/OffscreenRenderTest.h"
#include "tests/support/TestEngine.h"

namespace kx {
namespace {

constexpr int kWidth = test::OffscreenRenderTest::kWidth;
constexpr int kHeight = test::OffscreenRenderTest::kHeight;

// Hands a draw list to the renderer every frame, as the user-interface layer does.
class UiSubmitter : public Component {
 public:
  // The list is borrowed, not owned, so it has to outlive every frame in which this component
  // updates.
  explicit UiSubmitter(const UiDrawList* list) : _list(list) {}
  // Submitting on every update is needed because the renderer drops the submitted lists once a
  // frame is drawn.
  void OnLateUpdate() override { GetScene().System<RenderScene>().SubmitUi(_list); }

 private:
  const UiDrawList* _list;
};

class RenderFrameTest : public test::OffscreenRenderTest {
 protected:
  // Gives each box its own mesh and returns the renderer, so that a test can change it between
  // frames. With unlit set, the pixel should match the colour exactly; lit boxes are for the tests
  // about sun and ambient light.
  MeshRenderer& MakeBox(const Vec3& position, const Vec3& size, const Vec4& color, bool unlit) {
    SceneObject& o = TestScene().CreateObject("Box");
    o.GetTransform().SetPosition(position);
    Material m;
    m.color = color;
    m.unlit = unlit;
    return o.AddComponent<MeshRenderer>(std::make_shared<Mesh>(MeshBuilder::Box(size)), m);
  }
};

// Compares red, green and blue and ignores alpha. The default tolerance of 0.03 is about 7 steps
// of an 8-bit channel, enough for rounding but far too small to confuse two of the pure colours
// used here.
void ExpectColor(const Vec4& actual, const Vec3& expected, float tolerance = 0.03f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(RenderFrameTest, OffscreenContextIsReadyAtTheRequestedSize) {
  // Asserted rather than expected, because without a context the frame below would have nothing to
  // tell.
  ASSERT_TRUE(GetRenderer().Ready()) << "no offscreen GL context";
  Camera& camera = MakeCamera();
  ImageData image = Frame();
  EXPECT_EQ(image.width, kWidth);
  EXPECT_EQ(image.height, kHeight);
  EXPECT_EQ(camera.View().screenWidth, static_cast<float>(kWidth));
  // The scene holds no object to draw, so the centre shows the clear colour that later tests take
  // to mean an empty spot.
  ExpectColor(Pixel(image, kWidth / 2, kHeight / 2), Vec3(0.0f, 0.0f, 1.0f));
}

TEST_F(RenderFrameTest, BoxAppearsWhereTheCameraProjectsIt) {
  Camera& camera = MakeCamera();
  // Off to the right and up, so a flipped or mirrored image would miss it.
  Vec3 boxCentre(3.0f, 1.5f, 10.0f);
  // Unlit, so the red does not depend on any light being in the scene.
  MakeBox(boxCentre, Vec3(1.0f), Vec4(1.0f, 0.0f, 0.0f, 1.0f), true);
  ImageData image = Frame();
  ExpectColor(PixelAt(image, camera, boxCentre), Vec3(1.0f, 0.0f, 0.0f));
  // The box's position with x and y negated. An image turned upside down and mirrored at once
  // would show the box here.
  ExpectColor(PixelAt(image, camera, Vec3(-3.0f, -1.5f, 10.0f)), Vec3(0.0f, 0.0f, 1.0f));
  // The box reaches 0.5 to each side of its centre, so a point 1.2 to the right lies outside it.
  // This catches a box drawn too large.
  ExpectColor(PixelAt(image, camera, boxCentre + Vec3(1.2f, 0.0f, 0.0f)), Vec3(0.0f, 0.0f, 1.0f));
  EXPECT_EQ(GetRenderer().Stats().drawCalls, 1);
  // Six faces of two triangles each.
  EXPECT_EQ(GetRenderer().Stats().triangles, 12);
}

TEST_F(RenderFrameTest, SkyGradientFillsWhatTheWorldLeavesOpen) {
  Camera& camera = MakeCamera(Vec3(0.0f), Vec3(-30.0f, 0.0f, 0.0f));  // looking up a little
  RenderSettings& s = TestScene().System<RenderScene>().Settings();
  s.sky = true;
  s.skyHorizon = Vec3(1.0f, 1.0f, 1.0f);
  s.skyZenith = Vec3(0.0f, 0.0f, 1.0f);
  // Seen from the origin, the box stands atan(5 / 10), about 27 degrees, above the horizontal,
  // close to the middle of a view pitched up by 30.
  Vec3 boxCentre(0.0f, 5.0f, 10.0f);
  MakeBox(boxCentre, Vec3(1.0f), Vec4(1.0f, 0.0f, 0.0f, 1.0f), true);
  ImageData image = Frame();
  ExpectColor(PixelAt(image, camera, boxCentre), Vec3(1.0f, 0.0f, 0.0f));
  // Row 0 is the top of the image. Column 5 keeps both samples near the left edge, away from the
  // box in the middle.
  Vec4 top = Pixel(image, 5, 2), bottom = Pixel(image, 5, kHeight - 3);
  // White and blue differ only in red and green, so the red channel tells how far up the gradient
  // a pixel lies.
  EXPECT_LT(top.x, bottom.x - 0.2f);  // bluer up high, whiter near the horizon
  EXPECT_GT(top.z, 0.9f);
  s.fog = true;
  s.fogColor = Vec3(0.0f, 1.0f, 0.0f);
  // Without fog the gradient from white to blue has equal red and green at every height, so green
  // leading red by 0.2 can only come from the fog colour.
  Vec4 foggyBottom = Pixel(Frame(), 5, kHeight - 3);
  EXPECT_GT(foggyBottom.y, foggyBottom.x + 0.2f);  // the horizon takes the fog's colour
}

TEST_F(RenderFrameTest, NearerBoxHidesFartherOne) {
  Camera& camera = MakeCamera();
  // The far box spans 2 to each side with its front at z = 18, and so shows round the edges of the
  // near one.
  MakeBox(Vec3(0.0f, 0.0f, 20.0f), Vec3(4.0f), Vec4(1.0f, 0.0f, 0.0f, 1.0f), true);
  MakeBox(Vec3(0.0f, 0.0f, 8.0f), Vec3(1.0f), Vec4(0.0f, 1.0f, 0.0f, 1.0f), true);
  ImageData image = Frame();
  ExpectColor(PixelAt(image, camera, Vec3(0.0f, 0.0f, 8.0f)), Vec3(0.0f, 1.0f, 0.0f));
  // For an eye at the origin, the near box ends at a slope of 0.5 / 7.5 = 0.067 and this point
  // lies at 1.5 / 18 = 0.083, just past that edge but still on the far box.
  ExpectColor(PixelAt(image, camera, Vec3(1.5f, 1.5f, 18.0f)), Vec3(1.0f, 0.0f, 0.0f));
}

TEST_F(RenderFrameTest, BackFacesAreHiddenUnlessDoubleSided) {
  Camera& camera = MakeCamera();
  // Two upward-facing planes: one below the camera (seen from the front), one above it
  // (seen from behind).
  Material unlit;
  unlit.unlit = true;
  unlit.color = Vec4(1.0f, 1.0f, 0.0f, 1.0f);
  // One mesh serves both objects, so the only difference between them is the side the camera sees.
  auto plane = std::make_shared<Mesh>(MeshBuilder::Plane(20.0f, 20.0f, 1, 1));
  SceneObject& below = TestScene().CreateObject("Below");
  below.GetTransform().SetPosition(Vec3(0.0f, -2.0f, 10.0f));
  below.AddComponent<MeshRenderer>(plane, unlit);
  SceneObject& above = TestScene().CreateObject("Above");
  above.GetTransform().SetPosition(Vec3(0.0f, 2.0f, 10.0f));
  MeshRenderer& aboveRenderer = above.AddComponent<MeshRenderer>(plane, unlit);
  Vec3 onBelow(0.0f, -2.0f, 10.0f), onAbove(0.0f, 2.0f, 10.0f);
  ImageData image = Frame();
  ExpectColor(PixelAt(image, camera, onBelow), Vec3(1.0f, 1.0f, 0.0f));
  // The camera looks at the back of this plane, so the background shows through it.
  ExpectColor(PixelAt(image, camera, onAbove), Vec3(0.0f, 0.0f, 1.0f));
  // Changing the renderer's material in place is enough; the next frame picks it up without the
  // component being added again.
  aboveRenderer.GetMaterial().doubleSided = true;
  ExpectColor(PixelAt(Frame(), camera, onAbove), Vec3(1.0f, 1.0f, 0.0f));
}

TEST_F(RenderFrameTest, FogTurnsDistantSurfacesToTheFogColour) {
  Camera& camera = MakeCamera();
  // The far box stands at 200 and must not be cut off by the far plane, or its pixel would show
  // the background instead of fog.
  camera.SetFarPlane(500.0f);
  RenderSettings& s = TestScene().System<RenderScene>().Settings();
  s.fog = true;
  s.fogColor = Vec3(0.0f, 1.0f, 0.0f);
  s.fogStart = 20.0f;
  s.fogEnd = 100.0f;
  // The boxes stand before, beyond and inside the fog band from 20 to 100. They are spread
  // sideways and upwards so that none hides another.
  Vec3 nearBox(-2.0f, 0.0f, 10.0f), farBox(40.0f, 0.0f, 200.0f), midBox(0.0f, 3.0f, 60.0f);
  MakeBox(nearBox, Vec3(1.0f), Vec4(1.0f, 0.0f, 0.0f, 1.0f), true);
  MakeBox(farBox, Vec3(20.0f), Vec4(1.0f, 0.0f, 0.0f, 1.0f), true);
  MakeBox(midBox, Vec3(4.0f), Vec4(1.0f, 0.0f, 0.0f, 1.0f), true);
  ImageData image = Frame();
  ExpectColor(PixelAt(image, camera, nearBox), Vec3(1.0f, 0.0f, 0.0f));
  ExpectColor(PixelAt(image, camera, farBox), Vec3(0.0f, 1.0f, 0.0f));
  // Half way through the fog band: an even mix.
  Vec4 mid = PixelAt(image, camera, midBox - Vec3(0.0f, 0.0f, 2.0f));
  // The front face of the middle box is at z = 58, and a linear band gives (58 - 20) / (100 - 20)
  // = 0.475 fog. The tolerance of 0.08 covers the gap to an even half.
  EXPECT_NEAR(mid.x, 0.5f, 0.08f);
  EXPECT_NEAR(mid.y, 0.5f, 0.08f);

  // With the fog off the far box turns red, which shows that the green came from the fog and that
  // the box was within view all along.
  s.fog = false;
  ExpectColor(PixelAt(Frame(), camera, farBox), Vec3(1.0f, 0.0f, 0.0f));
}

TEST_F(RenderFrameTest, SunShadowDarkensTheGroundUnderABox) {
  Camera& camera = MakeCamera(Vec3(0.0f, 8.0f, -10.0f), Vec3(35.0f, 0.0f, 0.0f));
  SceneObject& sun = TestScene().CreateObject("Sun");
  sun.GetTransform().SetEulerAngles(Vec3(90.0f, 0.0f, 0.0f));  // straight down
  DirectionalLight& light = sun.AddComponent<DirectionalLight>();
  SceneObject& ground = TestScene().CreateObject("Ground");
  Material grey;
  grey.color = Vec4(0.8f, 0.8f, 0.8f, 1.0f);
  ground.AddComponent<MeshRenderer>(std::make_shared<Mesh>(MeshBuilder::Plane(40.0f, 40.0f, 1, 1)), grey);
  // The box is 2 by 2 across with its centre at z = 2, so under a vertical sun its shadow covers x
  // from -1 to 1 and z from 1 to 3.
  MakeBox(Vec3(0.0f, 3.0f, 2.0f), Vec3(2.0f, 0.5f, 2.0f), Vec4(1.0f), false);

  // Ground under the box is hidden from the camera by the box only near its centre; look
  // at the part of the shadow that shows in front of the box.
  Vec3 shadowed(0.0f, 0.0f, 1.3f), open(5.0f, 0.0f, 1.3f);
  ImageData image = Frame();
  float inShadow = Brightness(PixelAt(image, camera, shadowed));
  float inSun = Brightness(PixelAt(image, camera, open));
  // The comparison is relative, because ambient light keeps the shadow from being black and its
  // exact level is of no interest here.
  EXPECT_LT(inShadow, inSun * 0.7f) << "shadow " << inShadow << " sun " << inSun;
  EXPECT_GT(GetRenderer().Stats().shadowDrawCalls, 0);

  light.SetShadows(false);
  // With shadows off, the same ground point has to match the open ground. That rules out its
  // position as the cause of the darkening.
  ImageData unshadowed = Frame();
  EXPECT_NEAR(Brightness(PixelAt(unshadowed, camera, shadowed)), inSun, 0.03f);
}

TEST_F(RenderFrameTest, APartlyOpaqueMeshShowsWhatIsBehindThroughAScreenDoorAndKeepsItsShadow) {
  Camera& camera = MakeCamera();
  // The wide red box fills the background behind the front one, so that each hole in the front box
  // shows red and not the clear colour.
  MakeBox(Vec3(0.0f, 0.0f, 10.0f), Vec3(4.0f, 4.0f, 0.2f), Vec4(1.0f, 0.0f, 0.0f, 1.0f), true);
  MeshRenderer& front = MakeBox(Vec3(0.0f, 0.0f, 6.0f), Vec3(1.0f), Vec4(0.0f, 1.0f, 0.0f, 1.0f), true);
  // Green pixels over a square well inside the front box's picture.
  auto greenShare = [&](const ImageData& image) {
    // The centre of the front face, half the box's depth nearer than its position at z = 6.
    const Vec3 c = camera.WorldToScreenPoint(Vec3(0.0f, 0.0f, 5.5f));
    int green = 0, total = 0;
    // Samples 16 by 16 pixels, 256 in all, so the tolerance of 0.02 used below allows about 5
    // pixels either way.
    for (int y = -8; y < 8; ++y) {
      for (int x = -8; x < 8; ++x) {
        // Screen points count y upwards while image rows count downwards from the top, so the row
        // is flipped here.
        Vec4 p = Pixel(image, static_cast<int>(c.x) + x, image.height - 1 - static_cast<int>(c.y) + y);
        green += p.y > 0.5f ? 1 : 0;
        ++total;
        // Each pixel has to be mostly green or mostly red. A smooth blend of the boxes at half
        // opacity would bring both channels to about 0.5 and fail this.
        EXPECT_TRUE(p.y > 0.5f || p.x > 0.5f) << "only the two boxes show";
      }
    }
    return static_cast<float>(green) / static_cast<float>(total);
  };
  // Opacity decides what share of the pixels is drawn: at 0.25 about 64 of the 256 samples should
  // be green.
  struct Case {
    float opacity;
    float share;
  };
  // Opacity 0 has to stay last, because the draw call check after the loop and the shadow check
  // below rely on the front box being left at 0.
  for (const Case& c : {Case{1.0f, 1.0f}, Case{0.5f, 0.5f}, Case{0.25f, 0.25f}, Case{0.0f, 0.0f}}) {
    SCOPED_TRACE(c.opacity);
    front.SetOpacity(c.opacity);
    EXPECT_NEAR(greenShare(Frame()), c.share, 0.02f);
  }
  EXPECT_EQ(GetRenderer().Stats().drawCalls, 1) << "a mesh at 0 is not drawn at all";

  // Its shadow does not fade with it.
  SceneObject& sun = TestScene().CreateObject("Sun");
  sun.GetTransform().SetEulerAngles(Vec3(90.0f, 0.0f, 0.0f));
  sun.AddComponent<DirectionalLight>();
  Frame();
  // The front box is still at opacity 0. More than one shadow draw call means that it casts along
  // with the back box.
  EXPECT_GT(GetRenderer().Stats().shadowDrawCalls, 1);
}

TEST_F(RenderFrameTest, ObjectBehindTheCameraIsCulled) {
  MakeCamera();
  MakeBox(Vec3(0.0f, 0.0f, 10.0f), Vec3(1.0f), Vec4(1.0f), true);
  Frame();
  // Kept as the baseline that the later frames are compared with.
  const int oneBox = GetRenderer().Stats().drawCalls;
  EXPECT_EQ(GetRenderer().Stats().culled, 0);

  MakeBox(Vec3(0.0f, 0.0f, -10.0f), Vec3(1.0f), Vec4(1.0f), true);
  MakeBox(Vec3(0.0f, 0.0f, 2000.0f), Vec3(1.0f), Vec4(1.0f), true);  // past the far plane
  Frame();
  EXPECT_EQ(GetRenderer().Stats().drawCalls, oneBox);
  // One box is behind the camera and the other past the far plane; both count as culled, not as
  // drawn.
  EXPECT_EQ(GetRenderer().Stats().culled, 2);

  // This box stands straight behind the one at z = 10, yet it adds a draw call. Culling goes by
  // the view volume and not by what covers what. The rise also shows that the counter follows the
  // scene.
  MakeBox(Vec3(0.0f, 0.0f, 12.0f), Vec3(1.0f), Vec4(1.0f), true);
  Frame();
  EXPECT_EQ(GetRenderer().Stats().drawCalls, oneBox + 1);
}

TEST_F(RenderFrameTest, TerrainChunksBeyondTheDrawDistanceAreSkipped) {
  MakeCamera(Vec3(128.0f, 5.0f, 128.0f), Vec3(20.0f, 45.0f, 0.0f));  // over the middle, looking across
  auto data = std::make_shared<TerrainData>(TerrainData::Flat(65, 256.0f));
  Terrain& terrain = TestScene().CreateObject("Terrain").AddComponent<Terrain>(data);
  terrain.SetChunkCells(16);  // 4 x 4 chunks of 64 m
  Frame();
  // Copied by value, since the next frame brings new counters.
  const RenderStats all = GetRenderer().Stats();
  EXPECT_GT(all.culled, 0);  // the chunks behind the camera
  terrain.SetDrawDistance(70.0f);
  Frame();
  const RenderStats near = GetRenderer().Stats();
  EXPECT_LT(near.drawCalls, all.drawCalls);
  // A chunk leaving the draw count has to turn up in the culled count, so the two differences are
  // equal.
  EXPECT_EQ(near.culled - all.culled, all.drawCalls - near.drawCalls);
  // At full detail each chunk has 16 x 16 cells of two triangles, 512 in all, so the triangle
  // count falls by 512 for each chunk dropped.
  EXPECT_EQ(near.triangles, all.triangles - (all.drawCalls - near.drawCalls) * 16 * 16 * 2);
}

TEST_F(RenderFrameTest, DistantRenderersDrawTheirCheaperMeshThenNothing) {
  Camera& camera = MakeCamera();
  // Far beyond the last case at 400, so the prop's disappearance there comes from its cull
  // distance and not from the camera.
  camera.SetFarPlane(1000.0f);
  // Near: a green box; from 100 m a red ball; past 300 m nothing.
  auto farMesh = std::make_shared<Mesh>(MeshBuilder::Sphere(1.0f, 1, Vec4(1.0f, 0.0f, 0.0f, 1.0f)));
  Material unlit;
  unlit.unlit = true;
  MeshRenderer& prop = TestScene().CreateObject("Prop").AddComponent<MeshRenderer>(
      std::make_shared<Mesh>(MeshBuilder::Box(Vec3(1.0f), Vec4(0.0f, 1.0f, 0.0f, 1.0f))), unlit);
  // The first mesh serves below 100 m, this one from there until the cull distance of 300 m.
  prop.AddLod(farMesh, 100.0f);
  prop.SetCullDistance(300.0f);
  const struct {
    float z;
    Vec3 color;
    int triangles;
  } cases[] = {{20.0f, {0, 1, 0}, 12},
               {150.0f, {1, 0, 0}, static_cast<int>(farMesh->TriangleCount())},
               {400.0f, {0, 0, 1}, 0}};
  for (const auto& c : cases) {
    // Scaled with the distance so that it covers the same pixels.
    prop.GetTransform().SetPosition(Vec3(0.0f, 0.0f, c.z));
    // The scale is 3 at 20 m, 22.5 at 150 m and 60 at 400 m, so size over distance stays the same
    // and a missing pixel cannot be blamed on a prop too small to hit.
    prop.GetTransform().SetLocalScale(Vec3(c.z / 20.0f * 3.0f));
    ImageData image = Frame();
    ExpectColor(PixelAt(image, camera, Vec3(0.0f, 0.0f, c.z)), c.color);
    EXPECT_EQ(GetRenderer().Stats().triangles, c.triangles) << c.z;
    // A prop past its cull distance is counted as culled, just like one outside the view.
    EXPECT_EQ(GetRenderer().Stats().culled, c.triangles == 0 ? 1 : 0) << c.z;
  }
}

TEST_F(RenderFrameTest, CoarseDistantTerrainLeavesNoCracks) {
  // High over rough ground near a corner, looking across it: near chunks fine, far ones coarse.
  Camera& camera = MakeCamera(Vec3(80.0f, 40.0f, 80.0f), Vec3(30.0f, 45.0f, 0.0f));
  camera.SetFarPlane(1000.0f);
  // 129 samples make 128 cells of 4 m, which chunks of 16 cells divide into 8 x 8.
  auto data = std::make_shared<TerrainData>(TerrainData::Flat(129, 512.0f));
  // High in red and low in blue, the opposite of the clear colour, so the gap count below cannot
  // mistake ground for a hole.
  data->layerColors[0] = Vec4(0.9f, 0.6f, 0.2f, 1.0f);
  for (int z = 0; z < 129; ++z) {
    for (int x = 0; x < 129; ++x) {
      // Two long waves and a short ripple. The ripple changes from one sample to the next, so a
      // coarse mesh cannot follow it and its edges would part from a finer neighbour's if nothing
      // closed the seam.
      float h = 6.0f * std::sin(static_cast<float>(x) * 0.15f) +
                5.0f * std::cos(static_cast<float>(z) * 0.2f) +
                0.5f * std::sin(static_cast<float>(x + 2 * z) * 1.7f);
      data->SetHeightAtSample(x, z, h);
    }
  }
  Terrain& terrain = TestScene().CreateObject("Terrain").AddComponent<Terrain>(data);
  terrain.SetChunkCells(16);
  // Gaps show the blue clear colour through the ground.
  auto gaps = [](const ImageData& image) {
    int n = 0;
    // Only the lower half is counted. With the camera pitched down 30 degrees it looks at ground
    // throughout, while the upper half may hold open background.
    for (int y = kHeight / 2; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        Vec4 c = Pixel(image, x, y);
        n += c.z > 0.5f && c.x < 0.3f ? 1 : 0;
      }
    }
    return n;
  };
  // At full detail there must be no gaps to begin with; otherwise the later counts would say
  // nothing about the coarse meshes.
  ASSERT_EQ(gaps(Frame()), 0);
  const RenderStats full = GetRenderer().Stats();
  size_t coarsest = 0;
  for (const Terrain::Chunk& c : terrain.Chunks()) {
    // Adds up the last coarse mesh of every chunk, including chunks outside the view, so the sum
    // is at least what the visible chunks would need if all were drawn that coarsely.
    coarsest += c.coarse.back().TriangleCount();
  }
  terrain.SetLodPixelError(3.0f);
  EXPECT_EQ(gaps(Frame()), 0);
  const RenderStats coarse = GetRenderer().Stats();
  // Detail changes which mesh a chunk draws, not whether it is drawn.
  EXPECT_EQ(coarse.drawCalls, full.drawCalls);
  EXPECT_LT(coarse.triangles, full.triangles / 2);
  EXPECT_GT(static_cast<size_t>(coarse.triangles), coarsest) << "the near chunks keep their detail";
  // A preset's coarser ground multiplies the ground's own allowance.
  terrain.SetLodPixelError(1.5f);
  // The last knob multiplies the terrain's own allowance: 1.5 x 2.0 = 3.0, the same as set
  // directly above, so the triangle counts must agree exactly. The other knobs leave draw distance
  // and render scale unrestricted.
  GetRenderer().SetQuality({1536, 0.0f, 1.0f, 2.0f});
  EXPECT_EQ(gaps(Frame()), 0);
  EXPECT_EQ(GetRenderer().Stats().triangles, coarse.triangles);
}

TEST_F(RenderFrameTest, CastersBeyondTheShadowDistanceAreLeftOut) {
  MakeCamera(Vec3(0.0f, 2.0f, 0.0f));
  SceneObject& sun = TestScene().CreateObject("Sun");
  sun.GetTransform().SetEulerAngles(Vec3(90.0f, 0.0f, 0.0f));  // straight down: the shortest shadows
  sun.AddComponent<DirectionalLight>().SetShadowDistance(20.0f);
  // About 10 m from the eye, well within the shadow distance of 20.
  MakeBox(Vec3(0.0f, 0.0f, 10.0f), Vec3(1.0f), Vec4(1.0f), false);
  Frame();
  EXPECT_EQ(GetRenderer().Stats().shadowDrawCalls, 1);
  // Inside the square the light's map covers, but 40 m from the eye.
  MakeBox(Vec3(16.0f, 0.0f, 36.0f), Vec3(2.0f), Vec4(1.0f), false);
  Frame();
  EXPECT_EQ(GetRenderer().Stats().shadowDrawCalls, 1);
  // About 14 m from the eye, so this one does cast. It shows that the count stayed at 1 because of
  // the distance and not because new boxes were ignored.
  MakeBox(Vec3(-6.0f, 0.0f, 12.0f), Vec3(1.0f), Vec4(1.0f), false);
  Frame();
  EXPECT_EQ(GetRenderer().Stats().shadowDrawCalls, 2);
}

TEST_F(RenderFrameTest, TerrainFacetsFaceTheSunAndTakeTheirLayerColour) {
  Camera& camera = MakeCamera(Vec3(20.0f, 12.0f, 5.0f), Vec3(40.0f, 0.0f, 0.0f));
  // Without ambient light the brightness comes from the sun alone. A white sun straight above then
  // leaves flat ground at its plain layer colour.
  TestScene().System<RenderScene>().Settings().ambientLight = Vec3(0.0f);
  SceneObject& sun = TestScene().CreateObject("Sun");
  sun.GetTransform().SetEulerAngles(Vec3(90.0f, 0.0f, 0.0f));
  sun.AddComponent<DirectionalLight>().SetColor(Vec3(1.0f));
  auto data = std::make_shared<TerrainData>(TerrainData::Flat(33, 40.0f));
  data->layerColors[0] = Vec4(0.6f, 0.3f, 0.1f, 1.0f);
  // A ridge along x = 30: its slopes lean away from the sun and come out darker.
  for (int z = 0; z < 33; ++z) {
    for (int x = 22; x < 33; ++x) {
      // Samples are 40 / 32 = 1.25 m apart. The height is 8 at sample 27, which is 33.75 m, and
      // falls to 0 at samples 22 and 32.
      data->SetHeightAtSample(x, z, 8.0f - std::fabs(static_cast<float>(x) - 27.0f) * 1.6f);
    }
  }
  TestScene().CreateObject("Terrain").AddComponent<Terrain>(data);
  ImageData image = Frame();
  Vec4 flat = PixelAt(image, camera, Vec3(15.0f, 0.0f, 20.0f));
  EXPECT_NEAR(flat.x, 0.6f, 0.04f);  // the corner shading varies each facet by a few percent
  // Green over red is 0.3 / 0.6 in the layer colour. The ratio cancels the brightness differences
  // between facets and so tests the hue alone.
  EXPECT_NEAR(flat.y / flat.x, 0.5f, 0.03f);
  // On the near slope, about 4 m up. It rises 1.6 per 1.25 m, so the cosine to a vertical sun is
  // about 0.62 and plain cosine shading gives 0.6 x 0.62 = 0.37 red, between the two limits below.
  Vec4 slope = PixelAt(image, camera, Vec3(30.6f, 4.0f, 20.0f));
  EXPECT_LT(slope.x, flat.x * 0.85f);
  EXPECT_GT(slope.x, 0.1f);
}

TEST_F(RenderFrameTest, ASideTurnedFromTheSunTakesMoreOfTheAmbientThanOneAcrossIt) {
  // The sun shines along +z; the camera looks back at the box's shaded +z side from behind it.
  Camera& camera = MakeCamera(Vec3(3.0f, 0.0f, 16.0f), Vec3(0.0f, 180.0f + 16.7f, 0.0f));
  TestScene().System<RenderScene>().Settings().ambientLight = Vec3(0.3f);
  TestScene().CreateObject("Sun").AddComponent<DirectionalLight>().SetColor(Vec3(1.0f));
  MakeBox(Vec3(0.0f, 0.0f, 6.0f), Vec3(2.0f), Vec4(1.0f), false);
  ImageData image = Frame();
  const Vec4 away = PixelAt(image, camera, Vec3(0.0f, 0.0f, 7.0f));
  // The centre of the +x side. Its normal is at right angles to the light, so the sun adds nothing
  // to it.
  const Vec4 across = PixelAt(image, camera, Vec3(1.0f, 0.0f, 6.0f));
  EXPECT_NEAR(across.x, 0.3f, 0.04f) << "a side along the light: the ambient alone";
  // The shaded side takes 1.7 times the ambient, 0.51, against 0.3 for the side along the light.
  EXPECT_NEAR(away.x, 0.3f * 1.7f, 0.05f) << "the side turned from the sun gets the bounce";
}

TEST_F(RenderFrameTest, TexturedMaterialFollowsTheMeshUvs) {
  Camera& camera = MakeCamera(Vec3(0.0f, 10.0f, 0.0f), Vec3(90.0f, 0.0f, 0.0f));  // looking down
  ImageData halves;
  halves.width = 2;
  halves.height = 1;
  halves.linear = false;
  halves.rgba = {255, 0, 0, 255, 0, 255, 0, 255};  // u < 0.5 red, else green
  Material m;
  m.unlit = true;
  // The material points at the local image, which has to stay alive for as long as frames are
  // drawn with it.
  m.texture = &halves;
  TestScene().CreateObject("Floor").AddComponent<MeshRenderer>(
      std::make_shared<Mesh>(MeshBuilder::Plane(8.0f, 8.0f, 1, 1)), m);
  ImageData image = Frame();
  // The plane is 8 wide and centred, so x = -2 gives u = (-2 + 4) / 8 = 0.25 and x = 2 gives 0.75,
  // the middle of each texel.
  ExpectColor(PixelAt(image, camera, Vec3(-2.0f, 0.0f, 1.0f)), Vec3(1.0f, 0.0f, 0.0f));
  ExpectColor(PixelAt(image, camera, Vec3(2.0f, 0.0f, -1.0f)), Vec3(0.0f, 1.0f, 0.0f));
}

TEST_F(RenderFrameTest, DecalsAndParticlesShowWhereTheyAre) {
  Camera& camera = MakeCamera(Vec3(0.0f, 10.0f, 0.0f), Vec3(90.0f, 0.0f, 0.0f));
  Material white;
  white.unlit = true;
  TestScene().CreateObject("Floor").AddComponent<MeshRenderer>(
      std::make_shared<Mesh>(MeshBuilder::Plane(20.0f, 20.0f, 1, 1)), white);
  Vec3 hole(-3.0f, 0.0f, 2.0f);
  TestScene().System<DecalSystem>().Spawn(hole, kVecUp, 1.0f, 5.0f, Vec4(0.0f, 0.0f, 0.0f, 1.0f));

  ParticleSettings glow;
  // A single particle with no speed, a constant size and colour and a ten-second life stays where
  // it was spawned, so the pixel does not depend on how much time the frame takes.
  glow.maxParticles = 1;
  glow.burst = 1;
  glow.duration = 10.0f;
  glow.lifetimeMin = glow.lifetimeMax = 10.0f;
  glow.speedMin = glow.speedMax = 0.0f;
  glow.sizeStart = glow.sizeEnd = 2.0f;
  glow.colorStart = glow.colorEnd = Vec4(0.0f, 1.0f, 0.0f, 1.0f);
  // One metre above the floor. PixelAt projects the full 3D point, so the height is accounted for.
  Vec3 spark(3.0f, 1.0f, -2.0f);
  SceneObject& effect = TestScene().CreateObject("Glow");
  effect.GetTransform().SetPosition(spark);
  effect.AddComponent<ParticleEffect>(glow);

  ImageData image = Frame();
  ExpectColor(PixelAt(image, camera, hole), Vec3(0.0f));
  // One metre to the side the floor is white again, so the decal stays within its own patch.
  ExpectColor(PixelAt(image, camera, hole + Vec3(1.0f, 0.0f, 0.0f)), Vec3(1.0f));
  ExpectColor(PixelAt(image, camera, spark), Vec3(0.0f, 1.0f, 0.0f));
  // The particle is 2 wide and reaches 1 from its centre, so 1.5 away lies outside it.
  ExpectColor(PixelAt(image, camera, spark + Vec3(0.0f, 0.0f, 1.5f)), Vec3(1.0f));
}

TEST_F(RenderFrameTest, UiQuadsCoverTheirPixelRectanglesInOrder) {
  MakeCamera();
  ImageData twoTone;
  twoTone.width = 2;
  twoTone.height = 1;
  twoTone.linear = false;
  twoTone.rgba = {255, 0, 0, 255, 255, 255, 0, 255};  // red, yellow

  UiDrawList list;
  // Fills the corners in the same order as uvs: top left, top right, bottom right, bottom left,
  // with y growing downwards.
  auto rect = [](float x, float y, float w, float h, Vec2 out[4]) {
    out[0] = {x, y};
    out[1] = {x + w, y};
    out[2] = {x + w, y + h};
    out[3] = {x, y + h};
  };
  Vec2 corners[4];
  const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  rect(10, 20, 40, 30, corners);
  list.AddQuad(nullptr, corners, uvs, Vec4(0.0f, 1.0f, 0.0f, 1.0f));
  // Half-transparent white over the right half of the green one.
  rect(30, 20, 40, 30, corners);
  list.AddQuad(nullptr, corners, uvs, Vec4(1.0f, 1.0f, 1.0f, 0.5f));
  // A textured quad, clipped to its left 60 pixels of 100.
  rect(100, 100, 100, 20, corners);
  // The last argument is a clip rectangle given as x, y, width and height, so nothing is drawn
  // from x = 160 on.
  list.AddQuad(&twoTone, corners, uvs, Vec4(1.0f), Vec4(100, 100, 60, 20));
  TestScene().CreateObject("Ui").AddComponent<UiSubmitter>(&list);

  ImageData image = Frame();
  ExpectColor(Pixel(image, 15, 25), Vec3(0.0f, 1.0f, 0.0f));
  // Both quads cover this pixel: half white over green gives (0.5, 1, 0.5). Drawn the other way
  // round, the opaque green would hide the white.
  ExpectColor(Pixel(image, 49, 49), Vec3(0.5f, 1.0f, 0.5f));
  // Only the half-transparent quad is here, mixed evenly with the blue background.
  ExpectColor(Pixel(image, 60, 30), Vec3(0.5f, 0.5f, 1.0f));
  // This pixel and the next lie just outside the left and bottom edges of the green quad, which
  // catches a rectangle shifted by a pixel or so.
  ExpectColor(Pixel(image, 9, 25), Vec3(0.0f, 0.0f, 1.0f));
  ExpectColor(Pixel(image, 15, 51), Vec3(0.0f, 0.0f, 1.0f));
  ExpectColor(Pixel(image, 120, 110), Vec3(1.0f, 0.0f, 0.0f));
  // u = (155 - 100) / 100 = 0.55, just inside the second texel and still left of the clip edge at
  // 160.
  ExpectColor(Pixel(image, 155, 110), Vec3(1.0f, 1.0f, 0.0f));
  ExpectColor(Pixel(image, 170, 110), Vec3(0.0f, 0.0f, 1.0f));  // clipped away

  // New pixels with a new version are uploaded again.
  twoTone.rgba = {0, 255, 255, 255, 0, 255, 255, 255};
  ++twoTone.version;
  ExpectColor(Pixel(Frame(), 120, 110), Vec3(0.0f, 1.0f, 1.0f));
}

TEST_F(RenderFrameTest, UiListsLastOneFrame) {
  MakeCamera();
  UiDrawList list;
  const Vec2 corners[4] = {{0, 0}, {50, 0}, {50, 50}, {0, 50}};
  const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  list.AddQuad(nullptr, corners, uvs, Vec4(1.0f, 0.0f, 0.0f, 1.0f));
  RenderScene& lists = TestScene().System<RenderScene>();
  // Submitted by hand just once, with no component to repeat it, so the second frame shows whether
  // the list was kept.
  lists.SubmitUi(&list);
  ExpectColor(Pixel(Frame(), 25, 25), Vec3(1.0f, 0.0f, 0.0f));
  // Drawing the frame empties the submitted lists; the drawer's own list is untouched.
  EXPECT_TRUE(lists.UiLists().empty());
  ExpectColor(Pixel(Frame(), 25, 25), Vec3(0.0f, 0.0f, 1.0f));
}

TEST_F(RenderFrameTest, WritesTheFrameAsPng) {
  MakeCamera();
  MakeBox(Vec3(0.0f, 0.0f, 5.0f), Vec3(1.0f), Vec4(1.0f, 0.5f, 0.0f, 1.0f), false);
  std::filesystem::path png = DataDir() / "frame.png";
  ASSERT_TRUE(RenderScreenshot(TestEngine(), png.string(), kWidth, kHeight));
  std::FILE* f = std::fopen(png.string().c_str(), "rb");
  ASSERT_NE(f, nullptr);
  unsigned char header[8] = {};
  EXPECT_EQ(std::fread(header, 1, 8, f), 8u);
  std::fclose(f);
  // A PNG file starts with an eight-byte signature whose second to fourth bytes spell PNG.
  EXPECT_EQ(header[1], 'P');
  EXPECT_EQ(header[2], 'N');
  EXPECT_GT(std::filesystem::file_size(png), 100u);
  // The folder does not exist; writing there has to report failure and not create it.
  EXPECT_FALSE(GetRenderer().WritePng((DataDir() / "missing" / "x.png").string()));
}

}  // namespace
}  // namespace kx
