#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace kx {
struct ObjectTemplate;
class SceneObject;
class UiRect;
}  // namespace kx

namespace Korvex {

class Radar;

/// Puts a dot for its object on the radar and takes it off again.
class RadarableObject : public kx::Component {
 public:
  const kx::ObjectTemplate* _radarableImagePrefab = nullptr;
  kx::Ref<Radar> _radar;
  kx::Ref<kx::SceneObject> _createdGameObject;
  kx::Ref<kx::UiRect> _createdRectTransform;
  float _imageHalfHeight = 0.0f;

  /// Half the height of the dot image, radar image units.
  float ImageHalfHeight() const { return _imageHalfHeight; }

  void OnStart() override;
  void OnValidate() override;
  void OnDestroy() override;

  /// Takes the dot off the radar and stops being tracked.
  void DestroyDot();
  /// Places the dot within the radar image.
  void SetLocalPosition(const kx::Vec3& position);

  /// The dot on the radar, or nullptr (no radar, no template, or taken off).
  kx::SceneObject* Dot() const { return _createdGameObject.Get(); }
};

}  // namespace Korvex
