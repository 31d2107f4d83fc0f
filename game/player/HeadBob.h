#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace Korvex {

class InputController;
class PlayerBehaviour;

/// Bobs its own object up and down in a sine wave while the player moves in the scope view.
class HeadBob : public kx::Component {
 public:
  /// Phase advance per tuned frame of 1/60 s, radians.
  float _bobbingSpeed = 0.2f;
  /// Amplitude, local units.
  float _bobbingAmount = 0.002f;
  /// Phase, radians, kept in 0..2 pi.
  float _timer = 0.0f;
  kx::Vec3 _startLocalPosition{0.0f};
  kx::Ref<InputController> _inputController;
  kx::Ref<PlayerBehaviour> _playerBehaviour;
  bool _isGamePaused = false;

  void SetIsGamePaused(bool paused) { _isGamePaused = paused; }

  void OnStart() override;
  void OnUpdate() override;
  void OnTrace(kx::TraceWriter& trace) const override;
  /// One bob step.
  void HeadBobPlay();
};

}  // namespace Korvex
