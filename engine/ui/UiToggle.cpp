/*
 * Keeps a toggle's state and its check mark in step; a release inside flips the state through
 * SetIsOn.
 */
#include "engine/ui/UiToggle.h"

#include "engine/ui/UiGraphic.h"

namespace kx {

void UiToggle::SetIsOn(bool on) {
  if (on == _isOn) {
    return;
  }
  // State and check mark change first, so a listener that reads IsOn sees the new value.
  SetIsOnWithoutNotify(on);
  _onValueChanged.Invoke(on);
}

void UiToggle::SetIsOnWithoutNotify(bool on) {
  _isOn = on;
  ShowCheckmark();
}

void UiToggle::SetCheckmark(UiGraphic* graphic) {
  _checkmark = graphic;
  ShowCheckmark();
}

void UiToggle::ShowCheckmark() {
  if (UiGraphic* g = _checkmark.Get()) {
    g->SetEnabled(_isOn);
  }
}

void UiToggle::OnStart() { ShowCheckmark(); }

void UiToggle::Released(const PointerEvent& event, bool inside) {
  (void)event;
  if (inside) {
    SetIsOn(!_isOn);
  }
}

}  // namespace kx
