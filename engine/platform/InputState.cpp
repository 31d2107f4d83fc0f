/*
 * Turns the raw events of a frame into state that can be polled: held keys and buttons, one-frame
 * edges, mouse movement, fingers, pad axes and smoothed key axes. BeginFrame clears what lasts one
 * frame, Apply folds in the events one by one, and Update then derives finger deltas and smoothed
 * axes, so the calls need that order. The mouse position is kept with origin top left and flipped
 * when read, while touch positions are flipped on arrival. With touch simulation on, the left
 * mouse button drives a finger through the same ApplyTouch path as real touches.
 */
#include "engine/platform/InputState.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace kx {

InputState::InputState() = default;

void InputState::BeginFrame() {
  _down.fill(false);
  _up.fill(false);
  _buttonDown.fill(false);
  _buttonUp.fill(false);
  _padDown.fill(false);
  _padUp.fill(false);
  _mouseDelta = Vec2(0.0f);

  // Closes the gaps in place: kept is at most i, so a write hits no finger still to be read.
  // Fingers that ended or were cancelled have been visible for their frame and drop out here.
  int kept = 0;
  for (int i = 0; i < _touchCount; ++i) {
    Finger f = _fingers[i];
    if (f.touch.phase == TouchPhase::Ended || f.touch.phase == TouchPhase::Canceled) {
      continue;
    }
    f.lastPosition = f.touch.position;
    f.touch.deltaPosition = Vec2(0.0f);
    if (f.endPending) {
      f.endPending = false;
      f.touch.phase = TouchPhase::Ended;
    } else {
      f.touch.phase = TouchPhase::Stationary;
    }
    _fingers[kept++] = f;
  }
  _touchCount = kept;
}

void InputState::Apply(const InputEvent& e, float screenHeight) {
  // Stored before the switch because MousePosition flips with it when the mouse acts as a finger.
  _screenHeight = screenHeight;
  switch (e.type) {
    case InputEventType::Key: {
      const int k = Index(e.key);
      if (e.key == KeyCode::None || k >= kKeyCount) {
        return;
      }
      _lastDevice = InputDevice::KeyboardMouse;
      // Edges need a change of the held state, so a repeated down sets no second one. Down and up
      // within one frame leave both edges set and the key not held.
      if (e.down && !_held[k]) {
        _held[k] = true;
        _down[k] = true;
      } else if (!e.down && _held[k]) {
        _held[k] = false;
        _up[k] = true;
      }
      return;
    }
    case InputEventType::Button: {
      if (!ValidButton(e.button)) {
        return;
      }
      const int b = e.button;
      _lastDevice = _simulateTouch && b == 0 ? InputDevice::Touch : InputDevice::KeyboardMouse;
      if (e.down == _buttonHeld[b]) {
        return;
      }
      _buttonHeld[b] = e.down;
      (e.down ? _buttonDown : _buttonUp)[b] = true;
      if (_simulateTouch && b == 0) {
        ApplyTouch(kMouseSource, e.down ? TouchAction::Down : TouchAction::Up, MousePosition());
      }
      return;
    }
    case InputEventType::Mouse:
      // Steps add up over the frame. The position is not clamped to the screen.
      _mouseTopLeft += Vec2(e.x, e.y);
      _mouseDelta += Vec2(e.x, e.y);
      if (_simulateTouch && _buttonHeld[0]) {
        _lastDevice = InputDevice::Touch;
        ApplyTouch(kMouseSource, TouchAction::Move, MousePosition());
      } else {
        _lastDevice = InputDevice::KeyboardMouse;
      }
      return;
    case InputEventType::Touch:
      // The mouse's source id is reserved.
      if (e.finger >= 0) {
        _lastDevice = InputDevice::Touch;
        // With a height of 720, a touch 100 pixels from the top lands at y 620.
        ApplyTouch(e.finger, e.action, Vec2(e.x, screenHeight - e.y));
      }
      return;
    case InputEventType::PadAxis: {
      if (e.button < 0 || e.button >= kPadAxisCount) {
        return;
      }
      // Relies on the triggers coming last in PadAxis: from LeftTrigger on the range is 0..1,
      // before it -1..1.
      const bool trigger = e.button >= static_cast<int>(PadAxis::LeftTrigger);
      const float v = std::clamp(e.x, trigger ? 0.0f : -1.0f, 1.0f);
      _padAxis[e.button] = v;
      if (std::fabs(v) >= kPadUseThreshold) {
        _lastDevice = InputDevice::Pad;
      }
      return;
    }
    case InputEventType::PadButton: {
      if (e.button < 0 || e.button >= kPadButtonCount) {
        return;
      }
      const int b = e.button;
      // A press switches the device even if the button is already held; a release does not.
      if (e.down) {
        _lastDevice = InputDevice::Pad;
      }
      if (e.down == _padHeld[b]) {
        return;
      }
      _padHeld[b] = e.down;
      (e.down ? _padDown : _padUp)[b] = true;
      return;
    }
  }
}

// Position has its origin bottom left. Move, Up and Cancel for a source without a live finger do
// nothing, so the rest of a touch that found no room is ignored as well.
void InputState::ApplyTouch(int source, TouchAction action, Vec2 position) {
  Finger* f = FindFinger(source);
  switch (action) {
    case TouchAction::Down: {
      if (f) {
        // A second down for a finger already on the screen is a move.
        ApplyTouch(source, TouchAction::Move, position);
        return;
      }
      // Fingers that ended this frame still take a slot until the next BeginFrame.
      if (_touchCount == kMaxTouches) {
        return;
      }
      Finger& n = _fingers[_touchCount];
      // The slot may still hold a finger that has left. _touchCount grows only at the end, so
      // FreeFingerId does not look at this slot.
      n = Finger{};
      n.touch.fingerId = FreeFingerId();
      n.touch.position = position;
      n.touch.phase = TouchPhase::Began;
      n.lastPosition = position;
      n.source = source;
      ++_touchCount;
      return;
    }
    case TouchAction::Move:
      if (f) {
        f->touch.position = position;
        // A move in the frame of the down keeps Began, or the start of the touch would go unseen.
        if (f->touch.phase != TouchPhase::Began) {
          f->touch.phase = TouchPhase::Moved;
        }
      }
      return;
    case TouchAction::Up:
    case TouchAction::Cancel:
      if (f) {
        f->touch.position = position;
        if (f->touch.phase == TouchPhase::Began) {
          // Keep the Began frame; the end shows next frame.
          f->endPending = true;
        } else {
          f->touch.phase = action == TouchAction::Up ? TouchPhase::Ended : TouchPhase::Canceled;
        }
      }
      return;
  }
}

// A finger that ended, or whose end is pending, no longer answers to its source. A new down with
// the same id in that frame therefore opens a second entry instead of moving the old one.
InputState::Finger* InputState::FindFinger(int source) {
  for (int i = 0; i < _touchCount; ++i) {
    Finger& f = _fingers[i];
    const bool live =
        f.touch.phase != TouchPhase::Ended && f.touch.phase != TouchPhase::Canceled && !f.endPending;
    if (live && f.source == source) {
      return &f;
    }
  }
  return nullptr;
}

// Gives the smallest id not in the list: with 0 and 2 taken, 1. Ended fingers keep theirs until
// BeginFrame removes them.
int InputState::FreeFingerId() const {
  for (int id = 0;; ++id) {
    bool used = false;
    for (int i = 0; i < _touchCount && !used; ++i) {
      used = _fingers[i].touch.fingerId == id;
    }
    if (!used) {
      return id;
    }
  }
}

void InputState::Update(float dt) {
  for (int i = 0; i < _touchCount; ++i) {
    // lastPosition dates from BeginFrame, or from the down for a new finger, so this covers all
    // moves of the frame.
    _fingers[i].touch.deltaPosition = _fingers[i].touch.position - _fingers[i].lastPosition;
  }
  _horizontal = SmoothAxis(_horizontal, AxisRaw(InputAxis::Horizontal), dt);
  _vertical = SmoothAxis(_vertical, AxisRaw(InputAxis::Vertical), dt);
}

// For example, with dt 0.1 the step is 0.3: going from 0.5 toward -1, the value first snaps to 0
// and ends at -0.3.
float InputState::SmoothAxis(float value, float target, float dt) {
  if (target == 0.0f) {
    return MoveTowards(value, 0.0f, kAxisGravity * dt);
  }
  // Reversing snaps through zero so a change of direction answers at once.
  if (value != 0.0f && (value > 0.0f) != (target > 0.0f)) {
    value = 0.0f;
  }
  return MoveTowards(value, target, kAxisSensitivity * dt);
}

// Either key of a pair is enough, and holding both directions gives 0.
float InputState::KeyTarget(KeyCode negA, KeyCode negB, KeyCode posA, KeyCode posB) const {
  const float pos = (Key(posA) || Key(posB)) ? 1.0f : 0.0f;
  const float neg = (Key(negA) || Key(negB)) ? 1.0f : 0.0f;
  return pos - neg;
}

Vec2 InputState::PadStick(bool left) const {
  const PadAxis x = left ? PadAxis::LeftX : PadAxis::RightX;
  const PadAxis y = left ? PadAxis::LeftY : PadAxis::RightY;
  return {PadAxisValue(x), -PadAxisValue(y)};
}

Vec2 InputState::MousePosition() const { return {_mouseTopLeft.x, _screenHeight - _mouseTopLeft.y}; }

float InputState::Axis(InputAxis axis) const {
  switch (axis) {
    case InputAxis::Horizontal:
      return _horizontal;
    case InputAxis::Vertical:
      return _vertical;
    // Mouse axes are not smoothed.
    default:
      return AxisRaw(axis);
  }
}

float InputState::AxisRaw(InputAxis axis) const {
  switch (axis) {
    case InputAxis::Horizontal:
      return KeyTarget(_axisKeys[0], KeyCode::Left, _axisKeys[1], KeyCode::Right);
    case InputAxis::Vertical:
      return KeyTarget(_axisKeys[2], KeyCode::Down, _axisKeys[3], KeyCode::Up);
    case InputAxis::MouseX:
      return _mouseDelta.x * kMouseAxisScale;
    case InputAxis::MouseY:
      // Raw movement is y down, the axis y up: 10 pixels down give -1.
      return -_mouseDelta.y * kMouseAxisScale;
    case InputAxis::None:
      break;
  }
  return 0.0f;
}

void InputState::SetAxisKeys(InputAxis axis, KeyCode negative, KeyCode positive) {
  if (axis != InputAxis::Horizontal && axis != InputAxis::Vertical) {
    return;
  }
  const int at = axis == InputAxis::Horizontal ? 0 : 2;
  _axisKeys[at] = negative;
  _axisKeys[at + 1] = positive;
}

// The index of a finger can change between frames as BeginFrame closes gaps; its fingerId stays
// the same while it is listed.
const Touch& InputState::GetTouch(int i) const {
  assert(i >= 0 && i < _touchCount && "GetTouch: index out of range; check TouchCount()");
  return _fingers[i].touch;
}

}  // namespace kx
