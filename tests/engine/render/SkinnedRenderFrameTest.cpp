/*
 * Poses a two-bone arm, renders a frame and reads back the pixels where the bones say the skin
 * should be, so that a wrong pose, projection or draw shows up as a wrong colour. The expected
 * spot comes from TransformPoint on a bone, taken after the pose is set, and the camera turns it
 * into a pixel. Renderer statistics describe the frame drawn last, so they are read after the
 * frame they belong to. The closing test repeats the bent arm check on the window backend.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/ImageData.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "tests/engine/render/OffscreenRenderTest.h"
#include "tests/engine/render/SkinnedArm.h"
#include "tests/engine/render/WindowRig.h"
#include "tests/support/TestEngine.h"

namespace kx {
namespace {

const Vec4 kRed(1.0f, 0.0f, 0.0f, 1.0f);

class SkinnedRenderFrameTest : public test::OffscreenRenderTest {
 protected:
  // The sun straight down over a grey floor.
  void MakeSunAndFloor() {
    SceneObject& sun = TestScene().CreateObject("Sun");
    sun.GetTransform().SetEulerAngles(Vec3(90.0f, 0.0f, 0.0f));
    sun.AddComponent<DirectionalLight>();
    Material grey;
    grey.color = Vec4(0.8f, 0.8f, 0.8f, 1.0f);
    TestScene().CreateObject("Floor").AddComponent<MeshRenderer>(
        std::make_shared<Mesh>(MeshBuilder::Plane(40.0f, 40.0f, 1, 1)), grey);
  }

  // Green and blue must be low as well as red high, so that white or the grey floor does not pass
  // for the arm.
  static bool IsRed(const Vec4& c) { return c.x > 0.9f && c.y < 0.1f && c.z < 0.1f; }
};

TEST_F(SkinnedRenderFrameTest, ABentArmIsDrawnWhereItsBonesPutIt) {
  Camera& camera = MakeCamera(Vec3(0.0f), Vec3(0.0f));
  // Off to the right and up, so a flipped image would miss it.
  test::SkinnedArm arm = test::MakeSkinnedArm(TestScene(), Vec3(0.8f, 1.2f, 8.0f), 0.0f, kRed);
  const Vec3 forearm(0.0f, -0.6f, 0.0f);
  // Worked out before the elbow turns, because TransformPoint follows the bone's current rotation;
  // this keeps the old spot for the check that nothing is left there.
  Vec3 restForearm = arm.lower->TransformPoint(forearm);
  ImageData straight = Frame();
  EXPECT_TRUE(IsRed(PixelAt(straight, camera, restForearm)));
  EXPECT_EQ(GetRenderer().Stats().drawCalls, 1);
  // The arm is the only thing in this scene, so the frame's triangle count must equal that of its
  // mesh.
  EXPECT_EQ(GetRenderer().Stats().triangles, static_cast<int>(arm.renderer->GetMesh()->TriangleCount()));

  // The elbow bent a right angle: the forearm points sideways.
  arm.lower->SetLocalRotation(AngleAxis(90.0f, kVecForward));
  Vec3 bentForearm = arm.lower->TransformPoint(forearm);
  // A point 0.6 from the elbow swung by 90 degrees moves 0.6 * sqrt(2), about 0.85. Without a
  // clear gap the red and not-red checks below could land on the same patch of skin.
  ASSERT_GT(glm::distance(bentForearm, restForearm), 0.7f);
  ImageData bent = Frame();
  EXPECT_TRUE(IsRed(PixelAt(bent, camera, bentForearm)));
  EXPECT_TRUE(IsRed(PixelAt(bent, camera, arm.lower->TransformPoint(Vec3(0.0f, -0.9f, 0.0f)))));
  EXPECT_FALSE(IsRed(PixelAt(bent, camera, restForearm)));
  // The skin stays whole round the outside of the elbow.
  Vec3 elbow = arm.lower->Position();
  // Points from the forearm back through the elbow. Adding straight down gives the outer corner of
  // the bend, and the 0.05 step lands just off the joint on the side where the skin stretches.
  Vec3 away = glm::normalize(elbow - bentForearm);
  EXPECT_TRUE(IsRed(PixelAt(bent, camera, elbow)));
  EXPECT_TRUE(IsRed(PixelAt(bent, camera, elbow + (away - kVecUp) * 0.05f)));
}

TEST_F(SkinnedRenderFrameTest, AFadedArmKeepsThatShareOfItsPixels) {
  Camera& camera = MakeCamera(Vec3(0.0f), Vec3(0.0f));
  test::SkinnedArm arm = test::MakeSkinnedArm(TestScene(), Vec3(0.0f, 1.2f, 6.0f), 0.0f, kRed);
  // A patch of the upper arm, well inside its outline.
  const Vec3 centre = arm.upper->TransformPoint(Vec3(0.0f, -0.35f, 0.0f));
  // Counts the red pixels in an 8 x 8 patch round the projected centre. Nothing clamps the
  // coordinates, so the patch has to lie inside the image.
  auto redShare = [&](const ImageData& image) {
    const Vec3 s = camera.WorldToScreenPoint(centre);
    int red = 0, total = 0;
    for (int y = -4; y < 4; ++y) {
      for (int x = -4; x < 4; ++x) {
        // Screen y runs upwards from the bottom while image rows run down from the top, hence the
        // flip before indexing.
        const int px = static_cast<int>(s.x) + x, py = image.height - 1 - static_cast<int>(s.y) + y;
        const uint8_t* p = &image.rgba[(static_cast<size_t>(py) * image.width + px) * 4];
        red += p[0] > 230 && p[2] < 25 ? 1 : 0;
        ++total;
      }
    }
    return static_cast<float>(red) / static_cast<float>(total);
  };
  struct Case {
    float opacity;
    float share;
  };
  // Opacity is checked as a share of fully red pixels, not as a blended colour: at 0.25, 16 of the
  // 64 should be red. One pixel is about 0.016, so the tolerance of 0.02 forgives one stray pixel
  // but not two.
  for (const Case& c : {Case{1.0f, 1.0f}, Case{0.5f, 0.5f}, Case{0.25f, 0.25f}, Case{0.0f, 0.0f}}) {
    SCOPED_TRACE(c.opacity);
    arm.renderer->SetOpacity(c.opacity);
    EXPECT_NEAR(redShare(Frame()), c.share, 0.02f);
  }
  // Relies on opacity 0 being the last case in the loop, since the statistics are those of the
  // final frame.
  EXPECT_EQ(GetRenderer().Stats().drawCalls, 0) << "an arm at 0 is not drawn at all";
}

TEST_F(SkinnedRenderFrameTest, AFarArmDrawsItsCheaperMesh) {
  Camera& camera = MakeCamera(Vec3(0.0f), Vec3(0.0f));
  test::SkinnedArm arm = test::MakeSkinnedArm(TestScene(), Vec3(0.0f, 2.0f, 30.0f), 0.0f, kRed);
  // Green against the red near mesh, so the pixel's colour tells which of the two was drawn.
  auto far = std::make_shared<Mesh>(test::MakeArmMesh(Vec4(0.0f, 1.0f, 0.0f, 1.0f)));
  // The arm stands 30 away, past the 20 given here, so the far mesh is due.
  arm.renderer->AddLod(far, 20.0f);
  Vec3 forearm = arm.lower->TransformPoint(Vec3(0.0f, -0.5f, 0.0f));
  Vec4 seen = PixelAt(Frame(), camera, forearm);
  EXPECT_GT(seen.y, 0.9f);
  EXPECT_LT(seen.x, 0.1f);
  EXPECT_EQ(GetRenderer().Stats().triangles, static_cast<int>(far->TriangleCount()));
  // Through a scope's narrow view it looks near: the fine mesh again.
  camera.SetFieldOfView(15.0f);
  // The arm has not moved and is still 30 away, so getting red back shows that the choice of mesh
  // weighs the field of view along with the distance.
  EXPECT_TRUE(IsRed(PixelAt(Frame(), camera, forearm)));
}

TEST_F(SkinnedRenderFrameTest, ATexturedMaterialTakesItsOwnSkinnedProgram) {
  Camera& camera = MakeCamera(Vec3(0.0f), Vec3(0.0f));
  test::SkinnedArm plain = test::MakeSkinnedArm(TestScene(), Vec3(-1.0f, 1.2f, 8.0f), 0.0f, kRed);
  // White, so that the green seen later can only come from the texture.
  test::SkinnedArm textured = test::MakeSkinnedArm(TestScene(), Vec3(1.0f, 1.2f, 8.0f), 0.0f, Vec4(1.0f));
  ImageData green;
  green.width = green.height = 1;
  green.rgba = {0, 255, 0, 255};
  // The material holds a plain pointer to the image, so green has to stay alive until the frame is
  // drawn.
  textured.renderer->GetMaterial().texture = &green;
  // Both arms are bent and drawn in one frame, so the plain and the textured material must each
  // apply the bones.
  for (test::SkinnedArm* arm : {&plain, &textured}) {
    arm->lower->SetLocalRotation(AngleAxis(90.0f, kVecForward));
  }
  ImageData image = Frame();
  EXPECT_TRUE(IsRed(PixelAt(image, camera, plain.lower->TransformPoint(Vec3(0.0f, -0.7f, 0.0f)))));
  Vec4 seen = PixelAt(image, camera, textured.lower->TransformPoint(Vec3(0.0f, -0.7f, 0.0f)));
  EXPECT_GT(seen.y, 0.9f);
  EXPECT_LT(seen.x, 0.1f);
}

TEST_F(SkinnedRenderFrameTest, TheShadowFollowsTheBentArm) {
  Camera& camera = MakeCamera(Vec3(0.0f, 8.0f, -10.0f), Vec3(35.0f, 0.0f, 0.0f));
  MakeSunAndFloor();
  test::SkinnedArm arm = test::MakeSkinnedArm(TestScene(), Vec3(0.0f, 3.5f, 2.0f), 0.0f, kRed);
  arm.renderer->GetMaterial().unlit = false;
  // With the sun straight overhead, a point's shadow lies directly beneath it, so dropping y to 0
  // finds it on the floor.
  auto ground = [](const Vec3& p) { return Vec3(p.x, 0.0f, p.z); };
  // Raised sideways: the forearm's shadow falls to one side, the other side stays open.
  arm.upper->SetLocalRotation(AngleAxis(90.0f, kVecForward));
  Vec3 bentShadow = ground(arm.lower->TransformPoint(Vec3(0.0f, -0.7f, 0.0f)));
  // Arm and camera both stand at x = 0, so the mirrored spot is seen from the same distance and
  // differs only in having no arm above it.
  Vec3 mirrored(-bentShadow.x, 0.0f, bentShadow.z);
  ASSERT_GT(std::fabs(bentShadow.x), 1.0f);
  ImageData image = Frame();
  float under = Brightness(PixelAt(image, camera, bentShadow));
  float open = Brightness(PixelAt(image, camera, mirrored));
  // The comparison is relative: if the open floor reads 0.8, the shadowed spot must stay below
  // 0.56.
  EXPECT_LT(under, open * 0.7f) << "under the arm " << under << ", across from it " << open;
  EXPECT_GT(GetRenderer().Stats().shadowDrawCalls, 1);

  arm.renderer->SetCastShadows(false);
  // The same spot with the arm's shadow off must match the open floor, which pins the darkness on
  // the shadow and not on the place.
  EXPECT_NEAR(Brightness(PixelAt(Frame(), camera, bentShadow)), open, 0.03f);
}

TEST_F(SkinnedRenderFrameTest, UnskinnedMeshesDrawAsBeforeBesideSkinnedOnes) {
  MakeCamera(Vec3(0.0f, 8.0f, -10.0f), Vec3(35.0f, 0.0f, 0.0f));
  MakeSunAndFloor();
  Material white;
  SceneObject& box = TestScene().CreateObject("Box");
  box.GetTransform().SetPositionAndRotation(Vec3(2.5f, 1.0f, 2.0f), Euler(0.0f, 30.0f, 0.0f));
  box.AddComponent<MeshRenderer>(std::make_shared<Mesh>(MeshBuilder::Box(Vec3(1.5f))), white);
  // The reference frame, taken before the arm exists.
  ImageData alone = Frame();

  test::SkinnedArm arm = test::MakeSkinnedArm(TestScene(), Vec3(-3.0f, 3.0f, 2.0f), 0.0f, kRed);
  arm.renderer->GetMaterial().unlit = false;
  arm.lower->SetLocalRotation(AngleAxis(60.0f, kVecRight));
  ImageData beside = Frame();
  ASSERT_GT(GetRenderer().Stats().shadowDrawCalls, 2);
  // The right half (box, floor, the box's shadow) is the same to the byte.
  int differing = 0;
  for (int y = 0; y < kHeight; ++y) {
    // Starts 20 pixels right of the middle, to keep a margin from the arm standing on the left at
    // x = -3.
    for (int x = kWidth / 2 + 20; x < kWidth; ++x) {
      size_t i = (static_cast<size_t>(y) * kWidth + x) * 4;
      // Adds at most one per pixel however many channels differ; alpha is not compared.
      differing += alone.rgba[i] != beside.rgba[i] || alone.rgba[i + 1] != beside.rgba[i + 1] ||
                   alone.rgba[i + 2] != beside.rgba[i + 2];
    }
  }
  EXPECT_EQ(differing, 0);
}

TEST_F(SkinnedRenderFrameTest, AMeshBoundWhereItStandsLooksLikeTheUnskinnedOne) {
  MakeCamera(Vec3(0.0f, 4.0f, -6.0f), Vec3(25.0f, 0.0f, 0.0f));
  MakeSunAndFloor();
  // A turned box over the floor, once unskinned and once on one bone in its bind pose.
  Mesh plain = MeshBuilder::Box(Vec3(1.5f, 1.0f, 1.0f), Vec4(0.9f, 0.6f, 0.3f, 1.0f));
  Mesh skinned = plain;
  // Ties each vertex wholly to bone 0, so the skinned result depends on that one transform alone.
  skinned.boneIndices.assign(skinned.VertexCount(), glm::u8vec4(0));
  skinned.boneWeights.assign(skinned.VertexCount(), Vec4(1.0f, 0.0f, 0.0f, 0.0f));
  skinned.MarkChanged();
  SceneObject& o = TestScene().CreateObject("Box");
  o.GetTransform().SetPositionAndRotation(Vec3(0.0f, 1.0f, 1.0f), Euler(10.0f, 35.0f, 0.0f));
  MeshRenderer& unskinned = o.AddComponent<MeshRenderer>(std::make_shared<Mesh>(plain), Material{});
  ImageData before = Frame();

  // Hides the first renderer, otherwise both would draw the box in the second frame.
  unskinned.SetEnabled(false);
  // A child left at its default local transform stands exactly where the box does, so skinning
  // should move nothing.
  SceneObject& bone = TestScene().CreateObject("Bone", &o.GetTransform());
  auto& renderer = o.AddComponent<SkinnedMeshRenderer>(std::make_shared<Mesh>(skinned), Material{});
  renderer.SetBones({&bone.GetTransform()});
  ImageData after = Frame();
  int worst = 0;
  for (size_t i = 0; i < before.rgba.size(); ++i) {
    worst = std::max(worst, std::abs(static_cast<int>(before.rgba[i]) - static_cast<int>(after.rgba[i])));
  }
  // One step out of 255 is allowed for rounding, as skinning reaches the same positions by
  // different arithmetic.
  EXPECT_LE(worst, 1);
}

// The window backend shares the drawing path; SDL's offscreen driver gives it a real window.
TEST(SkinnedWindowRenderTest, TheWindowBackendSkinsToo) {
  std::unique_ptr<test::WindowRig> rig = test::WindowRig::Create();
  if (!rig) {
    GTEST_SKIP() << "SDL offscreen video driver unavailable";
  }
  Scene& scene = *rig->scene;
  Renderer& renderer = *rig->renderer;
  Camera& camera = *rig->camera;
  ASSERT_TRUE(renderer.Ready());
  test::SkinnedArm arm = test::MakeSkinnedArm(scene, Vec3(0.0f, 1.0f, 8.0f), 0.0f, kRed);
  arm.lower->SetLocalRotation(AngleAxis(90.0f, kVecForward));
  rig->engine->RunFrames(1);
  // Must come before the frame that is to be read, because a window frame cannot be captured once
  // shown unless it was asked for.
  renderer.KeepNextFrame();
  rig->engine->RunFrames(1);

  ImageData image;
  ASSERT_TRUE(renderer.Capture(image));
  // The rig clears to blue, so the low blue limit is what tells the arm from the background.
  auto red = [&](const Vec3& world) {
    Vec3 s = camera.WorldToScreenPoint(world);
    int x = static_cast<int>(s.x), y = image.height - 1 - static_cast<int>(s.y);
    const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
    return p[0] > 230 && p[2] < 25;
  };
  EXPECT_TRUE(red(arm.lower->TransformPoint(Vec3(0.0f, -0.7f, 0.0f))));
  // The upper bone is not turned, so this spot lies straight below it, where an unbent forearm
  // would hang; red here would mean the bend was ignored.
  EXPECT_FALSE(red(arm.upper->TransformPoint(Vec3(0.0f, -1.7f, 0.0f))));
}

}  // namespace
}  // namespace kx
