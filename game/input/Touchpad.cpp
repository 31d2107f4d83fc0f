/*
 * Turns finger drags into camera turn amounts. A drag stores a scaled value for both axes and
 * marks them fresh; each getter hands its value out once and then gives 0 until the next drag.
 * Scope changes reach it through the player and swap the sensitivity that later drags use.
 */
#include "game/input/Touchpad.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/TraceWriter.h"
#include "engine/ui/UiGraphic.h"
#include "game/flow/Tags.h"
#include "game/menu/SaveLoad.h"
#include "game/player/PlayerBehaviour.h"

namespace Korvex {

namespace {
// Screen pixels of drag to turn units, before the sensitivity.
constexpr float kDragScale = 0.0061f;
}  // namespace

// Each axis has its own mark, so taking one leaves the other to be read. A second reader of the
// same axis gets 0.
float Touchpad::HorizontalValue() {
  if (!_freshHorizontal) {
    return 0.0f;
  }
  _freshHorizontal = false;
  _previousHorizontalValue = _horizontalValue;
  return _horizontalValue;
}

float Touchpad::VertivalValue() {
  if (!_freshVertical) {
    return 0.0f;
  }
  _freshVertical = false;
  _previousVerticalValue = _vertivalValue;
  return _vertivalValue;
}

void Touchpad::OnStart() {
  const kx::UiGraphic* graphic = Object().GetComponent<kx::UiGraphic>();
  if (!graphic || !graphic->RaycastTarget()) {
    kx::Log::Error("Touchpad: the touch area's graphic must be a ray-cast target.");
  }
  kx::Ref<PlayerBehaviour> player = GetScene().FindComponentWithTag<PlayerBehaviour>(Tags::Player);
  if (!player) {
    kx::Log::Error("Touchpad: No Player found in the scene.");
    return;
  }
  player->AddScopeNotifier(kx::Ref<Touchpad>(this));
  if (_saveData) {
    _sensitivity = SaveLoad::TouchpadSensitivity();
    _scopeSensitivity = SaveLoad::TouchpadAimingSensitivity();
  }
  // Has to follow the loading above, since drags use this factor and not _sensitivity itself.
  _currentSensitivity = _sensitivity;
}

void Touchpad::OnTrace(kx::TraceWriter& trace) const {
  trace.Field("sensitivity", _currentSensitivity);
  trace.Field("pressed", _isPressed);
}

void Touchpad::OnPointerDown(const kx::PointerEvent&) { _isPressed = true; }

void Touchpad::OnDrag(const kx::PointerEvent& event) {
  // A drag of 10 pixels at sensitivity 20 gives 20 * 10 * 0.0061 = 1.22; at the scope's 6 it gives
  // 0.366.
  _horizontalValue = _currentSensitivity * (event.delta.x * kDragScale);
  _vertivalValue = _currentSensitivity * (event.delta.y * kDragScale);
  _freshHorizontal = true;
  _freshVertical = true;
}

void Touchpad::OnPointerUp(const kx::PointerEvent&) {
  _isPressed = false;
  _horizontalValue = 0.0f;
  _vertivalValue = 0.0f;
  // Drops a drag that nobody has taken yet, so the camera stops with the finger.
  _freshHorizontal = false;
  _freshVertical = false;
}

}  // namespace Korvex
