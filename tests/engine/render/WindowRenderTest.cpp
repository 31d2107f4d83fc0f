#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageData.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Renderer.h"
#include "tests/engine/render/WindowRig.h"

namespace kx {
namespace {

// SDL's offscreen video driver gives a real SDL window and GL context with no display, so
// the window backend runs the same code as on a desktop.
TEST(WindowRenderTest, WindowBackendDrawsAndPresents) {
  std::unique_ptr<test::WindowRig> rig = test::WindowRig::Create();
  if (!rig) {
    GTEST_SKIP() << "SDL offscreen video driver unavailable";
  }
  Scene& scene = *rig->scene;
  Renderer& renderer = *rig->renderer;
  ASSERT_TRUE(renderer.Ready());
  EXPECT_EQ(renderer.Width(), rig->window->Width());
  EXPECT_EQ(renderer.Height(), rig->window->Height());
  Material red;
  red.unlit = true;
  red.color = Vec4(1.0f, 0.0f, 0.0f, 1.0f);
  SceneObject& box = scene.CreateObject("Box");
  box.GetTransform().SetPosition(Vec3(0.0f, 0.0f, 6.0f));
  box.AddComponent<MeshRenderer>(std::make_shared<Mesh>(MeshBuilder::Box(Vec3(1.0f))), red);
  rig->engine->RunFrames(2);

  // The frame is drawn into the window's own buffer: once shown it cannot be read back.
  ImageData image;
  EXPECT_FALSE(renderer.Capture(image));
  renderer.KeepNextFrame();
  rig->engine->RunFrames(1);
  ASSERT_TRUE(renderer.Capture(image));
  ASSERT_EQ(image.width, rig->window->Width());
  auto at = [&](int x, int y) { return image.rgba[(static_cast<size_t>(y) * image.width + x) * 4]; };
  EXPECT_GT(at(image.width / 2, image.height / 2), 240);  // red box in the middle
  EXPECT_LT(at(2, 2), 10);                                // blue clear colour in the corner
  // Only the frame asked for is kept.
  rig->engine->RunFrames(1);
  EXPECT_FALSE(renderer.Capture(image));
}

}  // namespace
}  // namespace kx
