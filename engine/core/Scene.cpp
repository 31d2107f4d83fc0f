/*
 * Owns a scene's objects and drives their components from creation to removal. Register places a
 * new component in execution order and hands it to Refresh, at once or when the outermost EndBuild
 * runs. Refresh turns the current flags into OnCreate, OnEnable and OnDisable and queues first
 * starts for RunStarts; the frame passes then visit components that are both live and started.
 * Remove marks or schedules, and RunEndOfFrame later runs the last hooks, sends pooled copies back
 * to ObjectPools and frees the rest.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace kx {

Scene::Scene(std::string name, int buildIndex) : _name(std::move(name)), _buildIndex(buildIndex) {
  _components.reserve(1024);
  _passScratch.reserve(1024);
}

Scene::~Scene() {
  // Set first: from here on Refresh does nothing, and DestroyOrRecycle destroys pooled copies
  // instead of putting them back.
  _tearingDown = true;
  _scheduler.Clear();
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
  if (SceneObject* pooled = _pools.Create(tmpl, position, rotation, parent)) {
    return *pooled;
  }
  return Build(tmpl, CreateObject(tmpl.name, parent), position, rotation);
}

SceneObject& Scene::Build(const ObjectTemplate& tmpl, SceneObject& root, const Vec3& position,
                          const Quat& rotation) {
  BeginBuild();
  if (tmpl.build) {
    tmpl.build(root);
  }
  // Posed after the template's build function but before EndBuild, so OnCreate and OnEnable
  // already see the final position.
  root.GetTransform().SetPositionAndRotation(position, rotation);
  EndBuild();
  return root;
}

void Scene::Prewarm(const ObjectTemplate& tmpl, int count) { _pools.Prewarm(tmpl, count); }

int Scene::PooledFree(const ObjectTemplate& tmpl) const { return _pools.Free(tmpl); }

int Scene::PooledBuilt(const ObjectTemplate& tmpl) const { return _pools.Built(tmpl); }

void Scene::DestroyOrRecycle(SceneObject& o) {
  // _poolTemplate marks the root of a pooled copy, so a part of the copy removed on its own is
  // destroyed, not recycled.
  if (o._poolTemplate && !_tearingDown && !o._destroyed) {
    _pools.Recycle(o);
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
  // A timed removal leaves _removePending unset, so the object stays findable and in play until it
  // is due. A delay of 2 at game time 10 falls due at 12; a zero or negative delay queues the
  // object now.
  if (delaySeconds > 0.0f) {
    _timedRemovals.push_back(
        TimedRemoval{Ref<SceneObject>(&object), object._lifeCount, Time::GameTime() + delaySeconds});
    return;
  }
  CollectForRemoval(object);
}

// Marks the whole subtree now, so the Find methods skip it for the rest of the frame, but queues
// just the top object, because DestroyObject reaches the children itself. The stack can be a
// shared member since no hook runs during the walk.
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

// Appends without clearing out, so a caller that reuses a buffer must empty it first.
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
  // upper_bound puts a new system after those of equal order, so ties run in the order they were
  // made: with orders 0, 0, 10 a new 0 goes in at index 2.
  auto pos =
      std::upper_bound(_systems.begin(), _systems.end(), raw->Order(),
                       [](int order, const std::unique_ptr<SceneSystem>& s) { return order < s->Order(); });
  _systems.insert(pos, std::move(system));
}

void Scene::BeginBuild() { ++_buildDepth; }

void Scene::EndBuild() {
  // Only the outermost call flushes the queue: with two builds open, the first EndBuild takes the
  // depth from 2 to 1 and returns, the second reaches 0 and runs the hooks.
  if (--_buildDepth > 0) {
    return;
  }
  // The list keeps its room for the next copy; a copy made by a hook in here (a template
  // made in OnCreate) takes a list of its own.
  const bool nested = _endingBuild;
  std::vector<Component*> local;
  // The outer EndBuild is still walking _buildScratch by index, so a nested one must not clear or
  // swap it.
  std::vector<Component*>& queue = nested ? local : _buildScratch;
  queue.clear();
  queue.swap(_buildQueue);
  _endingBuild = true;
  for (size_t i = 0; i < queue.size(); ++i) {
    if (!queue[i]->_destroyed) {
      Refresh(*queue[i]);
    }
  }
  _endingBuild = nested;
  queue.clear();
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
  // Sorted by execution order, then serial. With (0,1), (0,2), (100,3) in the list, a new (0,4)
  // fails the push test against the last entry and lands at index 2.
  auto pos = std::lower_bound(
      _components.begin(), _components.end(), &c,
      [](const Component* a, const Component* b) { return RunsBefore(a, b->_executionOrder, b->_serial); });
  _components.insert(pos, &c);
}

// Expects _executionOrder to hold its new value already. The old entry is therefore found by
// pointer, as the list may no longer be sorted around it. The serial is kept, so ties still follow
// creation.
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

// Compares what the component should be with _live and runs a hook only on a change, so repeated
// calls do no harm. OnCreate ignores _enabled: a disabled component on an active object is still
// created.
void Scene::Refresh(Component& c) {
  if (_buildDepth > 0 || _tearingDown) {
    return;
  }
  bool active = c.Object().ActiveInHierarchy();
  if (active && !c._created) {
    // Set before the hook, so that a Refresh triggered from inside OnCreate does not run it again.
    c._created = true;
    Guard(c, "OnCreate", [&] { c.OnCreate(); });
    // OnCreate may have deactivated its own object, in which case OnEnable must not follow.
    active = c.Object().ActiveInHierarchy();
  }
  bool live = active && c._enabled && c._created && !c._removePending;
  if (live == c._live) {
    return;
  }
  c._live = live;
  if (live) {
    Guard(c, "OnEnable", [&] { c.OnEnable(); });
    // _startQueued keeps a component that is toggled off and on before RunStarts from being queued
    // twice.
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
  // Serials are unique, so a plain sort is stable; the list is mostly in order already, and
  // a stable sort would take a buffer from the heap each frame.
  auto before = [](const Component* a, const Component* b) {
    return RunsBefore(a, b->_executionOrder, b->_serial);
  };
  if (!std::is_sorted(_pendingStarts.begin(), _pendingStarts.end(), before)) {
    std::sort(_pendingStarts.begin(), _pendingStarts.end(), before);
  }
  // Index loop: a start-up may create objects whose start-up then runs in this pass.
  for (size_t i = 0; i < _pendingStarts.size(); ++i) {
    Component* c = _pendingStarts[i];
    c->_startQueued = false;
    // Disabled since it was queued: it is skipped, and with _startQueued now false the next enable
    // queues it again.
    if (c->_started || !c->_live) {
      continue;
    }
    // Set before the call, so an OnStart that throws is logged once, not retried, and the
    // component still joins the passes.
    c->_started = true;
    Guard(*c, "OnStart", [&] { c->OnStart(); });
  }
  _pendingStarts.clear();
}

template <class F>
void Scene::RunPass(const char* hook, F&& f) {
  // Passes share _passScratch, so an inner one would overwrite the list the outer one is walking.
  assert(!_inPass && "a frame pass started from inside another");
  _inPass = true;
  // Components are only destroyed at the end of the frame, so the copy stays valid.
  _passScratch.assign(_components.begin(), _components.end());
  for (Component* c : _passScratch) {
    // Checked per component at its turn, since an earlier hook in the same pass may have disabled
    // it.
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
    // Release has handed over the coroutine frame, so a refused routine must be destroyed here or
    // it would leak.
    h.destroy();
    Log::Error(owner.TypeName() + ": a routine cannot start while '" + owner.Object().Name() +
               "' is inactive.");
    return 0;
  }
  return _scheduler.Start(owner, h);
}

void Scene::StopRoutine(uint64_t id) { _scheduler.Stop(id); }
void Scene::StopRoutines(const Component& owner) { _scheduler.StopAll(owner); }
size_t Scene::RoutineCount() const { return _scheduler.Count(); }
void Scene::ScheduleCall(Component& owner, int op, float seconds) { _scheduler.Schedule(owner, op, seconds); }
void Scene::CancelCalls(const Component& owner, int op) { _scheduler.Cancel(owner, op); }
bool Scene::HasPendingCall(const Component& owner, int op) const { return _scheduler.Pending(owner, op); }
void Scene::RunRoutinesAndCalls() { _scheduler.Run(); }

void Scene::Retire(Component& c, Retirement how) {
  if (c._live) {
    c._live = false;
    Guard(c, "OnDisable", [&] { c.OnDisable(); });
  }
  // A component whose object was never active had no OnCreate, so it gets no OnDestroy either.
  if (how == Retirement::Destroy && c._created) {
    Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
  }
  _scheduler.Forget(c);
  if (how == Retirement::Destroy) {
    c._destroyed = true;
    c._life->Kill();
  } else {
    // A copy back in its pool starts again when handed out.
    c._started = false;
    c._life->EndLife();
  }
}

void Scene::DestroyObject(SceneObject& o) {
  // Children go first, deepest first, as their parents still exist for their hooks.
  std::vector<Transform*> children = o.GetTransform().Children();
  for (Transform* c : children) {
    DestroyOrRecycle(c->Object());
  }
  // Objects destroyed at teardown, or attached below after the removal was requested, arrive
  // unmarked. Marking them before the hooks makes StartRoutine refuse new routines.
  o._removePending = true;
  for (size_t i = 0; i < o._components.size(); ++i) {
    Retire(*o._components[i], Retirement::Destroy);
  }
  // Only flagged here; the memory goes when _objects is pruned or cleared, so pointers held during
  // the walk stay valid.
  o._destroyed = true;
  o._life->Kill();
  o.GetTransform().DetachFromParent();
}

void Scene::RunEndOfFrame() {
  const double now = Time::GameTime() + RoutineScheduler::kTimeSlack;
  for (size_t i = 0; i < _timedRemovals.size(); ++i) {
    auto& r = _timedRemovals[i];
    if (!r.object) {
      continue;
    }
    // The copy was recycled since the request: an entry made in life 3 must not remove the object
    // in life 4.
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
      Retire(*c, Retirement::Destroy);
      anyRemoved = true;
    }
    // These lists hold raw pointers and the filters read _destroyed, so they must run before the
    // loop below frees the components.
    std::erase_if(_components, [](Component* c) { return c->_destroyed; });
    std::erase_if(_pendingStarts, [](Component* c) { return c->_destroyed; });
    std::erase_if(_buildQueue, [](Component* c) { return c->_destroyed; });
    for (Component* c : queue) {
      auto& list = c->_object->_components;
      std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
  }

  if (!_removeQueue.empty()) {
    // References instead of raw pointers: if a parent and its child are both queued, destroying
    // the parent kills the child's token and its entry reads null.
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
    _scheduler.Compact();
    // Again before _objects is pruned, because freeing an object frees the components these
    // filters look at.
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
