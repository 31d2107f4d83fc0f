/*
 * Builds input events, one factory per kind. Each starts from a default InputEvent and sets only
 * the fields its kind uses; the rest keep their defaults, which matters because operator==
 * compares every field.
 */
#include "engine/platform/InputEvent.h"

namespace kx {

InputEvent InputEvent::KeyEvent(KeyCode key, bool down) {
  InputEvent e;
  e.type = InputEventType::Key;
  e.key = key;
  e.down = down;
  return e;
}

InputEvent InputEvent::ButtonEvent(int button, bool down) {
  InputEvent e;
  e.type = InputEventType::Button;
  e.button = button;
  e.down = down;
  return e;
}

InputEvent InputEvent::MouseEvent(float dx, float dy) {
  InputEvent e;
  e.type = InputEventType::Mouse;
  e.x = dx;
  e.y = dy;
  return e;
}

InputEvent InputEvent::TouchEvent(int finger, TouchAction action, float x, float y) {
  InputEvent e;
  e.type = InputEventType::Touch;
  e.finger = finger;
  e.action = action;
  e.x = x;
  e.y = y;
  return e;
}

InputEvent InputEvent::PadAxisEvent(PadAxis axis, float value) {
  InputEvent e;
  e.type = InputEventType::PadAxis;
  // Pad events reuse button for the axis number and x for its value; InputState::Apply and
  // InputTimeline::FormatLine read them from there.
  e.button = static_cast<int>(axis);
  e.x = value;
  return e;
}

InputEvent InputEvent::PadButtonEvent(PadButton button, bool down) {
  InputEvent e;
  e.type = InputEventType::PadButton;
  e.button = static_cast<int>(button);
  e.down = down;
  return e;
}

}  // namespace kx
