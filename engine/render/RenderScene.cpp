/*
 * Keeps the lists of enabled components that a scene draws, plus the user-interface lists of the
 * current frame. The lists hold bare addresses and own nothing, so a component has to be removed
 * before it is destroyed. Component entries last until Remove, while OnFrameEnd empties the
 * user-interface ones. OnAfterLateUpdate also drives the registered particle effects.
 */
#include "engine/render/RenderScene.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/render/ParticleEffect.h"

namespace kx {

namespace {

template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
  // A repeated Add leaves a single entry, so one Remove is enough to undo it.
  if (std::find(list.begin(), list.end(), item) == list.end()) {
    list.push_back(item);
  }
}

template <class T>
void RemoveItem(std::vector<T*>& list, T* item) {
  // Keeps the order: the first enabled camera is the fallback main camera.
  auto it = std::find(list.begin(), list.end(), item);
  if (it != list.end()) {
    list.erase(it);
  }
}

}  // namespace

void RenderScene::SubmitUi(const UiDrawList* list) {
  if (list) {
    _uiLists.push_back(list);
  }
}

void RenderScene::Add(MeshRenderer& r) { AddOnce(_meshRenderers, &r); }
void RenderScene::Remove(MeshRenderer& r) { RemoveItem(_meshRenderers, &r); }
void RenderScene::Add(Camera& c) { AddOnce(_cameras, &c); }
void RenderScene::Remove(Camera& c) { RemoveItem(_cameras, &c); }
void RenderScene::Add(DirectionalLight& l) { AddOnce(_lights, &l); }
void RenderScene::Remove(DirectionalLight& l) { RemoveItem(_lights, &l); }
void RenderScene::Add(ParticleEffect& p) { AddOnce(_particles, &p); }
void RenderScene::Remove(ParticleEffect& p) { RemoveItem(_particles, &p); }
void RenderScene::Add(Terrain& t) { AddOnce(_terrains, &t); }
void RenderScene::Remove(Terrain& t) { RemoveItem(_terrains, &t); }
void RenderScene::Add(SkinnedMeshRenderer& r) { AddOnce(_skinnedMeshRenderers, &r); }
void RenderScene::Remove(SkinnedMeshRenderer& r) { RemoveItem(_skinnedMeshRenderers, &r); }

void RenderScene::OnAfterLateUpdate() {
  // Read once, so that all effects advance by the same step.
  float dt = Time::DeltaTime();
  for (ParticleEffect* p : _particles) {
    p->Simulate(dt);
  }
}

void RenderScene::OnFrameEnd() { _uiLists.clear(); }

}  // namespace kx
