#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace kx {

class Collider;
class Scene;
class SceneObject;
class Transform;
class TraceWriter;

/// A named operation of one component, resolved once (see Component::Named), so that
/// scheduling it in a frame hook looks nothing up by name.
struct NamedCall {
  int index = -1;
  bool Valid() const { return index >= 0; }
};

/// Base of everything attached to a scene object. The engine calls the hooks; each is
/// empty by default. An exception escaping a hook is logged as one line and the frame goes on.
class Component {
 public:
  Component();
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  /// The scene object this component is attached to.
  SceneObject& Object() const { return *_object; }
  /// The object's transform.
  Transform& GetTransform() const;
  /// The scene the object lives in.
  Scene& GetScene() const { return *_scene; }

  /// A disabled component gets no frame hooks; its object stays as it is.
  bool Enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  /// Enabled and its object active in the hierarchy.
  bool IsActiveAndEnabled() const;
  /// Start-up before the first frame has run.
  bool Started() const { return _started; }

  /// Where this component runs in every pass of the frame (start-up, physics step, frame
  /// and late update): lower first, ties in creation order. 0 by default.
  int ExecutionOrder() const { return _executionOrder; }
  void SetExecutionOrder(int order);

  /// Another component of the same object, or nullptr.
  template <class T>
  T* GetComponent() const;

  /// Starts a timed routine at once; it runs until its first wait. Stops when the object
  /// is deactivated or removed. Returns an id for StopRoutine.
  uint64_t StartRoutine(Routine routine);
  /// Stops one routine of this component.
  void StopRoutine(uint64_t id);
  /// Stops every routine of this component.
  void StopAllRoutines();

  /// Calls the named operation once after a number of seconds of game time.
  void CallLater(std::string_view name, float seconds);
  void CallLater(NamedCall op, float seconds);
  /// Cancels every pending call of the named operation on this component.
  void CancelCalls(std::string_view name);
  void CancelCalls(NamedCall op);
  /// True while a call of the named operation is pending.
  bool IsCallPending(std::string_view name) const;
  bool IsCallPending(NamedCall op) const;
  /// Runs the named operation now; false when this component has no operation of that name.
  bool Invoke(std::string_view name);
  /// True when this component has an operation of that name.
  bool HasNamed(std::string_view name) const;

  /// The class name, for log lines.
  std::string TypeName() const;

  /// Lifecycle hooks.
  virtual void OnCreate() {}
  virtual void OnStart() {}
  virtual void OnUpdate() {}
  virtual void OnLateUpdate() {}
  virtual void OnPhysicsStep() {}
  virtual void OnIkPass(int layer) { (void)layer; }
  virtual void OnTriggerEnter(Collider& other) { (void)other; }
  virtual void OnTriggerStay(Collider& other) { (void)other; }
  virtual void OnTriggerExit(Collider& other) { (void)other; }
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  /// Editor validation: run once the scene is assembled, and by the content checker.
  virtual void OnValidate() {}
  /// Publishes state for the headless runner's trace; writes nothing by default.
  virtual void OnTrace(TraceWriter& trace) const { (void)trace; }

  LifeToken* Token() const { return _life; }

 protected:
  /// Gives an operation of this component a name for delayed calls, messages and
  /// animation events. Call it from the constructor or OnCreate; keep the handle to
  /// schedule the operation without a lookup by name.
  template <class D>
  NamedCall Named(std::string_view name, void (D::*op)()) {
    D* self = static_cast<D*>(this);
    _named.push_back(NamedOp{std::string(name), [self, op] { (self->*op)(); }});
    return NamedCall{static_cast<int>(_named.size()) - 1};
  }

 private:
  friend class Scene;
  friend class SceneObject;
  friend class ObjectPools;
  friend class RoutineScheduler;
  struct NamedOp {
    std::string name;
    std::function<void()> op;
  };
  int FindNamed(std::string_view name) const;

  SceneObject* _object = nullptr;
  Scene* _scene = nullptr;
  LifeToken* _life;
  std::vector<NamedOp> _named;
  int _executionOrder = 0;
  uint64_t _serial = 0;
  bool _enabled = true;
  bool _created = false;
  bool _started = false;
  bool _live = false;
  bool _startQueued = false;
  bool _removePending = false;
  bool _destroyed = false;
};

inline LifeToken* TokenOf(const Component* c) { return c->Token(); }

}  // namespace kx
