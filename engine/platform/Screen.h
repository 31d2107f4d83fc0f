#pragma once

namespace kx {

class Window;

/// The screen the game draws to: the window's size, or a settable size when headless.
class Screen {
 public:
  /// Pixels.
  static int Width();
  static int Height();
  /// True while the window covers the desktop.
  static bool FullScreen();
  /// Asks for a size and mode; resizes the window when one exists, pixels.
  static void SetResolution(int width, int height, bool fullScreen);
  /// True on a phone, where the game owns the whole screen; false on a desktop, where the
  /// window and its size are the user's.
  static constexpr bool IsPhone() {
#if defined(__ANDROID__) || defined(KORVEX_PHONE)
    return true;
#else
    return false;
#endif
  }
  /// Frames per second the windowed loop paces to; 0 or less runs unpaced.
  static int TargetFrameRate();
  static void SetTargetFrameRate(int fps);

  /// The platform's side: the window whose size Screen reports (nullptr when headless).
  static void AttachWindow(Window* window);
  /// The platform's side: the size after a resize, pixels.
  static void OnResized(int width, int height, bool fullScreen);
  /// Back to 1280x720, windowless, unpaced.
  static void Reset();
};

}  // namespace kx
