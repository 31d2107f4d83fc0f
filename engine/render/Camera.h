#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace kx {

class Scene;

/// A view into the world: perspective projection from its object's pose.
class Camera : public Component {
 public:
  /// Field of view, vertical, degrees.
  float FieldOfView() const { return _fieldOfView; }
  void SetFieldOfView(float degrees) { _fieldOfView = degrees; }
  /// Near and far clip distances, world units.
  float NearPlane() const { return _nearPlane; }
  void SetNearPlane(float distance) { _nearPlane = distance; }
  float FarPlane() const { return _farPlane; }
  void SetFarPlane(float distance) { _farPlane = distance; }
  /// Colour behind everything when the scene has no sky, RGBA 0..1.
  const Vec4& ClearColor() const { return _clearColor; }
  void SetClearColor(const Vec4& color) { _clearColor = color; }

  /// The main camera of the current engine's active scene: the enabled camera on the
  /// object tagged "MainCamera", else the first enabled camera; nullptr when there is none.
  static Camera* Main();
  /// The main camera of a given scene.
  static Camera* Main(const Scene& scene);

  /// Pose, lens and the screen size in pixels, for the math helpers.
  CameraView View() const;
  /// The ray through a screen point (pixels, origin bottom left).
  Ray ScreenPointToRay(const Vec2& screenPoint) const;
  /// Screen point (pixels, origin bottom left) and depth along the view of a world point.
  Vec3 WorldToScreenPoint(const Vec3& worldPoint) const;

  /// The screen's size (kx::Screen), pixels.
  static Vec2 ScreenSize();

  void OnEnable() override;
  void OnDisable() override;

 private:
  float _fieldOfView = 60.0f;
  float _nearPlane = 0.3f;
  float _farPlane = 1000.0f;
  Vec4 _clearColor{0.2f, 0.25f, 0.3f, 1.0f};
};

}  // namespace kx
