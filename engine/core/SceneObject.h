#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace kx {

class Scene;
struct ObjectTemplate;

/// An object of a scene: name, tag, layer, active flag, a transform and components.
/// Owned by its scene; made with Scene::CreateObject or Scene::Create, removed with Scene::Remove.
class SceneObject {
 public:
  SceneObject(Scene& scene, std::string name);
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  const std::string& Tag() const { return _tag; }
  void SetTag(std::string tag) { _tag = std::move(tag); }
  /// True when the tag is exactly tag.
  bool CompareTag(std::string_view tag) const { return _tag == tag; }
  /// Physics layer index, 0..31.
  int Layer() const { return _layer; }
  void SetLayer(int layer);
  /// Sets the layer on this object and everything below it.
  void SetLayerRecursively(int layer);
  /// Grows whenever any object's layer changes, so a cache of layers can skip a check.
  static uint64_t LayerChangeCount();

  /// The object's own active flag.
  bool ActiveSelf() const { return _activeSelf; }
  /// Active and every ancestor active too.
  bool ActiveInHierarchy() const { return _activeInHierarchy; }
  /// Shows or hides the object (and so everything below it).
  void SetActive(bool active);

  Transform& GetTransform() { return _transform; }
  const Transform& GetTransform() const { return _transform; }
  Scene& GetScene() const { return *_scene; }
  /// True once removal has been requested and is about to take effect.
  bool RemovePending() const { return _removePending; }

  /// Attaches a new component; OnCreate runs at once if the object is active.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    Attach(std::move(c));
    return ref;
  }

  /// The first component of type T (or derived from it), or nullptr.
  template <class T>
  T* GetComponent() const {
    for (const auto& c : _components) {
      if (!c->_removePending) {
        if (auto* t = dynamic_cast<T*>(c.get())) {
          return t;
        }
      }
    }
    return nullptr;
  }

  /// Every component of type T on this object, appended to out.
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : _components) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->_removePending) {
        out.push_back(t);
      }
    }
  }

  /// The first T on this object or below it (depth first); inactive ones only if asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (includeInactive || _activeInHierarchy) {
      if (T* t = GetComponent<T>()) {
        return t;
      }
    }
    for (Transform* child : _transform.Children()) {
      if (T* t = child->Object().GetComponentInChildren<T>(includeInactive)) {
        return t;
      }
    }
    return nullptr;
  }

  /// Every T on this object and below it (depth first), appended to out.
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (includeInactive || _activeInHierarchy) {
      GetComponents<T>(out);
    }
    for (Transform* child : _transform.Children()) {
      child->Object().GetComponentsInChildren<T>(out, includeInactive);
    }
  }

  /// The first T on this object or above it.
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &_transform; t; t = t->Parent()) {
      if (T* c = t->Object().GetComponent<T>()) {
        return c;
      }
    }
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

  /// Calls the named operation on every component of this object that has one.
  /// Returns false when none has.
  bool SendMessage(std::string_view name);
  /// SendMessage on this object and everything below it.
  bool BroadcastMessage(std::string_view name);

  LifeToken* Token() const { return _life; }

 private:
  friend class Scene;
  friend class Transform;
  friend class ObjectPools;
  void Attach(std::unique_ptr<Component> c);
  void UpdateActiveInHierarchy();
  void OnParentChanged();

  Scene* _scene;
  std::string _name;
  std::string _tag = "Untagged";
  int _layer = 0;
  bool _activeSelf = true;
  bool _activeInHierarchy = true;
  bool _removePending = false;
  bool _destroyed = false;
  // Pool bookkeeping: the template of a pooled copy's root, whether this object was built
  // as part of a pooled copy, and the count of lives the copy has had.
  const ObjectTemplate* _poolTemplate = nullptr;
  bool _pooledPart = false;
  bool _inPool = false;
  uint32_t _lifeCount = 0;
  Transform _transform;
  std::vector<std::unique_ptr<Component>> _components;
  LifeToken* _life;
};

inline LifeToken* TokenOf(const SceneObject* o) { return o->Token(); }
inline LifeToken* TokenOf(const Transform* t) { return t->Object().Token(); }

template <class T>
T* Component::GetComponent() const {
  return _object->GetComponent<T>();
}

}  // namespace kx
