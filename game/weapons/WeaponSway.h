#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace Korvex {

class InputController;
class PlayerBehaviour;

/// Sways its own object (the part of the scope rig that should lag the view) against the
/// look input while the player scopes, and settles it back when the look rests.
class WeaponSway : public kx::Component {
 public:
  float _amount = 0.005f;
  float _maxAmount = 0.03f;
  /// Smoothing time in tuned frames of 1/60 s.
  float _smooth = 6.0f;
  kx::Vec3 _initialPosition{0.0f};
  bool onceSet = false;
  kx::Vec3 _currentVelocity{0.0f};
  kx::Ref<InputController> _inputController;
  kx::Ref<PlayerBehaviour> _playerBehaviour;

  void OnStart() override;
  void OnLateUpdate() override;
};

}  // namespace Korvex
