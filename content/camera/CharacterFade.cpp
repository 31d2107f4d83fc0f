/*
 * Sets the opacity of a character's meshes from the distance between the main camera and his head.
 * OnStart gathers the renderers once, so meshes added later are not faded; OnLateUpdate works out
 * one opacity and passes it on only when it has changed.
 */
#include "content/camera/CharacterFade.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/player/PlayerBehaviour.h"
#include "game/weapons/PlayerWeapon.h"

namespace content {

void CharacterFade::OnStart() {
  _camera = kx::Camera::Main();
  if (!_target || !_head || !_camera) {
    kx::Log::Error("CharacterFade: needs a target, its head and a main camera.");
    return;
  }
  _player = _target->GetComponent<Korvex::PlayerBehaviour>();
  // Every gun too, the ones not in hand included: the one drawn next may be any of them.
  std::vector<kx::MeshRenderer*> found;
  _target->GetComponentsInChildren(found, true);
  _renderers.assign(found.begin(), found.end());
  std::vector<kx::SkinnedMeshRenderer*> bodies;
  _target->GetComponentsInChildren(bodies, true);
  _bodies.assign(bodies.begin(), bodies.end());
}

void CharacterFade::OnLateUpdate() {
  if (!_camera || !_head) {
    return;
  }
  const float d = glm::distance(_camera->GetTransform().Position(), _head->GetTransform().Position());
  const Korvex::PlayerWeapon* gun = _player ? _player->CurrentWeaponBehaviour() : nullptr;
  // A scoped gun forces full opacity at any distance. Otherwise, with the default distances, 0.725
  // m gives 0.275 / 0.55 = 0.5; _visibleDistance has to stay above _hiddenDistance.
  const float opacity = gun && gun->IsScoping()
                            ? 1.0f
                            : kx::Clamp01((d - _hiddenDistance) / (_visibleDistance - _hiddenDistance));
  // Exact comparison is enough: the clamp holds the value at 0 or 1 outside the fading range.
  if (opacity == _opacity) {
    return;
  }
  _opacity = opacity;
  for (const kx::Ref<kx::MeshRenderer>& r : _renderers) {
    if (r) {
      r->SetOpacity(opacity);
    }
  }
  for (const kx::Ref<kx::SkinnedMeshRenderer>& b : _bodies) {
    if (b) {
      b->SetOpacity(opacity);
    }
  }
}

}  // namespace content
