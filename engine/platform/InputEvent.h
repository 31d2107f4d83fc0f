#pragma once

#include <cstdint>

#include "engine/platform/Input.h"

namespace kx {

/// What a raw input event does.
enum class InputEventType : uint8_t { Key, Button, Mouse, Touch, PadAxis, PadButton };

/// What a finger does in a touch event.
enum class TouchAction : uint8_t { Down, Move, Up, Cancel };

/// One raw input event, the same from SDL, from a timeline and in a recording.
struct InputEvent {
  InputEventType type = InputEventType::Key;
  /// Key events: which key.
  KeyCode key = KeyCode::None;
  /// Mouse button 0 left, 1 right, 2 middle; pad events: the PadAxis or PadButton.
  int button = 0;
  /// Key or button (of the mouse or the pad) pressed (true) or released.
  bool down = false;
  /// Touch finger id and action.
  int finger = 0;
  TouchAction action = TouchAction::Down;
  /// Mouse: movement in pixels (y down); touch: position in pixels, origin top left; pad
  /// axis: its value in x (sticks -1..1, y down; triggers 0..1).
  float x = 0.0f;
  float y = 0.0f;

  /// Events of each kind (mouse movement y down, touch positions origin top left, pixels).
  static InputEvent KeyEvent(KeyCode key, bool down);
  static InputEvent ButtonEvent(int button, bool down);
  static InputEvent MouseEvent(float dx, float dy);
  static InputEvent TouchEvent(int finger, TouchAction action, float x, float y);
  static InputEvent PadAxisEvent(PadAxis axis, float value);
  static InputEvent PadButtonEvent(PadButton button, bool down);
  bool operator==(const InputEvent&) const = default;
};

/// An input event due at the start of a frame (Time::FrameCount()).
struct TimedInputEvent {
  int64_t frame = 0;
  InputEvent event;
  bool operator==(const TimedInputEvent&) const = default;
};

}  // namespace kx
