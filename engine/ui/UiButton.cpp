/*
 * Forwards pointer presses and releases to the button's listeners. A release inside calls the
 * release listeners before the click listeners.
 */
#include "engine/ui/UiButton.h"

namespace kx {

void UiButton::Click() {
  if (Interactable() && IsActiveAndEnabled()) {
    _onClick.Invoke();
  }
}

void UiButton::Pressed(const PointerEvent& event) {
  (void)event;
  _onPointerDown.Invoke();
}

void UiButton::Released(const PointerEvent& event, bool inside) {
  (void)event;
  _onPointerUp.Invoke();
  if (inside) {
    _onClick.Invoke();
  }
}

}  // namespace kx
