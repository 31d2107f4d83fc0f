#pragma once

#include <memory>
#include <string>

namespace kx {

/// How to open the game window.
struct WindowOptions {
  /// Title bar text.
  std::string title = "Korvex";
  /// Desktop full screen, else a resizable window of width x height pixels.
  bool fullScreen = true;
  int width = 1280;
  int height = 720;
};

/// The SDL window with an OpenGL ES 3.0 context request (depth 24, double buffer). The
/// renderer makes the GL context from SdlHandle(). Its size is what Screen reports.
class Window {
 public:
  /// Opens the window (initialising SDL video), or logs one error line and returns nullptr.
  static std::unique_ptr<Window> Create(const WindowOptions& options);
  /// Closes the window and SDL video.
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// The SDL_Window*.
  void* SdlHandle() const { return _window; }
  /// SDL's id of the window, for matching window events.
  unsigned Id() const { return _id; }
  /// Presents the back buffer of the GL context made on this window.
  void Swap();
  /// Size in pixels of the drawable area.
  int Width() const { return _width; }
  int Height() const { return _height; }
  bool FullScreen() const { return _fullScreen; }
  /// Resizes, and switches between desktop full screen and windowed, pixels.
  void SetResolution(int width, int height, bool fullScreen);
  /// Reads the size again after a resize event and passes it to Screen.
  void RefreshSize();

 private:
  Window() = default;
  void* _window = nullptr;
  unsigned _id = 0;
  int _width = 0;
  int _height = 0;
  bool _fullScreen = false;
};

}  // namespace kx
