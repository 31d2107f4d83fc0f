/*
 * Keeps the screen's size, mode and frame rate target in a slot of the current engine context;
 * with a window attached, SetResolution only passes the request on and the real size returns
 * through OnResized.
 */
#include "engine/platform/Screen.h"

#include "engine/core/EngineContext.h"
#include "engine/platform/Window.h"

namespace kx {

namespace {
struct ScreenState {
  Window* window = nullptr;
  int width = 1280;
  int height = 720;
  bool fullScreen = false;
  int targetFrameRate = -1;
};
ScreenState& S() { return EngineContext::Current().Slot<ScreenState>(); }
}  // namespace

int Screen::Width() { return S().width; }
int Screen::Height() { return S().height; }
bool Screen::FullScreen() { return S().fullScreen; }

void Screen::SetResolution(int width, int height, bool fullScreen) {
  if (width <= 0 || height <= 0) {
    return;
  }
  if (S().window) {
    // The window reports its real size back through OnResized.
    S().window->SetResolution(width, height, fullScreen);
    return;
  }
  OnResized(width, height, fullScreen);
}

int Screen::TargetFrameRate() { return S().targetFrameRate; }
void Screen::SetTargetFrameRate(int fps) { S().targetFrameRate = fps; }

void Screen::AttachWindow(Window* window) { S().window = window; }

void Screen::OnResized(int width, int height, bool fullScreen) {
  S().width = width;
  S().height = height;
  S().fullScreen = fullScreen;
}

// Also forgets the attached window, so it has to run before a window is created, not after.
void Screen::Reset() { S() = ScreenState{}; }

}  // namespace kx
