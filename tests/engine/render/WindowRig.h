#pragma once

#include <cstdlib>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Renderer.h"

namespace kx::test {

/// An engine drawing into a real SDL window of 200 x 120 on SDL's offscreen video driver (a
/// real window and GL context with no display), with an empty scene and a main camera that
/// clears to blue with no sky.
struct WindowRig {
  /// Null where the offscreen driver is missing.
  static std::unique_ptr<WindowRig> Create() {
    Log::SetEcho(false);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    WindowOptions options;
    options.fullScreen = false;
    options.width = 200;
    options.height = 120;
    auto rig = std::make_unique<WindowRig>();
    // The engine comes first, so that the window's screen size lands in its context.
    rig->engine = std::make_unique<Engine>();
    rig->window = Window::Create(options);
    if (!rig->window) {
      return nullptr;
    }
    rig->engine->RegisterScene("Window", 0, [](Scene&) {});
    if (!rig->engine->LoadSceneNow("Window")) {
      return nullptr;
    }
    rig->scene = rig->engine->ActiveScene();
    RendererOptions ro;
    ro.backend = RenderBackend::Window;
    ro.sdlWindow = rig->window->SdlHandle();
    ro.vsync = false;
    rig->renderer = &rig->engine->AddService<Renderer>(ro);
    rig->camera = &rig->scene->CreateObject("Camera").AddComponent<Camera>();
    rig->camera->SetClearColor(Vec4(0.0f, 0.0f, 1.0f, 1.0f));
    rig->scene->System<RenderScene>().Settings().sky = false;
    return rig;
  }

  // The engine, with the renderer's GL context, goes before the window.
  ~WindowRig() { engine.reset(); }

  std::unique_ptr<Window> window;
  std::unique_ptr<Engine> engine;
  Scene* scene = nullptr;
  Renderer* renderer = nullptr;
  Camera* camera = nullptr;
};

}  // namespace kx::test
