/*
 * Lets a component change its own state and schedule work through the scene it belongs to. Named
 * operations live in _named, and their index is what the scene receives for delayed calls; the
 * overloads taking a name look up that index first. Routine and delayed-call methods use _scene
 * unchecked, so the component must already be in a scene.
 */
#include "engine/core/Component.h"

#include <cxxabi.h>

#include <cassert>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace kx {

Component::Component() : _life(LifeToken::Make()) {}

Component::~Component() {
  _life->Kill();
  _life->Release();
}

Transform& Component::GetTransform() const { return _object->GetTransform(); }

// Setting the same value again does not reach the scene. Before the component has a scene, only
// the flag is stored.
void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) {
    return;
  }
  _enabled = enabled;
  if (_scene) {
    _scene->Refresh(*this);
  }
}

void Component::SetExecutionOrder(int order) {
  if (_executionOrder == order) {
    return;
  }
  _executionOrder = order;
  if (_scene) {
    _scene->Reorder(*this);
  }
}

bool Component::IsActiveAndEnabled() const { return _enabled && _object && _object->ActiveInHierarchy(); }

uint64_t Component::StartRoutine(Routine routine) { return _scene->StartRoutine(*this, std::move(routine)); }
void Component::StopRoutine(uint64_t id) { _scene->StopRoutine(id); }
void Component::StopAllRoutines() { _scene->StopRoutines(*this); }

// With duplicate names the earliest entry wins. Named only appends, so adding an operation leaves
// existing indices valid.
int Component::FindNamed(std::string_view name) const {
  for (size_t i = 0; i < _named.size(); ++i) {
    if (_named[i].name == name) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

bool Component::HasNamed(std::string_view name) const { return FindNamed(name) >= 0; }

void Component::CallLater(std::string_view name, float seconds) {
  int op = FindNamed(name);
  if (op < 0) {
    Log::Error(TypeName() + ": no operation named \"" + std::string(name) + "\" to call later.");
    return;
  }
  _scene->ScheduleCall(*this, op, seconds);
}

void Component::CallLater(NamedCall op, float seconds) {
  // A default NamedCall holds -1 and fails here, whereas CancelCalls and IsCallPending accept it.
  assert(op.index >= 0 && static_cast<size_t>(op.index) < _named.size() &&
         "CallLater of a handle this component never named");
  _scene->ScheduleCall(*this, op.index, seconds);
}

// An unknown name becomes index -1, an invalid handle, so nothing is cancelled and nothing is
// logged.
void Component::CancelCalls(std::string_view name) { CancelCalls(NamedCall{FindNamed(name)}); }

void Component::CancelCalls(NamedCall op) {
  if (op.Valid()) {
    _scene->CancelCalls(*this, op.index);
  }
}

bool Component::IsCallPending(std::string_view name) const {
  return IsCallPending(NamedCall{FindNamed(name)});
}

bool Component::IsCallPending(NamedCall op) const {
  return op.Valid() && _scene->HasPendingCall(*this, op.index);
}

bool Component::Invoke(std::string_view name) {
  int op = FindNamed(name);
  if (op < 0) {
    return false;
  }
  Scene::Guard(*this, _named[static_cast<size_t>(op)].name.c_str(), _named[static_cast<size_t>(op)].op);
  // True says that the name was found, not that the operation succeeded.
  return true;
}

std::string Component::TypeName() const {
  // Component is polymorphic, so typeid gives the dynamic class, not Component itself.
  const char* mangled = typeid(*this).name();
  int status = 0;
  // __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter. If it fails, the
  // mangled name is used.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                   std::free);
  std::string name = status == 0 && demangled ? demangled.get() : mangled;
  // Keeps what follows the last "::", so "kx::Door" becomes "Door".
  size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace kx
