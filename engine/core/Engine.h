#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/core/Scene.h"

namespace kx {

/// An application-wide service (window and input, renderer, audio) that the frame loop
/// calls at fixed points. Added with Engine::AddService.
class EngineService {
 public:
  virtual ~EngineService() = default;
  /// Services run in ascending order; ties in the order they were added.
  virtual int Order() const { return 0; }
  /// First thing in a frame: platform events and input state.
  virtual void OnFrameBegin() {}
  /// A new scene has been built and validated.
  virtual void OnSceneLoaded(Scene& scene) { (void)scene; }
  /// The scene is about to be torn down.
  virtual void OnSceneUnloading(Scene& scene) { (void)scene; }
  /// After the late frame updates: draw the frame.
  virtual void OnRender(Scene& scene) { (void)scene; }
  /// Last thing in a frame, after removals and scene loads.
  virtual void OnFrameEnd() {}
};

/// A pending asynchronous scene load.
class AsyncSceneLoad {
 public:
  /// 0 when started, 0.9 while loaded and held back, 1 once active.
  float Progress() const { return _progress; }
  bool IsDone() const { return _done; }
  /// With activation held back, the load waits at 0.9 and does not replace the scene.
  bool ActivationAllowed() const { return _allowActivation; }
  void SetActivationAllowed(bool allow) { _allowActivation = allow; }
  int BuildIndex() const { return _buildIndex; }

 private:
  friend class Engine;
  int _buildIndex = -1;
  float _progress = 0.0f;
  bool _done = false;
  bool _allowActivation = true;
};

/// The frame loop, the scene registry and the application services. The newest engine is
/// current until it goes; gameplay reaches it through the static helpers (Scenes, Time).
/// Each engine owns the state behind those helpers (its EngineContext): a second engine
/// starts clean and hands the first its own state back when it goes.
class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The engine in use.
  static Engine& Current();
  static bool HasCurrent();
  /// The state this engine's facades read.
  EngineContext& Context() { return _context; }

  using SceneBuilder = std::function<void(Scene&)>;
  /// Makes a scene loadable by name and build index.
  void RegisterScene(std::string name, int buildIndex, SceneBuilder build);
  /// Names of the registered scenes, by build index.
  std::vector<std::string> SceneNames() const;
  /// Replaces the scene after the current frame. False (and an error line) for an unknown name.
  bool LoadScene(std::string_view name);
  bool LoadScene(int buildIndex);
  /// Builds a scene at once, replacing the current one (start-up and tests).
  bool LoadSceneNow(std::string_view name);
  /// Starts an asynchronous load; it replaces the scene once activation is allowed.
  std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(int buildIndex, bool allowActivation);
  /// The loaded scene, or nullptr before the first load.
  Scene* ActiveScene() const { return _scene.get(); }

  /// Runs one frame of the given real length, seconds.
  void Frame(float unscaledDelta);
  /// Runs n frames of a fixed length.
  void RunFrames(int frames, float unscaledDelta = 1.0f / 60.0f);

  /// Adds an application service; the engine owns it.
  template <class S, class... Args>
  S& AddService(Args&&... args) {
    // A service sets up the state of its facades (screen, input) in this engine's context.
    ContextScope scope(_context);
    auto s = std::make_unique<S>(std::forward<Args>(args)...);
    S& ref = *s;
    InsertService(std::type_index(typeid(S)), std::move(s));
    return ref;
  }
  /// The service of type S, or nullptr.
  template <class S>
  S* Service() const {
    auto it = _servicesByType.find(std::type_index(typeid(S)));
    return it == _servicesByType.end() ? nullptr : static_cast<S*>(it->second);
  }
  /// A service found by its base type (the first service that is an S).
  template <class S>
  S* FindService() const {
    for (const auto& s : _services) {
      if (auto* t = dynamic_cast<S*>(s.get())) {
        return t;
      }
    }
    return nullptr;
  }

  /// Asks the application to end after this frame.
  void RequestQuit() { _quit = true; }
  bool QuitRequested() const { return _quit; }

  /// Physics steps run in the last frame.
  int PhysicsStepsLastFrame() const { return _stepsLastFrame; }

 private:
  struct SceneEntry {
    std::string name;
    int buildIndex;
    SceneBuilder build;
  };
  const SceneEntry* FindScene(std::string_view name) const;
  const SceneEntry* FindScene(int buildIndex) const;
  void Build(const SceneEntry& entry);
  void InsertService(std::type_index type, std::unique_ptr<EngineService> service);

  // First: the state outlives the scene and services that use it while they go.
  EngineContext _context;
  std::vector<SceneEntry> _entries;
  std::unique_ptr<Scene> _scene;
  const SceneEntry* _pendingLoad = nullptr;
  std::vector<std::shared_ptr<AsyncSceneLoad>> _asyncLoads;
  std::vector<std::unique_ptr<EngineService>> _services;
  std::unordered_map<std::type_index, EngineService*> _servicesByType;
  double _physicsAccumulator = 0.0;
  int _stepsLastFrame = 0;
  bool _quit = false;
};

/// Scene changes for gameplay code: the current engine's registry.
class Scenes {
 public:
  static bool Load(std::string_view name) { return Engine::Current().LoadScene(name); }
  static bool Load(int buildIndex) { return Engine::Current().LoadScene(buildIndex); }
  static std::shared_ptr<AsyncSceneLoad> LoadAsync(int buildIndex, bool allowActivation) {
    return Engine::Current().LoadSceneAsync(buildIndex, allowActivation);
  }
  /// Build index of the loaded scene (-1 before the first load).
  static int ActiveBuildIndex();
  /// Name of the loaded scene (empty before the first load).
  static std::string ActiveName();
};

}  // namespace kx
