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

namespace kx {
namespace {

// SDL's offscreen video driver gives a real SDL window and GL context with no display, so
// the window backend runs the same code as on a desktop.
TEST(WindowRenderTest, WindowBackendDrawsAndPresents) {
  Log::SetEcho(false);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  WindowOptions options;
  options.fullScreen = false;
  options.width = 200;
  options.height = 120;
  std::unique_ptr<Window> window = Window::Create(options);
  if (!window) {
    GTEST_SKIP() << "SDL offscreen video driver unavailable";
  }
  // The engine (and the renderer's GL context) goes before the window.
  Engine engine;
  engine.RegisterScene("Window", 0, [](Scene&) {});
  ASSERT_TRUE(engine.LoadSceneNow("Window"));
  Scene& scene = *engine.ActiveScene();
  RendererOptions ro;
  ro.backend = RenderBackend::Window;
  ro.sdlWindow = window->SdlHandle();
  ro.vsync = false;
  Renderer& renderer = engine.AddService<Renderer>(ro);
  ASSERT_TRUE(renderer.Ready());
  EXPECT_EQ(renderer.Width(), window->Width());
  EXPECT_EQ(renderer.Height(), window->Height());

  SceneObject& cameraObject = scene.CreateObject("Camera");
  Camera& camera = cameraObject.AddComponent<Camera>();
  camera.SetClearColor(Vec4(0.0f, 0.0f, 1.0f, 1.0f));
  scene.System<RenderScene>().Settings().sky = false;
  Material red;
  red.unlit = true;
  red.color = Vec4(1.0f, 0.0f, 0.0f, 1.0f);
  SceneObject& box = scene.CreateObject("Box");
  box.GetTransform().SetPosition(Vec3(0.0f, 0.0f, 6.0f));
  box.AddComponent<MeshRenderer>(std::make_shared<Mesh>(MeshBuilder::Box(Vec3(1.0f))), red);
  engine.RunFrames(2);

  ImageData image;
  ASSERT_TRUE(renderer.Capture(image));
  ASSERT_EQ(image.width, window->Width());
  auto at = [&](int x, int y) { return image.rgba[(static_cast<size_t>(y) * image.width + x) * 4]; };
  EXPECT_GT(at(image.width / 2, image.height / 2), 240);  // red box in the middle
  EXPECT_LT(at(2, 2), 10);                                // blue clear colour in the corner
}

}  // namespace
}  // namespace kx
