#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/ObjectPools.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneSystem.h"

namespace kx {

/// A loaded scene: its objects, their components in execution order, the lifecycle passes
/// over them, and removals. Its routines and delayed calls (RoutineScheduler) and its pools
/// of template copies (ObjectPools) are its own parts. The frame loop (Engine) drives it.
class Scene {
 public:
  Scene(std::string name, int buildIndex);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return _name; }
  int BuildIndex() const { return _buildIndex; }

  /// A new empty object, active, at the origin (or under parent, at its origin).
  SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
  /// A fresh copy of a template at a world pose, optionally under a parent.
  SceneObject& Create(const ObjectTemplate& tmpl, const Vec3& position, const Quat& rotation,
                      Transform* parent = nullptr);
  /// Removes an object and everything below it at the end of the frame in which the
  /// delay (game time, seconds) runs out. A pooled copy goes back to its pool instead.
  void Remove(SceneObject& object, float delaySeconds = 0.0f);
  /// Builds count hidden copies of a template; from now on Create hands them out again
  /// and Remove puts them back, so short-lived objects (bullets, effects) cost no building
  /// while playing. A reused copy gets OnEnable and OnStart again (OnCreate only once), so
  /// its components set up each life in OnStart. A reference to a copy (its objects,
  /// components, transforms) made in one life reads null once the copy goes back, as it
  /// would for a copy that is destroyed; references made while the copy is built and first
  /// set up (its template, OnCreate) follow it through every life. The pool grows when it
  /// runs dry.
  void Prewarm(const ObjectTemplate& tmpl, int count);
  /// Hidden copies of the template waiting to be handed out.
  int PooledFree(const ObjectTemplate& tmpl) const;
  /// Copies built for the template's pool since the scene began (prewarmed and grown).
  int PooledBuilt(const ObjectTemplate& tmpl) const;
  /// Removes one component at the end of the frame.
  void Remove(Component& component);

  /// The first active object with the tag, in creation order, or nullptr.
  SceneObject* FindWithTag(std::string_view tag) const;
  /// Every active object with the tag, in creation order.
  void FindAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const;
  /// The component T (a component class or an interface one implements) of the first
  /// active object with the tag; a null reference when there is no such object or it has
  /// no T.
  template <class T>
  Ref<T> FindComponentWithTag(std::string_view tag) const {
    SceneObject* o = FindWithTag(tag);
    T* t = o ? o->GetComponent<T>() : nullptr;
    if (!t) {
      return Ref<T>();
    }
    if constexpr (std::is_base_of_v<Component, T>) {
      return Ref<T>(t);
    } else {
      return Ref<T>(dynamic_cast<Component*>(t)->Token(), t);
    }
  }
  /// The first active object with the name, or nullptr.
  SceneObject* Find(std::string_view name) const;
  /// The first component of type T on an active object (or any object), or nullptr.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (Component* c : _components) {
      if (c->_removePending || (!includeInactive && !c->Object().ActiveInHierarchy())) {
        continue;
      }
      if (auto* t = dynamic_cast<T*>(c)) {
        return t;
      }
    }
    return nullptr;
  }
  /// Every component of type T, in creation order.
  template <class T>
  void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
    for (Component* c : _components) {
      if (c->_removePending || (!includeInactive && !c->Object().ActiveInHierarchy())) {
        continue;
      }
      if (auto* t = dynamic_cast<T*>(c)) {
        out.push_back(t);
      }
    }
  }

  /// The scene's system of type S, made on first use.
  template <class S>
  S& System() {
    auto it = _systemsByType.find(std::type_index(typeid(S)));
    if (it != _systemsByType.end()) {
      return static_cast<S&>(*it->second);
    }
    auto s = std::make_unique<S>();
    S& ref = *s;
    AddSystem(std::type_index(typeid(S)), std::move(s));
    return ref;
  }
  /// The scene's system of type S if it has been made, or nullptr.
  template <class S>
  S* FindSystem() const {
    auto it = _systemsByType.find(std::type_index(typeid(S)));
    return it == _systemsByType.end() ? nullptr : static_cast<S*>(it->second);
  }

  const std::vector<std::unique_ptr<SceneObject>>& Objects() const { return _objects; }
  /// Every live component, in creation order.
  const std::vector<Component*>& AllComponents() const { return _components; }

  /// While building (a scene builder or a template), OnCreate waits until the whole
  /// tree exists so that components can find their siblings and children.
  void BeginBuild();
  void EndBuild();
  /// Runs editor validation on every component.
  void Validate();

  /// Frame loop steps, in the order the Engine calls them.
  void RunStarts();
  void RunPhysicsStep(float step);
  void RunUpdate();
  void RunRoutinesAndCalls();
  void RunAfterUpdate();
  void RunLateUpdate();
  void RunAfterLateUpdate();
  void RunEndOfFrame();
  void RunFrameBegin();

  /// Routines and delayed calls of components (used through Component).
  uint64_t StartRoutine(Component& owner, Routine routine);
  void StopRoutine(uint64_t id);
  void StopRoutines(const Component& owner);
  size_t RoutineCount() const;
  void ScheduleCall(Component& owner, int op, float seconds);
  void CancelCalls(const Component& owner, int op);
  bool HasPendingCall(const Component& owner, int op) const;

  /// Calls a hook of one component, logging an exception that escapes it as one error line.
  template <class F>
  static bool Guard(Component& c, const char* hook, F&& f) {
    try {
      f();
      return true;
    } catch (const std::exception& e) {
      ReportFailure(c, hook, e.what());
    } catch (...) {
      ReportFailure(c, hook, "unknown failure");
    }
    return false;
  }
  static void ReportFailure(const Component& c, const char* hook, const char* what);

  /// Lifecycle plumbing used by SceneObject and Component.
  void Register(Component& c);
  void Refresh(Component& c);
  void Reorder(Component& c);

 private:
  friend class ObjectPools;
  enum class Retirement { Destroy, ToPool };
  struct TimedRemoval {
    Ref<SceneObject> object;
    // A pooled copy may be back in play before the removal falls due; only its own life counts.
    uint32_t life;
    double due;
  };
  void AddSystem(std::type_index type, std::unique_ptr<SceneSystem> system);
  void InsertInOrder(Component& c);
  static bool RunsBefore(const Component* a, int order, uint64_t serial);
  // Runs a hook on every live, started component in execution order. A pass walks a copy of
  // the list, so components made or reordered by a hook wait for the next pass.
  template <class F>
  void RunPass(const char* hook, F&& f);
  // Ends a component's life: OnDisable, OnDestroy when it is destroyed, its routines and
  // delayed calls, and the references to it.
  void Retire(Component& c, Retirement how);
  void DestroyObject(SceneObject& o);
  SceneObject& Build(const ObjectTemplate& tmpl, SceneObject& root, const Vec3& position,
                     const Quat& rotation);
  void DestroyOrRecycle(SceneObject& o);
  void CollectForRemoval(SceneObject& o);

  std::string _name;
  int _buildIndex;
  std::vector<std::unique_ptr<SceneObject>> _objects;
  std::vector<Component*> _components;
  std::vector<Component*> _passScratch;
  bool _inPass = false;
  uint64_t _nextSerial = 1;
  std::vector<Component*> _pendingStarts;
  std::vector<Component*> _buildQueue;
  std::vector<Component*> _buildScratch;
  int _buildDepth = 0;
  bool _endingBuild = false;
  std::vector<std::unique_ptr<SceneSystem>> _systems;
  std::unordered_map<std::type_index, SceneSystem*> _systemsByType;
  RoutineScheduler _scheduler;
  ObjectPools _pools{*this};
  std::vector<TimedRemoval> _timedRemovals;
  std::vector<Ref<SceneObject>> _removeScratch;
  std::vector<SceneObject*> _collectStack;
  std::vector<SceneObject*> _removeQueue;
  std::vector<Component*> _componentRemoveQueue;
  bool _tearingDown = false;
};

/// RAII form of Scene::BeginBuild / EndBuild.
class SceneBuildScope {
 public:
  explicit SceneBuildScope(Scene& s) : _scene(s) { _scene.BeginBuild(); }
  ~SceneBuildScope() { _scene.EndBuild(); }
  SceneBuildScope(const SceneBuildScope&) = delete;
  SceneBuildScope& operator=(const SceneBuildScope&) = delete;

 private:
  Scene& _scene;
};

}  // namespace kx
