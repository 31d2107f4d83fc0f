#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/UiEvent.h"
#include "engine/ui/UiSelectable.h"

namespace kx {

class UiRect;

/// A horizontal slider over its own rectangle (the track), left is the minimum. Pressing
/// the track jumps the value there; dragging the handle keeps the grip where it was taken.
class UiSlider : public UiSelectable, public IDragHandler {
 public:
  /// The ends of the range.
  float MinValue() const { return _min; }
  float MaxValue() const { return _max; }
  /// The range; the value is clamped into it.
  void SetRange(float minValue, float maxValue);
  /// Values are rounded to whole numbers.
  bool WholeNumbers() const { return _wholeNumbers; }
  void SetWholeNumbers(bool whole);
  /// The value, in the range.
  float Value() const { return _value; }
  /// Sets the value (clamped, rounded if whole); listeners hear of a change.
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  /// The value as a fraction of the range, 0..1.
  float NormalizedValue() const;
  void SetNormalizedValue(float t);

  /// The fill (its right anchor follows the value) and the handle (both x anchors follow).
  void SetFillRect(UiRect* fill);
  void SetHandleRect(UiRect* handle);
  /// Called with the new value after a change.
  UiEvent<float>& OnValueChanged() { return _onValueChanged; }

  void OnDrag(const PointerEvent& event) override;
  void OnStart() override;

 protected:
  void Pressed(const PointerEvent& event) override;

 private:
  float Constrain(float value) const;
  void UpdateVisuals();
  void SetFromPointer(const Vec2& screenPoint);

  float _min = 0.0f;
  float _max = 1.0f;
  float _value = 0.0f;
  bool _wholeNumbers = false;
  float _grabOffset = 0.0f;
  Ref<UiRect> _fill;
  Ref<UiRect> _handle;
  UiEvent<float> _onValueChanged;
};

}  // namespace kx
