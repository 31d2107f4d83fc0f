#pragma once

#include <memory>
#include <string>

#include "engine/core/Engine.h"

namespace kx {

struct ImageData;

/// Where the renderer draws.
enum class RenderBackend {
  /// An offscreen framebuffer through EGL with no display (tests, the headless runner).
  Offscreen,
  /// The game window (an SDL_Window* from the platform's Window::SdlHandle()).
  Window,
};

/// How to make the renderer.
struct RendererOptions {
  RenderBackend backend = RenderBackend::Offscreen;
  /// Offscreen frame size, pixels; it becomes the Screen size. A window uses its own size.
  int width = 1280;
  int height = 720;
  /// The SDL_Window* for the window backend.
  void* sdlWindow = nullptr;
  /// Wait for the display's refresh when presenting.
  bool vsync = true;
  /// Shadow map side, texels.
  int shadowMapSize = 1536;
};

/// The knobs of a graphics preset; each takes effect from the next frame.
struct RenderQuality {
  /// Shadow map side, texels (256..4096).
  int shadowMapSize = 1536;
  /// Farthest distance drawn, world units; 0 or less: the camera's far plane.
  float drawDistance = 0.0f;
  /// Size the world is drawn at against the frame, 0.25..1; the user interface stays sharp.
  float renderScale = 1.0f;
  /// How much coarser the far detail may be, 1..4: the height error a level of the ground may
  /// show on screen is the ground's own allowance times this, and the cheaper meshes of props
  /// and characters take over this many times nearer (1: as the content asks).
  float lodScale = 1.0f;

  bool operator==(const RenderQuality&) const = default;
};

/// What the last frame cost.
struct RenderStats {
  /// Draw calls issued, all passes.
  int drawCalls = 0;
  /// Triangles submitted, all passes.
  int triangles = 0;
  /// Mesh renderers and terrain chunks left out by the view frustum or the draw distance.
  int culled = 0;
  /// Draw calls of the shadow pass.
  int shadowDrawCalls = 0;
};

/// The OpenGL ES 3 renderer: draws the scene from its main camera (sky, terrain, meshes
/// with the sun's shadow, fog, decals, particles), then the user interface.
class Renderer : public EngineService {
 public:
  explicit Renderer(const RendererOptions& options = RendererOptions());
  ~Renderer() override;

  /// A context exists and frames are drawn; false after an error line at creation.
  bool Ready() const;
  /// The GL renderer's name (for logs), empty when not ready.
  const std::string& DeviceName() const;
  /// Size of the frame, pixels.
  int Width() const { return _width; }
  int Height() const { return _height; }
  /// New offscreen frame size (and Screen size), pixels; a window follows its own size.
  void Resize(int width, int height);

  /// After the other services.
  int Order() const override { return 100; }
  void OnRender(Scene& scene) override;
  void OnSceneUnloading(Scene& scene) override;

  /// Draws the scene now (OnRender does this each frame).
  void Render(Scene& scene);
  /// Reads back the last frame, rows top to bottom; false when nothing is drawn. A window
  /// draws straight into its own buffer, which is gone once shown: there the last frame
  /// can be read only when KeepNextFrame() was called before it was drawn.
  bool Capture(ImageData& out) const;
  /// A window's next frame is read back before it is shown (offscreen every frame is).
  void KeepNextFrame();
  /// Writes the last frame as a PNG; false (and an error line) on failure.
  bool WritePng(const std::string& path) const;
  /// Waits until the last frame has been drawn (benchmarks time the whole frame).
  void Finish() const;
  /// Cost of the last frame.
  const RenderStats& Stats() const { return _stats; }
  /// The quality knobs (clamped into their ranges).
  void SetQuality(const RenderQuality& quality);
  const RenderQuality& Quality() const;
  /// Size the world was drawn at in the last frame, pixels.
  int WorldWidth() const;
  int WorldHeight() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> _impl;
  RenderStats _stats;
  int _width;
  int _height;
};

/// Renders the engine's active scene offscreen at the given size and writes a PNG: adds
/// an offscreen renderer when the engine has none, runs one frame so the user interface
/// is drawn too, then writes the file. False (and an error line) on failure.
bool RenderScreenshot(Engine& engine, const std::string& pngPath, int width = 1280, int height = 720);

}  // namespace kx
