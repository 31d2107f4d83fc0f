#include "engine/core/ObjectPools.h"

#include <algorithm>

#include "engine/core/ObjectTemplate.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace kx {

void ObjectPools::Prewarm(const ObjectTemplate& tmpl, int count) {
  Pool& pool = _pools[&tmpl];
  pool.free.reserve(pool.free.size() + static_cast<size_t>(std::max(0, count)));
  for (int i = 0; i < count; ++i) {
    // Built hidden: OnCreate and the rest wait for the copy's first use.
    SceneObject& o = _scene.CreateObject(tmpl.name);
    o.SetActive(false);
    _scene.Build(tmpl, o, Vec3(0.0f), kQuatIdentity);
    Join(o, tmpl, pool);
    SetLives(o, &LifeToken::EndLife);
    o._inPool = true;
    pool.free.push_back(&o);
  }
}

SceneObject* ObjectPools::Create(const ObjectTemplate& tmpl, const Vec3& position, const Quat& rotation,
                                 Transform* parent) {
  auto it = _pools.find(&tmpl);
  if (it == _pools.end()) {
    return nullptr;
  }
  Pool& pool = it->second;
  if (!pool.free.empty()) {
    SceneObject* o = pool.free.back();
    pool.free.pop_back();
    HandOut(*o, pool, position, rotation, parent);
    return o;
  }
  SceneObject& fresh = _scene.Build(tmpl, _scene.CreateObject(tmpl.name, parent), position, rotation);
  Join(fresh, tmpl, pool);
  BeginLives(fresh);
  return &fresh;
}

void ObjectPools::HandOut(SceneObject& o, const Pool& pool, const Vec3& position, const Quat& rotation,
                          Transform* parent) {
  o._inPool = false;
  // A prewarmed copy's first hand-out runs its OnCreate: that is still its recipe.
  const bool first = o._lifeCount == 0;
  SetLives(o, first ? &LifeToken::ResumeRecipe : &LifeToken::BeginLife);
  Transform& t = o.GetTransform();
  if (parent) {
    t.SetParent(parent, false);
  }
  t.SetLocalScale(pool.scale);
  t.SetPositionAndRotation(position, rotation);
  o.SetActive(true);
  if (first) {
    BeginLives(o);
  }
}

int ObjectPools::Free(const ObjectTemplate& tmpl) const {
  auto it = _pools.find(&tmpl);
  return it == _pools.end() ? 0 : static_cast<int>(it->second.free.size());
}

int ObjectPools::Built(const ObjectTemplate& tmpl) const {
  auto it = _pools.find(&tmpl);
  return it == _pools.end() ? 0 : it->second.built;
}

void ObjectPools::Join(SceneObject& root, const ObjectTemplate& tmpl, Pool& pool) {
  root._poolTemplate = &tmpl;
  pool.scale = root.GetTransform().LocalScale();
  ++pool.built;
}

void ObjectPools::BeginLives(SceneObject& root) {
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

void ObjectPools::SetLives(SceneObject& root, void (LifeToken::*change)()) {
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

void ObjectPools::Recycle(SceneObject& root) {
  if (root._inPool) {
    // Resting already (hung on something by a stale pointer): only let go of the parent.
    root.GetTransform().SetParent(nullptr, false);
    return;
  }
  // Scratch lists are the pools' own, so taking a copy back allocates nothing; a copy hung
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
    _scene.DestroyOrRecycle(*f);
  }
  root.GetTransform().SetParent(nullptr, false);
  root.SetActive(false);
  for (SceneObject* s : parts) {
    s->_removePending = false;
    ++s->_lifeCount;
    s->_life->EndLife();
    for (size_t i = 0; i < s->_components.size(); ++i) {
      _scene.Retire(*s->_components[i], Scene::Retirement::ToPool);
    }
  }
  root._inPool = true;
  _pools[root._poolTemplate].free.push_back(&root);
  --_recycleDepth;
}

}  // namespace kx
