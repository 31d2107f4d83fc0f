#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/ui/PointerEvents.h"

namespace kx {
class UiImage;
}

namespace Korvex {

/// A square pad on the touch screen: the finger's place on it becomes a walking direction
/// in -1..1 (snapped to one full axis and a slope) and, pushed past the pad's top edge, a
/// run. The knob follows the finger. The pad's pivot is its lower right corner.
class VirtualJoystick : public kx::Component,
                        public kx::IPointerDownHandler,
                        public kx::IDragHandler,
                        public kx::IPointerUpHandler {
 public:
  kx::Ref<kx::UiImage> _imgBackground;
  kx::Ref<kx::UiImage> _imgJoystick;
  kx::Vec3 _inputVector{0.0f};
  float _width = 0.0f;
  float _height = 0.0f;
  float _minWidth = 0.0f;
  float _minHeight = 0.0f;
  float _minRunWidth = 0.0f;
  float _minRunHeight = 0.0f;
  float _x = 0.0f;
  float _y = 0.0f;
  bool _isRun = false;

  float HorizontalValue() const { return _x; }
  float VerticalValue() const { return _y; }
  bool IsRun() const { return _isRun; }
  /// 1 for a positive value, -1 otherwise (0 included).
  static float GetNormalizedValue(float a) { return a > 0.0f ? 1.0f : -1.0f; }

  void OnStart() override;
  void OnPointerDown(const kx::PointerEvent& event) override { OnDrag(event); }
  void OnDrag(const kx::PointerEvent& event) override;
  void OnPointerUp(const kx::PointerEvent& event) override;

  /// The outputs for a finger at a local point of the pad (from its lower right corner).
  void Follow(const kx::Vec2& local);
};

}  // namespace Korvex
