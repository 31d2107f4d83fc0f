#pragma once

#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"
#include "game/player/IScopeNotifier.h"

namespace Korvex {

/// An invisible touch area whose drags turn the camera, slower while the player looks
/// through a scope. Each drag is read once: a finger that rests gives no turn after the
/// frame it moved in, and a steady drag (the same step every frame) turns every frame.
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

 private:
  // A drag came since the value was last taken. Comparing values instead would drop every
  // step of a steady drag but the first.
  bool _freshHorizontal = false;
  bool _freshVertical = false;

 public:
  bool IsPressed() const { return _isPressed; }
  /// The value of the latest drag, or 0 once it has been taken.
  float HorizontalValue();
  float VertivalValue();

  void OnStart() override;
  void OnPointerDown(const kx::PointerEvent& event) override;
  void OnDrag(const kx::PointerEvent& event) override;
  void OnPointerUp(const kx::PointerEvent& event) override;
  /// Publishes the factor in use and whether a finger is down.
  void OnTrace(kx::TraceWriter& trace) const override;
  void ScopeActive() override { _currentSensitivity = _scopeSensitivity; }
  void ScopeDisactivate() override { _currentSensitivity = _sensitivity; }
};

}  // namespace Korvex
