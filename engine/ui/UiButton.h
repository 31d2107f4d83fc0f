#pragma once

#include "engine/ui/UiEvent.h"
#include "engine/ui/UiSelectable.h"

namespace kx {

/// A pressable button. Click fires when a pointer that pressed it is released over it;
/// pointer down and up fire for every press and release while it is interactable.
class UiButton : public UiSelectable {
 public:
  /// A press released over the button.
  UiEvent<>& OnClick() { return _onClick; }
  /// A pointer went down on the button.
  UiEvent<>& OnPress() { return _onPointerDown; }
  /// A pointer that pressed the button was released, wherever it is.
  UiEvent<>& OnRelease() { return _onPointerUp; }

  /// Clicks as a pointer would (when interactable).
  void Click();

 protected:
  void Pressed(const PointerEvent& event) override;
  void Released(const PointerEvent& event, bool inside) override;

 private:
  UiEvent<> _onClick;
  UiEvent<> _onPointerDown;
  UiEvent<> _onPointerUp;
};

}  // namespace kx
