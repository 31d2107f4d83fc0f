#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/UiEvent.h"
#include "engine/ui/UiSelectable.h"

namespace kx {

class UiGraphic;

/// An on/off switch; a click flips it. Its check mark graphic is shown only while on.
class UiToggle : public UiSelectable {
 public:
  /// On or off.
  bool IsOn() const { return _isOn; }
  /// Sets the state; listeners hear of a change.
  void SetIsOn(bool on);
  /// Sets the state without telling the listeners.
  void SetIsOnWithoutNotify(bool on);
  /// The graphic shown while on.
  UiGraphic* Checkmark() const { return _checkmark.Get(); }
  void SetCheckmark(UiGraphic* graphic);
  /// Called with the new state after a change.
  UiEvent<bool>& OnValueChanged() { return _onValueChanged; }

  void OnStart() override;

 protected:
  void Released(const PointerEvent& event, bool inside) override;

 private:
  void ShowCheckmark();

  Ref<UiGraphic> _checkmark;
  UiEvent<bool> _onValueChanged;
  bool _isOn = false;
};

}  // namespace kx
