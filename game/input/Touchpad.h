#pragma once

#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"
#include "game/player/IScopeNotifier.h"

namespace Korvex {

/// An invisible touch area whose drags turn the camera, slower while the player looks
/// through a scope. Its values are read once: a finger that rests gives no turn after the
/// first frame.
class Touchpad : public kx::Component,
                 public kx::IPointerDownHandler,
                 public kx::IDragHandler,
                 public kx::IPointerUpHandler,
                 public IScopeNotifier {
 public:
  float _sensitivity = 20.0f;
  float _scopeSensitivity = 6.0f;
  float _currentSensitivity = 20.0f;
  bool _isPressed = false;
  float _horizontalValue = 0.0f;
  float _vertivalValue = 0.0f;
  bool _saveData = false;
  float _previousHorizontalValue = 0.0f;
  float _previousVerticalValue = 0.0f;

  bool IsPressed() const { return _isPressed; }
  /// The drag value, or 0 when it is the one taken last.
  float HorizontalValue();
  float VertivalValue();

  void OnStart() override;
  void OnPointerDown(const kx::PointerEvent& event) override;
  void OnDrag(const kx::PointerEvent& event) override;
  void OnPointerUp(const kx::PointerEvent& event) override;
  void ScopeActive() override { _currentSensitivity = _scopeSensitivity; }
  void ScopeDisactivate() override { _currentSensitivity = _sensitivity; }
};

}  // namespace Korvex
