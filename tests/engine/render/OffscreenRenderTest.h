#pragma once

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageData.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Renderer.h"
#include "tests/support/TestEngine.h"

namespace kx::test {

/// An engine with an offscreen renderer of 320 x 180 pixels: tests build a scene, draw a
/// frame and read its pixels back.
class OffscreenRenderTest : public EngineTest {
 public:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 180;

 protected:
  OffscreenRenderTest() {
    RendererOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.shadowMapSize = 1024;
    _renderer = &TestEngine().AddService<Renderer>(options);
  }

  Renderer& GetRenderer() { return *_renderer; }

  /// A main camera (at the origin looking along +z by default), clear colour blue, no sky.
  Camera& MakeCamera(const Vec3& position = Vec3(0.0f), const Vec3& euler = Vec3(0.0f)) {
    SceneObject& o = TestScene().CreateObject("Camera");
    o.SetTag("MainCamera");
    o.GetTransform().SetPosition(position);
    o.GetTransform().SetEulerAngles(euler);
    Camera& c = o.AddComponent<Camera>();
    c.SetClearColor(Vec4(0.0f, 0.0f, 1.0f, 1.0f));
    TestScene().System<RenderScene>().Settings().sky = false;
    return c;
  }

  /// Runs a frame and reads back what it drew.
  ImageData Frame() {
    Step();
    ImageData image;
    EXPECT_TRUE(GetRenderer().Capture(image));
    return image;
  }

  /// Pixel with the origin at the top left.
  static Vec4 Pixel(const ImageData& image, int x, int y) {
    const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
    return Vec4(p[0], p[1], p[2], p[3]) / 255.0f;
  }
  /// Pixel at a world point's screen place.
  static Vec4 PixelAt(const ImageData& image, const Camera& camera, const Vec3& world) {
    Vec3 s = camera.WorldToScreenPoint(world);
    return Pixel(image, static_cast<int>(s.x), image.height - 1 - static_cast<int>(s.y));
  }
  static float Brightness(const Vec4& c) { return (c.x + c.y + c.z) / 3.0f; }

 private:
  Renderer* _renderer;
};

}  // namespace kx::test
