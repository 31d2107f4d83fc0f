#include "engine/platform/Screen.h"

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
ScreenState gScreen;
}  // namespace

int Screen::Width() { return gScreen.width; }
int Screen::Height() { return gScreen.height; }
bool Screen::FullScreen() { return gScreen.fullScreen; }

void Screen::SetResolution(int width, int height, bool fullScreen) {
  if (width <= 0 || height <= 0) {
    return;
  }
  if (gScreen.window) {
    // The window reports its real size back through OnResized.
    gScreen.window->SetResolution(width, height, fullScreen);
    return;
  }
  OnResized(width, height, fullScreen);
}

int Screen::TargetFrameRate() { return gScreen.targetFrameRate; }
void Screen::SetTargetFrameRate(int fps) { gScreen.targetFrameRate = fps; }

void Screen::AttachWindow(Window* window) { gScreen.window = window; }

void Screen::OnResized(int width, int height, bool fullScreen) {
  gScreen.width = width;
  gScreen.height = height;
  gScreen.fullScreen = fullScreen;
}

void Screen::Reset() { gScreen = ScreenState{}; }

}  // namespace kx
