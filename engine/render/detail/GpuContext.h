#pragma once

#include <string>

namespace kx::detail {

/// A current OpenGL ES 3 context: on an SDL window, or offscreen through EGL with no
/// display (Mesa's surfaceless platform, else a small pbuffer on the default display).
class GpuContext {
 public:
  GpuContext() = default;
  ~GpuContext();
  GpuContext(const GpuContext&) = delete;
  GpuContext& operator=(const GpuContext&) = delete;

  /// Offscreen context; false (with the reason in Error()) when none can be made.
  bool CreateOffscreen();
  /// Context on an SDL_Window*; false when none can be made.
  bool CreateForWindow(void* sdlWindow, bool vsync);
  /// Makes this context current on the calling thread.
  void MakeCurrent() const;
  /// Presents the window's back buffer (nothing offscreen).
  void Swap() const;
  /// Drawable size of the window, pixels (false offscreen).
  bool WindowSize(int& width, int& height) const;
  bool IsWindow() const { return _sdlWindow != nullptr; }
  const std::string& Error() const { return _error; }

 private:
  void* _eglDisplay = nullptr;
  void* _eglContext = nullptr;
  void* _eglSurface = nullptr;
  void* _sdlWindow = nullptr;
  void* _sdlContext = nullptr;
  std::string _error;
};

}  // namespace kx::detail
