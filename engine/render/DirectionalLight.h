#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace kx {

/// The sun: parallel light along its object's forward axis, with a shadow map fitted
/// around the near part of the camera's view.
class DirectionalLight : public Component {
 public:
  /// RGB 0..1.
  const Vec3& Color() const { return _color; }
  void SetColor(const Vec3& color) { _color = color; }
  /// Multiplier on the colour.
  float Intensity() const { return _intensity; }
  void SetIntensity(float intensity) { _intensity = intensity; }
  /// Unit direction the light travels in, world space (the object's forward).
  Vec3 Direction() const;
  /// Shadows on or off.
  bool Shadows() const { return _shadows; }
  void SetShadows(bool on) { _shadows = on; }
  /// How far from the camera shadows reach, world units.
  float ShadowDistance() const { return _shadowDistance; }
  void SetShadowDistance(float distance) { _shadowDistance = distance; }
  /// How dark a full shadow is: 0 none, 1 only ambient light remains.
  float ShadowStrength() const { return _shadowStrength; }
  void SetShadowStrength(float strength) { _shadowStrength = strength; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  Vec3 _color{1.0f, 0.96f, 0.88f};
  float _intensity = 1.0f;
  bool _shadows = true;
  float _shadowDistance = 60.0f;
  float _shadowStrength = 0.85f;
};

}  // namespace kx
