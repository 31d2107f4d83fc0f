#include "engine/core/Scene.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace kx {

namespace {
// Game-time comparisons allow for the rounding of summed frame times.
constexpr double kTimeSlack = 1e-6;
}  // namespace

Scene::Scene(std::string name, int buildIndex) : _name(std::move(name)), _buildIndex(buildIndex) {
  _components.reserve(1024);
  _passScratch.reserve(1024);
  _routines.reserve(256);
  _runningStack.reserve(16);
  _calls.reserve(128);
}

Scene::~Scene() {
  _tearingDown = true;
  for (auto& r : _routines) {
    if (!r.dead && r.handle) {
      r.handle.destroy();
    }
  }
  _routines.clear();
  _calls.clear();
  // Roots first; DestroyObject walks down. Raw pointers: nothing is freed before the end.
  std::vector<SceneObject*> roots;
  for (auto& o : _objects) {
    if (!o->GetTransform().Parent()) {
      roots.push_back(o.get());
    }
  }
  for (SceneObject* r : roots) {
    if (!r->_destroyed) {
      DestroyObject(*r);
    }
  }
  _components.clear();
  _objects.clear();
  _systems.clear();
}

SceneObject& Scene::CreateObject(std::string name, Transform* parent) {
  _objects.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
  SceneObject& o = *_objects.back();
  if (parent) {
    o.GetTransform().SetParent(parent, false);
  }
  return o;
}

SceneObject& Scene::Create(const ObjectTemplate& tmpl, const Vec3& position, const Quat& rotation,
                           Transform* parent) {
  auto pool = _pools.find(&tmpl);
  if (pool == _pools.end()) {
    return Build(tmpl, CreateObject(tmpl.name, parent), position, rotation);
  }
  Pool& p = pool->second;
  if (!p.free.empty()) {
    SceneObject* o = p.free.back();
    p.free.pop_back();
    o->_inPool = false;
    // A prewarmed copy's first hand-out runs its OnCreate: that is still its recipe.
    const bool first = o->_lifeCount == 0;
    SetLives(*o, first ? &LifeToken::ResumeRecipe : &LifeToken::BeginLife);
    Transform& t = o->GetTransform();
    if (parent) {
      t.SetParent(parent, false);
    }
    t.SetLocalScale(p.scale);
    t.SetPositionAndRotation(position, rotation);
    o->SetActive(true);
    if (first) {
      BeginLives(*o);
    }
    return *o;
  }
  SceneObject& fresh = Build(tmpl, CreateObject(tmpl.name, parent), position, rotation);
  JoinPool(fresh, tmpl, p);
  BeginLives(fresh);
  return fresh;
}

SceneObject& Scene::Build(const ObjectTemplate& tmpl, SceneObject& root, const Vec3& position,
                          const Quat& rotation) {
  BeginBuild();
  if (tmpl.build) {
    tmpl.build(root);
  }
  root.GetTransform().SetPositionAndRotation(position, rotation);
  EndBuild();
  return root;
}

void Scene::Prewarm(const ObjectTemplate& tmpl, int count) {
  Pool& pool = _pools[&tmpl];
  pool.free.reserve(pool.free.size() + static_cast<size_t>(std::max(0, count)));
  for (int i = 0; i < count; ++i) {
    // Built hidden: OnCreate and the rest wait for the copy's first use.
    SceneObject& o = CreateObject(tmpl.name);
    o.SetActive(false);
    Build(tmpl, o, Vec3(0.0f), Quat(1.0f, 0.0f, 0.0f, 0.0f));
    JoinPool(o, tmpl, pool);
    SetLives(o, &LifeToken::EndLife);
    o._inPool = true;
    pool.free.push_back(&o);
  }
}

int Scene::PooledFree(const ObjectTemplate& tmpl) const {
  auto it = _pools.find(&tmpl);
  if (it == _pools.end()) {
    return 0;
  }
  return static_cast<int>(it->second.free.size());
}

int Scene::PooledBuilt(const ObjectTemplate& tmpl) const {
  auto it = _pools.find(&tmpl);
  return it == _pools.end() ? 0 : it->second.built;
}

void Scene::JoinPool(SceneObject& root, const ObjectTemplate& tmpl, Pool& pool) {
  root._poolTemplate = &tmpl;
  pool.scale = root.GetTransform().LocalScale();
  ++pool.built;
}

void Scene::BeginLives(SceneObject& root) {
  // What the copy's set-up hung on it belongs to it too, prewarmed or not.
  std::vector<SceneObject*>& stack = _walkStack;
  stack.assign(1, &root);
  while (!stack.empty()) {
    SceneObject* s = stack.back();
    stack.pop_back();
    s->_pooledPart = true;
    s->_life->BeginLife();
    for (const auto& c : s->_components) {
      c->_life->BeginLife();
    }
    for (Transform* c : s->GetTransform().Children()) {
      stack.push_back(&c->Object());
    }
  }
}

void Scene::SetLives(SceneObject& root, void (LifeToken::*change)()) {
  std::vector<SceneObject*>& stack = _walkStack;
  stack.assign(1, &root);
  while (!stack.empty()) {
    SceneObject* s = stack.back();
    stack.pop_back();
    (s->_life->*change)();
    for (const auto& c : s->_components) {
      (c->_life->*change)();
    }
    for (Transform* c : s->GetTransform().Children()) {
      stack.push_back(&c->Object());
    }
  }
}

void Scene::Recycle(SceneObject& root) {
  if (root._inPool) {
    // Resting already (hung on something by a stale pointer): only let go of the parent.
    root.GetTransform().DetachFromParent();
    return;
  }
  // Scratch lists are the scene's own, so taking a copy back allocates nothing; a copy hung
  // on a copy being taken back (rare) uses lists of its own.
  const bool nested = _recycleDepth++ > 0;
  std::vector<SceneObject*> localParts;
  std::vector<SceneObject*> localForeign;
  std::vector<SceneObject*>& parts = nested ? localParts : _recycleParts;
  std::vector<SceneObject*>& foreign = nested ? localForeign : _recycleForeign;
  parts.clear();
  foreign.clear();
  parts.push_back(&root);
  for (size_t i = 0; i < parts.size(); ++i) {
    for (Transform* c : parts[i]->GetTransform().Children()) {
      SceneObject& child = c->Object();
      (child._pooledPart && !child._poolTemplate ? parts : foreign).push_back(&child);
    }
  }
  // Whatever was hung on the copy while it was out (a mark, another pooled copy) is not
  // part of it: that goes its own way first.
  for (SceneObject* f : foreign) {
    DestroyOrRecycle(*f);
  }
  root.GetTransform().SetParent(nullptr, false);
  root.SetActive(false);
  for (SceneObject* s : parts) {
    s->_removePending = false;
    ++s->_lifeCount;
    s->_life->EndLife();
    for (const auto& cp : s->_components) {
      Component& c = *cp;
      StopRoutines(c);
      for (auto& call : _calls) {
        if (call.owner == &c) {
          call.dead = true;
        }
      }
      c._started = false;
      c._life->EndLife();
    }
  }
  root._inPool = true;
  _pools[root._poolTemplate].free.push_back(&root);
  --_recycleDepth;
}

void Scene::DestroyOrRecycle(SceneObject& o) {
  if (o._poolTemplate && !_tearingDown && !o._destroyed) {
    Recycle(o);
  } else {
    DestroyObject(o);
  }
}

void Scene::Remove(SceneObject& object, float delaySeconds) {
  // A copy waiting in its pool has been removed already; taking it back twice would hand it
  // out twice.
  if (object._removePending || object._inPool) {
    return;
  }
  if (delaySeconds > 0.0f) {
    _timedRemovals.push_back(
        TimedRemoval{Ref<SceneObject>(&object), object._lifeCount, Time::GameTime() + delaySeconds});
    return;
  }
  CollectForRemoval(object);
}

void Scene::CollectForRemoval(SceneObject& o) {
  std::vector<SceneObject*>& stack = _collectStack;
  stack.clear();
  stack.push_back(&o);
  while (!stack.empty()) {
    SceneObject* s = stack.back();
    stack.pop_back();
    s->_removePending = true;
    for (Transform* c : s->GetTransform().Children()) {
      stack.push_back(&c->Object());
    }
  }
  _removeQueue.push_back(&o);
}

void Scene::Remove(Component& component) {
  if (component._removePending) {
    return;
  }
  component._removePending = true;
  _componentRemoveQueue.push_back(&component);
}

SceneObject* Scene::FindWithTag(std::string_view tag) const {
  for (const auto& o : _objects) {
    if (o->_activeInHierarchy && !o->_removePending && o->_tag == tag) {
      return o.get();
    }
  }
  return nullptr;
}

void Scene::FindAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const {
  for (const auto& o : _objects) {
    if (o->_activeInHierarchy && !o->_removePending && o->_tag == tag) {
      out.push_back(o.get());
    }
  }
}

SceneObject* Scene::Find(std::string_view name) const {
  for (const auto& o : _objects) {
    if (o->_activeInHierarchy && !o->_removePending && o->_name == name) {
      return o.get();
    }
  }
  return nullptr;
}

void Scene::AddSystem(std::type_index type, std::unique_ptr<SceneSystem> system) {
  system->_scene = this;
  SceneSystem* raw = system.get();
  _systemsByType.emplace(type, raw);
  auto pos =
      std::upper_bound(_systems.begin(), _systems.end(), raw->Order(),
                       [](int order, const std::unique_ptr<SceneSystem>& s) { return order < s->Order(); });
  _systems.insert(pos, std::move(system));
}

void Scene::BeginBuild() { ++_buildDepth; }

void Scene::EndBuild() {
  if (--_buildDepth > 0) {
    return;
  }
  std::vector<Component*> queue;
  queue.swap(_buildQueue);
  for (Component* c : queue) {
    if (!c->_destroyed) {
      Refresh(*c);
    }
  }
}

void Scene::Validate() {
  for (size_t i = 0; i < _components.size(); ++i) {
    Component& c = *_components[i];
    Guard(c, "OnValidate", [&] { c.OnValidate(); });
  }
}

bool Scene::RunsBefore(const Component* a, int order, uint64_t serial) {
  return a->_executionOrder < order || (a->_executionOrder == order && a->_serial < serial);
}

void Scene::InsertInOrder(Component& c) {
  // Most components keep the default order and arrive last: the common case is a push.
  if (_components.empty() || RunsBefore(_components.back(), c._executionOrder, c._serial)) {
    _components.push_back(&c);
    return;
  }
  auto pos = std::lower_bound(
      _components.begin(), _components.end(), &c,
      [](const Component* a, const Component* b) { return RunsBefore(a, b->_executionOrder, b->_serial); });
  _components.insert(pos, &c);
}

void Scene::Reorder(Component& c) {
  auto it = std::find(_components.begin(), _components.end(), &c);
  if (it == _components.end()) {
    return;
  }
  _components.erase(it);
  InsertInOrder(c);
}

void Scene::Register(Component& c) {
  c._serial = _nextSerial++;
  // Added to a pooled copy in play (or resting): it keeps the copy's lives from now on.
  if (const LifeToken& life = *c.Object().Token(); !life.InRecipe()) {
    life.Alive() ? c._life->BeginLife() : c._life->EndLife();
  }
  InsertInOrder(c);
  if (_buildDepth > 0) {
    _buildQueue.push_back(&c);
  } else {
    Refresh(c);
  }
}

void Scene::Refresh(Component& c) {
  if (_buildDepth > 0 || _tearingDown) {
    return;
  }
  bool active = c.Object().ActiveInHierarchy();
  if (active && !c._created) {
    c._created = true;
    Guard(c, "OnCreate", [&] { c.OnCreate(); });
    active = c.Object().ActiveInHierarchy();
  }
  bool live = active && c._enabled && c._created && !c._removePending;
  if (live == c._live) {
    return;
  }
  c._live = live;
  if (live) {
    Guard(c, "OnEnable", [&] { c.OnEnable(); });
    if (!c._started && !c._startQueued) {
      c._startQueued = true;
      _pendingStarts.push_back(&c);
    }
  } else {
    Guard(c, "OnDisable", [&] { c.OnDisable(); });
  }
}

void Scene::RunFrameBegin() {
  for (auto& s : _systems) {
    s->OnFrameBegin();
  }
}

void Scene::RunStarts() {
  std::stable_sort(_pendingStarts.begin(), _pendingStarts.end(), [](const Component* a, const Component* b) {
    return RunsBefore(a, b->_executionOrder, b->_serial);
  });
  // Index loop: a start-up may create objects whose start-up then runs in this pass.
  for (size_t i = 0; i < _pendingStarts.size(); ++i) {
    Component* c = _pendingStarts[i];
    c->_startQueued = false;
    if (c->_started || !c->_live) {
      continue;
    }
    c->_started = true;
    Guard(*c, "OnStart", [&] { c->OnStart(); });
  }
  _pendingStarts.clear();
}

template <class F>
void Scene::RunPass(const char* hook, F&& f) {
  assert(!_inPass && "a frame pass started from inside another");
  _inPass = true;
  // Components are only destroyed at the end of the frame, so the copy stays valid.
  _passScratch.assign(_components.begin(), _components.end());
  for (Component* c : _passScratch) {
    if (c->_live && c->_started) {
      Guard(*c, hook, [&] { f(*c); });
    }
  }
  _inPass = false;
}

void Scene::RunPhysicsStep(float step) {
  Time::SetInPhysicsStep(true);
  RunPass("OnPhysicsStep", [](Component& c) { c.OnPhysicsStep(); });
  for (size_t i = 0; i < _systems.size(); ++i) {
    _systems[i]->OnPhysicsStep(step);
  }
  Time::SetInPhysicsStep(false);
}

void Scene::RunUpdate() {
  RunPass("OnUpdate", [](Component& c) { c.OnUpdate(); });
}

void Scene::RunLateUpdate() {
  RunPass("OnLateUpdate", [](Component& c) { c.OnLateUpdate(); });
}

void Scene::RunAfterUpdate() {
  for (size_t i = 0; i < _systems.size(); ++i) {
    _systems[i]->OnAfterUpdate();
  }
}

void Scene::RunAfterLateUpdate() {
  for (size_t i = 0; i < _systems.size(); ++i) {
    _systems[i]->OnAfterLateUpdate();
  }
}

uint64_t Scene::StartRoutine(Component& owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) {
    return 0;
  }
  if (!owner.Object().ActiveInHierarchy() || owner.Object()._removePending) {
    h.destroy();
    Log::Error(owner.TypeName() + ": a routine cannot start while '" + owner.Object().Name() +
               "' is inactive.");
    return 0;
  }
  uint64_t id = _nextRoutineId++;
  _routines.push_back(RoutineEntry{h, &owner, id, false});
  Resume(_routines.size() - 1);
  return id;
}

void Scene::Resume(size_t index) {
  RoutineEntry entry = _routines[index];
  _runningStack.push_back(entry.id);
  entry.handle.resume();
  _runningStack.pop_back();
  // The vector may have grown while the routine ran; look the entry up again.
  RoutineEntry& e = _routines[index];
  if (e.dead || e.handle.done()) {
    if (auto err = e.handle.promise().error) {
      try {
        std::rethrow_exception(err);
      } catch (const std::exception& ex) {
        ReportFailure(*e.owner, "routine", ex.what());
      } catch (...) {
        ReportFailure(*e.owner, "routine", "unknown failure");
      }
    }
    e.handle.destroy();
    e.dead = true;
  }
}

void Scene::StopRoutine(uint64_t id) {
  for (auto& e : _routines) {
    if (e.id == id && !e.dead) {
      e.dead = true;
      if (!IsRunning(id)) {
        e.handle.destroy();
      }
    }
  }
}

void Scene::StopRoutines(const Component& owner) {
  for (auto& e : _routines) {
    if (e.owner == &owner && !e.dead) {
      e.dead = true;
      if (!IsRunning(e.id)) {
        e.handle.destroy();
      }
    }
  }
}

bool Scene::IsRunning(uint64_t id) const {
  // A routine mid-step (or one that started it) must not be destroyed under its own feet;
  // Resume destroys a dead-marked one once it suspends.
  return std::find(_runningStack.begin(), _runningStack.end(), id) != _runningStack.end();
}

size_t Scene::RoutineCount() const {
  size_t n = 0;
  for (const auto& e : _routines) {
    n += e.dead ? 0 : 1;
  }
  return n;
}

void Scene::ScheduleCall(Component& owner, int op, float seconds) {
  _calls.push_back(CallEntry{&owner, op, Time::GameTime() + std::max(0.0f, seconds), false});
}

void Scene::CancelCalls(const Component& owner, int op) {
  for (auto& c : _calls) {
    if (c.owner == &owner && c.op == op) {
      c.dead = true;
    }
  }
}

bool Scene::HasPendingCall(const Component& owner, int op) const {
  for (const auto& c : _calls) {
    if (!c.dead && c.owner == &owner && c.op == op) {
      return true;
    }
  }
  return false;
}

void Scene::RunRoutinesAndCalls() {
  const double now = Time::GameTime() + kTimeSlack;
  const double realNow = Time::UnscaledTime() + kTimeSlack;
  const int64_t frame = Time::FrameCount();
  size_t n = _routines.size();
  for (size_t i = 0; i < n; ++i) {
    const RoutineEntry& e = _routines[i];
    if (e.dead) {
      continue;
    }
    const auto& p = e.handle.promise();
    if (p.resumeFrame <= frame && p.resumeAt <= now && p.resumeAtUnscaled <= realNow) {
      Resume(i);
    }
  }
  std::erase_if(_routines, [](const RoutineEntry& e) { return e.dead; });

  n = _calls.size();
  for (size_t i = 0; i < n; ++i) {
    CallEntry e = _calls[i];
    if (e.dead || e.due > now) {
      continue;
    }
    _calls[i].dead = true;
    auto& named = e.owner->_named[static_cast<size_t>(e.op)];
    Guard(*e.owner, named.name.c_str(), named.op);
  }
  std::erase_if(_calls, [](const CallEntry& e) { return e.dead; });
}

void Scene::DestroyObject(SceneObject& o) {
  // Children go first, deepest first, as their parents still exist for their hooks.
  std::vector<Transform*> children = o.GetTransform().Children();
  for (Transform* c : children) {
    DestroyOrRecycle(c->Object());
  }
  o._removePending = true;
  for (size_t i = 0; i < o._components.size(); ++i) {
    Component& c = *o._components[i];
    if (c._live) {
      c._live = false;
      Guard(c, "OnDisable", [&] { c.OnDisable(); });
    }
    if (c._created) {
      Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
    }
    StopRoutines(c);
    for (auto& call : _calls) {
      if (call.owner == &c) {
        call.dead = true;
      }
    }
    c._destroyed = true;
    c._life->Kill();
  }
  o._destroyed = true;
  o._life->Kill();
  o.GetTransform().DetachFromParent();
}

void Scene::RunEndOfFrame() {
  const double now = Time::GameTime() + kTimeSlack;
  for (size_t i = 0; i < _timedRemovals.size(); ++i) {
    auto& r = _timedRemovals[i];
    if (!r.object) {
      continue;
    }
    if (r.object->_lifeCount != r.life) {
      r.object = nullptr;
      continue;
    }
    if (r.due <= now) {
      CollectForRemoval(*r.object);
      r.object = nullptr;
    }
  }
  std::erase_if(_timedRemovals, [](const TimedRemoval& r) { return !r.object; });

  bool anyRemoved = false;
  if (!_componentRemoveQueue.empty()) {
    std::vector<Component*> queue;
    queue.swap(_componentRemoveQueue);
    for (Component* c : queue) {
      if (c->_destroyed) {
        continue;
      }
      if (c->_live) {
        c->_live = false;
        Guard(*c, "OnDisable", [&] { c->OnDisable(); });
      }
      if (c->_created) {
        Guard(*c, "OnDestroy", [&] { c->OnDestroy(); });
      }
      StopRoutines(*c);
      for (auto& call : _calls) {
        if (call.owner == c) {
          call.dead = true;
        }
      }
      c->_destroyed = true;
      c->_life->Kill();
      anyRemoved = true;
    }
    std::erase_if(_components, [](Component* c) { return c->_destroyed; });
    std::erase_if(_pendingStarts, [](Component* c) { return c->_destroyed; });
    std::erase_if(_buildQueue, [](Component* c) { return c->_destroyed; });
    for (Component* c : queue) {
      auto& list = c->_object->_components;
      std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
  }

  if (!_removeQueue.empty()) {
    std::vector<Ref<SceneObject>>& queue = _removeScratch;
    queue.clear();
    for (SceneObject* o : _removeQueue) {
      queue.emplace_back(o);
    }
    _removeQueue.clear();
    for (auto& o : queue) {
      // A pooled copy already put back with its parent is not removed twice.
      if (o && o->_removePending) {
        DestroyOrRecycle(*o);
      }
    }
    queue.clear();
    anyRemoved = true;
  }

  if (anyRemoved) {
    std::erase_if(_routines, [](const RoutineEntry& e) { return e.dead; });
    std::erase_if(_calls, [](const CallEntry& e) { return e.dead; });
    std::erase_if(_components, [](Component* c) { return c->_destroyed; });
    std::erase_if(_pendingStarts, [](Component* c) { return c->_destroyed; });
    std::erase_if(_buildQueue, [](Component* c) { return c->_destroyed; });
    std::erase_if(_objects, [](const std::unique_ptr<SceneObject>& o) { return o->_destroyed; });
  }

  for (size_t i = 0; i < _systems.size(); ++i) {
    _systems[i]->OnFrameEnd();
  }
}

void Scene::ReportFailure(const Component& c, const char* hook, const char* what) {
  std::string obj = c._object ? c._object->Name() : std::string("?");
  Log::Error(c.TypeName() + " on '" + obj + "': " + hook + " failed: " + what);
}

}  // namespace kx
