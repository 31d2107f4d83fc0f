/*
 * Owns one SDL window and keeps Screen informed of its size. Create starts SDL video, opens the
 * window, attaches it to Screen and reports the size; the destructor detaches it before tearing
 * the rest down.
 */
#include "engine/platform/Window.h"

#include <SDL2/SDL.h>

#include "engine/core/Log.h"
#include "engine/platform/Screen.h"

namespace kx {

namespace {
SDL_Window* Sdl(void* w) { return static_cast<SDL_Window*>(w); }
}  // namespace

std::unique_ptr<Window> Window::Create(const WindowOptions& options) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Log::Error(std::string("Window: could not start video: ") + SDL_GetError());
    return nullptr;
  }
  // SDL reads these when the window is created, so they must be set before SDL_CreateWindow.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
  if (options.fullScreen) {
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  }
  SDL_Window* sdl = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     options.width, options.height, flags);
  if (!sdl) {
    Log::Error(std::string("Window: could not open the window: ") + SDL_GetError());
    // Balances the init above, as SDL counts starts per subsystem.
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  std::unique_ptr<Window> w(new Window());
  w->_window = sdl;
  w->_id = SDL_GetWindowID(sdl);
  w->_fullScreen = options.fullScreen;
  Screen::AttachWindow(w.get());
  // The size is read back because desktop full screen ignores the one requested.
  w->RefreshSize();
  return w;
}

Window::~Window() {
  // Detached first, so Screen never points at a destroyed window.
  Screen::AttachWindow(nullptr);
  if (_window) {
    SDL_DestroyWindow(Sdl(_window));
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
}

void Window::Swap() { SDL_GL_SwapWindow(Sdl(_window)); }

void Window::SetResolution(int width, int height, bool fullScreen) {
  // The mode changes first: a size set while still in full screen would not take effect right
  // away.
  SDL_SetWindowFullscreen(Sdl(_window), fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  if (!fullScreen) {
    SDL_SetWindowSize(Sdl(_window), width, height);
  }
  _fullScreen = fullScreen;
  RefreshSize();
}

void Window::RefreshSize() {
  int w = 0;
  int h = 0;
  // The GL drawable is what the renderer fills; it can differ from the window on some desktops.
  SDL_GL_GetDrawableSize(Sdl(_window), &w, &h);
  if (w <= 0 || h <= 0) {
    SDL_GetWindowSize(Sdl(_window), &w, &h);
  }
  _width = w;
  _height = h;
  Screen::OnResized(w, h, _fullScreen);
}

}  // namespace kx
