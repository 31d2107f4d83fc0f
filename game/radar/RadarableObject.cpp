/*
 * Creates a dot under the radar, registers with the radar and then moves the dot when told to.
 * OnStart looks up the radar by tag and stops with an error if radar or template is missing,
 * leaving the object untracked. DestroyDot undoes both steps, by a direct call or through
 * OnDestroy.
 */
#include "game/radar/RadarableObject.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TemplateProbe.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "game/flow/Tags.h"
#include "game/radar/Radar.h"

namespace Korvex {

void RadarableObject::OnValidate() {
  if (_radarableImagePrefab && !kx::TemplateCarries<kx::UiImage>(*_radarableImagePrefab)) {
    _radarableImagePrefab = nullptr;
    kx::Log::Error("RadarableObject: the dot template has to have an image.");
  }
}

void RadarableObject::OnStart() {
  kx::Ref<Radar> radar = GetScene().FindComponentWithTag<Radar>(Tags::Radar);
  if (!radar) {
    kx::Log::Error("RadarableObject: has not found Radar in the Scene.");
    return;
  }
  _radar = radar;
  if (!_radarableImagePrefab) {
    kx::Log::Error("RadarableObject: " + Object().Name() + " has no dot template.");
    return;
  }
  kx::Transform& radarTransform = _radar->GetTransform();
  kx::SceneObject& dot = GetScene().Create(*_radarableImagePrefab, radarTransform.Position(),
                                           radarTransform.Rotation(), &radarTransform);
  _createdGameObject = &dot;
  _createdRectTransform = dot.GetComponent<kx::UiRect>();
  if (_createdRectTransform) {
    // Local positions are offsets from the radar's centre.
    _createdRectTransform->SetAnchors(kx::Vec2(0.5f), kx::Vec2(0.5f));
    _imageHalfHeight = _createdRectTransform->SizeDelta().y * 0.5f;
  }
  // Comes last, so the radar gets an entry whose dot and half height are already set.
  _radar->AddDot(*this);
}

// Can run twice, first by a direct call and then from OnDestroy: the dot references are cleared
// the first time, and RemoveDot does nothing for an object it does not find.
void RadarableObject::DestroyDot() {
  if (kx::SceneObject* dot = _createdGameObject.Get()) {
    GetScene().Remove(*dot);
  }
  _createdGameObject = nullptr;
  _createdRectTransform = nullptr;
  if (Radar* radar = _radar.Get()) {
    radar->RemoveDot(*this);
  }
}

void RadarableObject::OnDestroy() {
  // Removed without DestroyDot (a living soldier cleared with its area): the dot goes too.
  DestroyDot();
}

void RadarableObject::SetLocalPosition(const kx::Vec3& position) {
  if (kx::UiRect* rect = _createdRectTransform.Get()) {
    rect->SetAnchoredPosition(kx::Vec2(position));
  }
}

}  // namespace Korvex
