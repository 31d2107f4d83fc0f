/*
 * Owns an OpenGL ES context made either through EGL without a window or through SDL on a given
 * window. A successful Create call leaves the new context current and fills the matching members;
 * a failed one returns false with the reason in _error. The other methods look at which members
 * are set to pick EGL or SDL.
 */
#include "engine/render/detail/GpuContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL2/SDL.h>

#include <cstring>

namespace kx::detail {

namespace {

// One display for the life of the program: terminating it would pull the rug from any
// other context made on it.
EGLDisplay OffscreenDisplay(std::string& error) {
  static EGLDisplay display = EGL_NO_DISPLAY;
  static bool tried = false;
  // The first outcome is kept, failure included, so later calls never probe EGL again.
  if (tried) {
    if (display == EGL_NO_DISPLAY) {
      error = "no EGL display";
    }
    return display;
  }
  tried = true;
  // Asking without a display returns the client extensions, or null where EGL cannot list them,
  // hence the null test below.
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (clientExtensions && getPlatformDisplay &&
      std::strstr(clientExtensions, "EGL_MESA_platform_surfaceless")) {
    EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) {
      display = d;
      return display;
    }
  }
  // Without the surfaceless platform, or when it does not initialise, the default display is
  // tried.
  EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) {
    display = d;
    return display;
  }
  error = "no EGL display (surfaceless or default)";
  return display;
}

}  // namespace

GpuContext::~GpuContext() {
  if (_sdlContext) {
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_sdlContext));
  }
  if (_eglContext) {
    EGLDisplay d = static_cast<EGLDisplay>(_eglDisplay);
    // EGL puts off destroying a context while it is current, so it is released first. The display
    // stays initialised because other contexts share it.
    eglMakeCurrent(d, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (_eglSurface) {
      eglDestroySurface(d, static_cast<EGLSurface>(_eglSurface));
    }
    eglDestroyContext(d, static_cast<EGLContext>(_eglContext));
  }
}

bool GpuContext::CreateOffscreen() {
  EGLDisplay d = OffscreenDisplay(_error);
  if (d == EGL_NO_DISPLAY) {
    return false;
  }
  if (!eglBindAPI(EGL_OPENGL_ES_API)) {
    _error = "EGL has no OpenGL ES";
    return false;
  }
  const char* extensions = eglQueryString(d, EGL_EXTENSIONS);
  bool surfaceless = extensions && std::strstr(extensions, "EGL_KHR_surfaceless_context");
  // With surfaceless contexts the surface type is 0, which demands nothing; otherwise the config
  // must support pbuffers.
  const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE,
                                  surfaceless ? 0 : EGL_PBUFFER_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  // eglChooseConfig can succeed and still match nothing, so the count is tested too.
  if (!eglChooseConfig(d, configAttribs, &config, 1, &count) || count == 0) {
    _error = "no EGL config for OpenGL ES 3";
    return false;
  }
  const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
  EGLContext context = eglCreateContext(d, config, EGL_NO_CONTEXT, contextAttribs);
  if (context == EGL_NO_CONTEXT) {
    _error = "eglCreateContext failed";
    return false;
  }
  EGLSurface surface = EGL_NO_SURFACE;
  if (!surfaceless) {
    // One pixel is enough: this surface exists only so that the context can be made current.
    const EGLint pbufferAttribs[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    surface = eglCreatePbufferSurface(d, config, pbufferAttribs);
  }
  if (!eglMakeCurrent(d, surface, surface, context)) {
    // The members are not set yet, so the destructor would not release these two.
    if (surface != EGL_NO_SURFACE) {
      eglDestroySurface(d, surface);
    }
    eglDestroyContext(d, context);
    _error = "eglMakeCurrent failed";
    return false;
  }
  _eglDisplay = d;
  _eglContext = context;
  _eglSurface = surface == EGL_NO_SURFACE ? nullptr : surface;
  return true;
}

bool GpuContext::CreateForWindow(void* sdlWindow, bool vsync) {
  auto* window = static_cast<SDL_Window*>(sdlWindow);
  if (!window) {
    _error = "no window";
    return false;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    _error = std::string("SDL_GL_CreateContext failed: ") + SDL_GetError();
    return false;
  }
  SDL_GL_MakeCurrent(window, context);
  // The swap interval applies to the current context, so this has to follow SDL_GL_MakeCurrent. An
  // interval of 1 waits for the vertical retrace, 0 does not.
  SDL_GL_SetSwapInterval(vsync ? 1 : 0);
  _sdlWindow = window;
  _sdlContext = context;
  return true;
}

void GpuContext::MakeCurrent() const {
  if (_sdlContext) {
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(_sdlWindow), static_cast<SDL_GLContext>(_sdlContext));
  } else if (_eglContext) {
    EGLSurface s = _eglSurface ? static_cast<EGLSurface>(_eglSurface) : EGL_NO_SURFACE;
    eglMakeCurrent(static_cast<EGLDisplay>(_eglDisplay), s, s, static_cast<EGLContext>(_eglContext));
  }
}

// Does nothing for an offscreen context, which has no window to present to.
void GpuContext::Swap() const {
  if (_sdlWindow) {
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(_sdlWindow));
  }
}

bool GpuContext::WindowSize(int& width, int& height) const {
  if (!_sdlWindow) {
    return false;
  }
  // This is the size in pixels, which on a high-DPI display can exceed the window's: 800 x 600 at
  // double scale gives 1600 x 1200. Without a window both arguments are left untouched.
  SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(_sdlWindow), &width, &height);
  return true;
}

}  // namespace kx::detail
