/*
 * Plain settings that a weapon holds by value; the accessors over a Ref hand out raw pointers,
 * which callers test for null.
 */
#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Math.h"

namespace kx {
class MeshRenderer;
}

namespace Korvex {

/// A gun's scope view: whether it has one, the zoom, where the camera sits, and the
/// first-person hands rig.
struct WeaponScopeSettings {
  bool _isScopeAvailable = false;
  float _fieldOfView = 50.0f;
  kx::Ref<kx::Transform> _cameraPosition;
  bool _hideAim = true;
  // Counts only together with _isScopeAvailable; PlayerWeapon clears it at start when the parent
  // or pose below is missing.
  bool _useCustomHands = false;
  kx::Ref<kx::SceneObject> _hands;
  kx::Ref<kx::Transform> _weaponParent;
  // Only its local position and rotation are used, copied to the gun once that hangs under
  // _weaponParent.
  kx::Ref<kx::Transform> _weaponLocalPositionRotation;
  // Degrees added to the pose's own angles, not to the gun's current ones: a pose pitch of 10
  // kicks to 13, however fast the shots come.
  kx::Vec3 _weaponRotationShooting{3.0f, 0.0f, 0.0f};
  std::vector<kx::Ref<kx::MeshRenderer>> _renderers;

  bool IsScopeAvailable() const { return _isScopeAvailable; }
  float FieldOfView() const { return _fieldOfView; }
  kx::Transform* CameraPosition() const { return _cameraPosition.Get(); }
  bool HideAim() const { return _hideAim; }
  bool UseCustomHands() const { return _useCustomHands; }
  kx::SceneObject* Hands() const { return _hands.Get(); }
  kx::Transform* WeaponParent() const { return _weaponParent.Get(); }
  kx::Transform* WeaponLocalPositionRotation() const { return _weaponLocalPositionRotation.Get(); }
  const kx::Vec3& WeaponRotationShooting() const { return _weaponRotationShooting; }
  const std::vector<kx::Ref<kx::MeshRenderer>>& Renderers() const { return _renderers; }
};

}  // namespace Korvex
