#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/ui/PointerEvents.h"

namespace kx {

class UiGraphic;

/// Base of the pressable controls (button, toggle, slider): the interactable flag, the
/// tint of the target graphic (normal, pressed, disabled) and the press bookkeeping.
class UiSelectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  /// A control that is not interactable ignores pointers and is tinted grey.
  bool Interactable() const { return _interactable; }
  void SetInteractable(bool interactable);
  /// The graphic tinted by the control's state; by default the graphic on its object.
  UiGraphic* TargetGraphic() const { return _target.Get(); }
  void SetTargetGraphic(UiGraphic* graphic);
  /// True while at least one pointer that pressed it is down.
  bool IsPressed() const { return _presses > 0; }

  /// Tints, multiplied into the target graphic's colour.
  static constexpr Vec4 kNormalTint{1.0f, 1.0f, 1.0f, 1.0f};
  static constexpr Vec4 kPressedTint{0.78f, 0.78f, 0.78f, 1.0f};
  static constexpr Vec4 kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};

  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  /// A pointer pressed the control while interactable.
  virtual void Pressed(const PointerEvent& event) { (void)event; }
  /// A pointer that pressed it was released; inside when released over the control.
  virtual void Released(const PointerEvent& event, bool inside) {
    (void)event;
    (void)inside;
  }
  /// True when the event's hit is this object or one below it.
  bool HitsSelf(const PointerEvent& event) const;
  void UpdateTint();

 private:
  Ref<UiGraphic> _target;
  int _presses = 0;
  bool _interactable = true;
};

}  // namespace kx
