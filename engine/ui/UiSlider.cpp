/*
 * Keeps a value inside a range and mirrors it in the x anchors of the fill and handle. Pointer
 * input becomes a fraction of the track width and goes through SetNormalizedValue to SetValue,
 * which notifies listeners only when the constrained value differs.
 */
#include "engine/ui/UiSlider.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/UiRect.h"

namespace kx {

void UiSlider::SetRange(float minValue, float maxValue) {
  _min = minValue;
  // Keeps max from falling below min, which std::clamp requires: SetRange(5, 2) becomes 5 to 5.
  _max = std::max(minValue, maxValue);
  SetValue(_value);
}

void UiSlider::SetWholeNumbers(bool whole) {
  _wholeNumbers = whole;
  SetValue(_value);
}

float UiSlider::Constrain(float value) const {
  value = std::clamp(value, _min, _max);
  return _wholeNumbers ? std::round(value) : value;
}

void UiSlider::SetValue(float value) {
  const float v = Constrain(value);
  if (v == _value) {
    UpdateVisuals();
    return;
  }
  SetValueWithoutNotify(v);
  _onValueChanged.Invoke(_value);
}

void UiSlider::SetValueWithoutNotify(float value) {
  _value = Constrain(value);
  UpdateVisuals();
}

// An empty range reports 0 instead of dividing by zero.
float UiSlider::NormalizedValue() const { return _max > _min ? (_value - _min) / (_max - _min) : 0.0f; }

void UiSlider::SetNormalizedValue(float t) { SetValue(_min + (_max - _min) * Clamp01(t)); }

void UiSlider::SetFillRect(UiRect* fill) {
  _fill = fill;
  UpdateVisuals();
}

void UiSlider::SetHandleRect(UiRect* handle) {
  _handle = handle;
  UpdateVisuals();
}

void UiSlider::UpdateVisuals() {
  const float t = NormalizedValue();
  if (UiRect* fill = _fill.Get()) {
    // Only x follows the value; the y anchors stay as they were set.
    fill->SetAnchors(Vec2(0.0f, fill->AnchorMin().y), Vec2(t, fill->AnchorMax().y));
  }
  if (UiRect* handle = _handle.Get()) {
    handle->SetAnchors(Vec2(t, handle->AnchorMin().y), Vec2(t, handle->AnchorMax().y));
  }
}

void UiSlider::SetFromPointer(const Vec2& screenPoint) {
  const UiRect* track = GetComponent<UiRect>();
  if (!track) {
    return;
  }
  const ScreenRect r = track->GetScreenRect();
  const float width = r.Size().x;
  if (width <= 0.0f) {
    return;
  }
  // Track 100 to 300, pointer at 160 and grab offset 10 give (160 - 10 - 100) / 200 = 0.25.
  SetNormalizedValue((screenPoint.x - _grabOffset - r.min.x) / width);
}

void UiSlider::Pressed(const PointerEvent& event) {
  _grabOffset = 0.0f;
  const UiRect* handle = _handle.Get();
  if (handle && event.hit && event.hit->GetTransform().IsChildOf(handle->GetTransform())) {
    // Remembers how far from the handle's centre it was gripped, so the press itself does not move
    // the value.
    _grabOffset = event.position.x - handle->GetScreenRect().Center().x;
  }
  SetFromPointer(event.position);
}

void UiSlider::OnDrag(const PointerEvent& event) {
  if (Interactable() && IsPressed()) {
    SetFromPointer(event.position);
  }
}

void UiSlider::OnStart() { UpdateVisuals(); }

}  // namespace kx
