/*
 * Counts the pointers holding a control down and derives the target graphic's tint from that count
 * and the interactable flag. Pointer events change the count first, then refresh the tint, then
 * call the Pressed or Released hook, so a hook already sees the new IsPressed state.
 */
#include "engine/ui/UiSelectable.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/UiGraphic.h"

namespace kx {

void UiSelectable::SetInteractable(bool interactable) {
  _interactable = interactable;
  if (!interactable) {
    _presses = 0;  // a press that began before cannot click any more
  }
  UpdateTint();
}

void UiSelectable::SetTargetGraphic(UiGraphic* graphic) {
  if (UiGraphic* old = _target.Get()) {
    // The old graphic would otherwise keep a pressed or disabled tint for good.
    old->SetTint(kNormalTint);
  }
  _target = graphic;
  UpdateTint();
}

void UiSelectable::UpdateTint() {
  if (UiGraphic* g = _target.Get()) {
    g->SetTint(!_interactable ? kDisabledTint : (_presses > 0 ? kPressedTint : kNormalTint));
  }
}

bool UiSelectable::HitsSelf(const PointerEvent& event) const {
  return event.hit && event.hit->GetTransform().IsChildOf(GetTransform());
}

void UiSelectable::OnPointerDown(const PointerEvent& event) {
  if (!_interactable) {
    return;
  }
  ++_presses;
  UpdateTint();
  Pressed(event);
}

void UiSelectable::OnPointerUp(const PointerEvent& event) {
  // A count of zero means the press was cancelled by disabling, so its late release is dropped.
  if (!_interactable || _presses == 0) {
    return;
  }
  --_presses;
  UpdateTint();
  Released(event, HitsSelf(event));
}

void UiSelectable::OnCreate() {
  if (!_target) {
    _target = GetComponent<UiGraphic>();
  }
}

void UiSelectable::OnEnable() {
  if (!_target) {
    _target = GetComponent<UiGraphic>();  // the graphic may have been added after the control
  }
  UpdateTint();
}

void UiSelectable::OnDisable() {
  _presses = 0;
  UpdateTint();
}

}  // namespace kx
