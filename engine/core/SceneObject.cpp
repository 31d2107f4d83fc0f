/*
 * Keeps an object's effective active state in step with its own flag and its ancestors, and
 * delivers named messages to its components. SetActive and OnParentChanged both lead to
 * UpdateActiveInHierarchy, which refreshes the components through the scene and then descends into
 * the children.
 */
#include "engine/core/SceneObject.h"

#include <cassert>

#include "engine/core/EngineContext.h"
#include "engine/core/Scene.h"

namespace kx {

SceneObject::SceneObject(Scene& scene, std::string name)
    : _scene(&scene), _name(std::move(name)), _transform(*this), _life(LifeToken::Make()) {}

SceneObject::~SceneObject() {
  _components.clear();
  _life->Kill();
  _life->Release();
}

void SceneObject::SetLayer(int layer) {
  assert(layer >= 0 && layer < 32 && "layers are 0..31");
  if (_layer != layer) {
    _layer = layer;
    ++EngineContext::Current().LayerChanges();
  }
}

uint64_t SceneObject::LayerChangeCount() { return EngineContext::Current().LayerChanges(); }

void SceneObject::SetLayerRecursively(int layer) {
  SetLayer(layer);
  for (Transform* c : _transform.Children()) {
    c->Object().SetLayerRecursively(layer);
  }
}

void SceneObject::SetActive(bool active) {
  if (_activeSelf == active) {
    return;
  }
  _activeSelf = active;
  UpdateActiveInHierarchy();
}

void SceneObject::OnParentChanged() { UpdateActiveInHierarchy(); }

void SceneObject::UpdateActiveInHierarchy() {
  Transform* parent = _transform.Parent();
  // Reads the parent's cached flag, so parents must be updated before children. Under an inactive
  // parent, SetActive(true) changes _activeSelf alone and the walk ends here.
  bool now = _activeSelf && (!parent || parent->Object()._activeInHierarchy);
  if (now == _activeInHierarchy) {
    return;
  }
  _activeInHierarchy = now;
  // Routines stop before Refresh runs OnDisable, and with the flag already false StartRoutine
  // refuses any that the hook tries to start.
  if (!now) {
    for (const auto& c : _components) {
      _scene->StopRoutines(*c);
    }
  }
  // Index loops: a hook may add components or children while we walk.
  for (size_t i = 0; i < _components.size(); ++i) {
    _scene->Refresh(*_components[i]);
  }
  for (size_t i = 0; i < _transform.Children().size(); ++i) {
    _transform.Children()[i]->Object().UpdateActiveInHierarchy();
  }
}

void SceneObject::Attach(std::unique_ptr<Component> c) {
  Component& ref = *c;
  ref._object = this;
  ref._scene = _scene;
  _components.push_back(std::move(c));
  _scene->Register(ref);
}

bool SceneObject::SendMessage(std::string_view name) {
  bool any = false;
  for (size_t i = 0; i < _components.size(); ++i) {
    Component& c = *_components[i];
    int op = c.FindNamed(name);
    // A negative index means the component has no operation of that name.
    if (op >= 0) {
      any = true;
      Scene::Guard(c, c._named[static_cast<size_t>(op)].name.c_str(), c._named[static_cast<size_t>(op)].op);
    }
  }
  return any;
}

bool SceneObject::BroadcastMessage(std::string_view name) {
  bool any = SendMessage(name);
  for (size_t i = 0; i < _transform.Children().size(); ++i) {
    // The call stands left of || so that an earlier success does not short-circuit it and leave
    // later children without the message.
    any = _transform.Children()[i]->Object().BroadcastMessage(name) || any;
  }
  return any;
}

}  // namespace kx
