/*
 * Drives the program frame by frame and replaces its scene. Frame makes this engine's context
 * current, advances the clock, takes the scene through physics and update passes, and then lets
 * the services draw. LoadScene only records its choice in _pendingLoad, which Frame hands to Build
 * once the scene's passes are over. Services sit in one list sorted by order, and the callback
 * loops follow it.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace kx {

namespace {
// Past this many steps in one frame the simulation falls behind rather than spiralling.
constexpr int kMaxPhysicsStepsPerFrame = 8;
}  // namespace

// A second engine (a test that runs a whole session inside another) becomes current until
// it goes, with a clean state of its own.
Engine::Engine() { _context.Enter(*this); }

Engine::~Engine() {
  {
    // Even when another engine is current, this one's scene and services leave its own state.
    ContextScope scope(_context);
    if (_scene) {
      for (auto& s : _services) {
        s->OnSceneUnloading(*_scene);
      }
    }
    // The scene goes first, so the services still exist while its components are destroyed.
    _scene.reset();
    _services.clear();
  }
  _context.Leave();
}

Engine& Engine::Current() {
  Engine* e = EngineContext::Current().Owner();
  assert(e && "no engine has been made");
  return *e;
}

bool Engine::HasCurrent() { return EngineContext::Current().Owner() != nullptr; }

// Register scenes before requesting loads: _pendingLoad points into _entries, and growing the
// vector can move its elements.
void Engine::RegisterScene(std::string name, int buildIndex, SceneBuilder build) {
  _entries.push_back(SceneEntry{std::move(name), buildIndex, std::move(build)});
}

std::vector<std::string> Engine::SceneNames() const {
  // Sorting pointers avoids copying the builders and leaves the registration order alone.
  std::vector<const SceneEntry*> sorted;
  for (const auto& e : _entries) {
    sorted.push_back(&e);
  }
  std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->buildIndex < b->buildIndex; });
  std::vector<std::string> names;
  for (auto* e : sorted) {
    names.push_back(e->name);
  }
  return names;
}

const Engine::SceneEntry* Engine::FindScene(std::string_view name) const {
  for (const auto& e : _entries) {
    if (e.name == name) {
      return &e;
    }
  }
  return nullptr;
}

const Engine::SceneEntry* Engine::FindScene(int buildIndex) const {
  for (const auto& e : _entries) {
    if (e.buildIndex == buildIndex) {
      return &e;
    }
  }
  return nullptr;
}

bool Engine::LoadScene(std::string_view name) {
  const SceneEntry* e = FindScene(name);
  if (!e) {
    Log::Error("Scenes: no scene named \"" + std::string(name) + "\" is registered.");
    return false;
  }
  // The scene stays alive for now, so a component may call this from its own hook. A later request
  // before the switch replaces this one.
  _pendingLoad = e;
  return true;
}

bool Engine::LoadScene(int buildIndex) {
  const SceneEntry* e = FindScene(buildIndex);
  if (!e) {
    Log::Error("Scenes: no scene has build index " + std::to_string(buildIndex) + ".");
    return false;
  }
  _pendingLoad = e;
  return true;
}

bool Engine::LoadSceneNow(std::string_view name) {
  ContextScope scope(_context);
  const SceneEntry* e = FindScene(name);
  if (!e) {
    Log::Error("Scenes: no scene named \"" + std::string(name) + "\" is registered.");
    return false;
  }
  // Destroys the current scene immediately, so this must not be called from a hook of that scene.
  Build(*e);
  return true;
}

std::shared_ptr<AsyncSceneLoad> Engine::LoadSceneAsync(int buildIndex, bool allowActivation) {
  auto load = std::make_shared<AsyncSceneLoad>();
  load->_buildIndex = buildIndex;
  load->_allowActivation = allowActivation;
  if (!FindScene(buildIndex)) {
    Log::Error("Scenes: no scene has build index " + std::to_string(buildIndex) + ".");
    // An unknown index yields a load that is already done, with progress still 0, and never enters
    // the queue. The caller need not check for null.
    load->_done = true;
    return load;
  }
  _asyncLoads.push_back(load);
  return load;
}

void Engine::Build(const SceneEntry& entry) {
  if (_scene) {
    for (auto& s : _services) {
      s->OnSceneUnloading(*_scene);
    }
    // The old scene is destroyed before the new one is constructed, so the two never coexist here.
    _scene.reset();
  }
  // Physics time left over from the old scene must not trigger steps in the new one.
  _physicsAccumulator = 0.0;
  _scene = std::make_unique<Scene>(entry.name, entry.buildIndex);
  {
    SceneBuildScope scope(*_scene);
    entry.build(*_scene);
  }
  _scene->Validate();
  for (auto& s : _services) {
    s->OnSceneLoaded(*_scene);
  }
}

void Engine::InsertService(std::type_index type, std::unique_ptr<EngineService> service) {
  EngineService* raw = service.get();
  // emplace keeps an existing entry, so with two services of one type Service finds the first,
  // though both get callbacks.
  _servicesByType.emplace(type, raw);
  auto pos =
      std::upper_bound(_services.begin(), _services.end(), raw->Order(),
                       [](int order, const std::unique_ptr<EngineService>& s) { return order < s->Order(); });
  _services.insert(pos, std::move(service));
}

void Engine::Frame(float unscaledDelta) {
  ContextScope scope(_context);
  Time::BeginFrame(unscaledDelta);
  for (auto& s : _services) {
    s->OnFrameBegin();
  }
  _stepsLastFrame = 0;
  if (Scene* scene = _scene.get()) {
    scene->RunFrameBegin();
    scene->RunStarts();

    _physicsAccumulator += Time::DeltaTime();
    const double step = Time::PhysicsStep();
    // With a step of 0.02 s and 0.05 s accumulated, two steps run and 0.01 s carries over. The
    // small tolerance keeps rounding from delaying a step that is just due.
    while (_physicsAccumulator + 1e-9 >= step) {
      _physicsAccumulator -= step;
      // Reached when a ninth step is due. At 0.02 s a step, a one-second frame runs eight steps
      // and drops the remaining 0.84 s.
      if (_stepsLastFrame == kMaxPhysicsStepsPerFrame) {
        _physicsAccumulator = 0.0;
        break;
      }
      ++_stepsLastFrame;
      scene->RunPhysicsStep(static_cast<float>(step));
    }
    Time::SyncPhysicsTime(_physicsAccumulator);

    scene->RunStarts();
    scene->RunUpdate();
    scene->RunRoutinesAndCalls();
    scene->RunAfterUpdate();
    scene->RunLateUpdate();
    scene->RunAfterLateUpdate();
    for (auto& s : _services) {
      s->OnRender(*scene);
    }
    scene->RunEndOfFrame();
  }

  // Asynchronous loads: one frame to reach "loaded", then wait for activation.
  for (size_t i = 0; i < _asyncLoads.size(); ++i) {
    auto load = _asyncLoads[i];
    // A load reaches 0.9 in one frame and can activate in the next at the earliest. It also waits
    // while _pendingLoad is taken, so a LoadScene request goes first and two ready loads activate
    // in separate frames.
    if (load->_progress < 0.9f) {
      load->_progress = 0.9f;
    } else if (load->_allowActivation && !_pendingLoad) {
      _pendingLoad = FindScene(load->_buildIndex);
      load->_progress = 1.0f;
      load->_done = true;
    }
  }
  std::erase_if(_asyncLoads, [](const auto& l) { return l->_done; });

  if (const SceneEntry* load = _pendingLoad) {
    // Cleared before Build, so a load requested while the new scene is being built is kept for the
    // next frame.
    _pendingLoad = nullptr;
    Build(*load);
  }
  for (auto& s : _services) {
    s->OnFrameEnd();
  }
}

void Engine::RunFrames(int frames, float unscaledDelta) {
  // Quit is checked between frames; a frame that requests it still runs to its end.
  for (int i = 0; i < frames && !_quit; ++i) {
    Frame(unscaledDelta);
  }
}

int Scenes::ActiveBuildIndex() {
  Scene* s = Engine::Current().ActiveScene();
  // Build index 0 can belong to a real scene, so -1 stands for none. An engine must exist, as
  // Current asserts.
  return s ? s->BuildIndex() : -1;
}

std::string Scenes::ActiveName() {
  Scene* s = Engine::Current().ActiveScene();
  return s ? s->Name() : std::string();
}

}  // namespace kx
