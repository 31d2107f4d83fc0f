/*
 * Turns the finger's place on a pad image into a walking direction and a run flag, and moves the
 * knob to match. OnStart measures the image and derives the zone limits; presses and drags then go
 * through Follow, and lifting the finger resets everything. Drags are ignored until a size has
 * been measured.
 */
#include "game/input/VirtualJoystick.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"

namespace Korvex {

void VirtualJoystick::OnStart() {
  if (!_imgBackground || !_imgBackground->RaycastTarget()) {
    kx::Log::Error("VirtualJoystick (ImgBackground): the pad image must be a ray-cast target.");
  }
  if (!_imgJoystick || !_imgJoystick->RaycastTarget()) {
    kx::Log::Error("VirtualJoystick (ImgJoystick): the knob image must be a ray-cast target.");
  }
  if (!_imgBackground || !_imgBackground->Rect()) {
    return;
  }
  const kx::Vec2 size = _imgBackground->Rect()->Size();
  _width = size.x;
  _height = size.y;
  _minWidth = 0.125f * _width;
  _minHeight = 0.125f * _height;
  // A 200 by 200 pad gets side limits of 25, a run width of 125 and a run height of 160.
  _minRunWidth = 0.5f * _width + _minWidth;
  _minRunHeight = 0.8f * _height;
}

void VirtualJoystick::OnDrag(const kx::PointerEvent& event) {
  kx::Vec2 local;
  if (!_imgBackground || !_imgBackground->Rect() ||
      !_imgBackground->Rect()->ScreenPointToLocalPoint(event.position, local) || _width <= 0.0f ||
      _height <= 0.0f) {
    return;
  }
  Follow(local);
}

void VirtualJoystick::Follow(const kx::Vec2& local) {
  // Moves the origin from the lower right corner to the centre: on a 200 by 200 pad, local (-100,
  // 100) becomes (0, 0).
  _x = local.x + 0.5f * _width;
  _y = local.y - 0.5f * _height;
  if (_y > _minRunHeight) {
    _isRun = true;
    // With a run width of 125, half is 62.5. An offset of 25 gives x 0.4 and y 1; an offset of 100
    // gives x 1 and y 0.4. Both branches meet at (1, 1), so the direction does not jump.
    const float half = 0.5f * _minRunWidth;
    if (std::fabs(_x) < half) {
      _x = _x / half;
      _y = 1.0f;
    } else {
      _y = std::max(0.0f, (_minRunWidth - std::fabs(_x)) / half);
      _x = GetNormalizedValue(_x);
    }
  } else {
    _isRun = false;
    const float ax = std::fabs(_x);
    const float ay = std::fabs(_y);
    if (ax > _minWidth && ay > _minHeight) {
      // The longer axis snaps to full and the other keeps its share: (80, 40) becomes (1, 0.5).
      if (ay <= ax) {
        _y = _y / ax;
        _x = GetNormalizedValue(_x);
      } else {
        _x = _x / ay;
        _y = GetNormalizedValue(_y);
      }
    } else if (ax > _minWidth && ay < _minHeight) {
      _y = 0.0f;
      _x = GetNormalizedValue(_x);
    } else {
      // Close to the vertical centre line the sideways part is dropped, so (10, 50) walks straight
      // ahead as (0, 1).
      _x = 0.0f;
      _y = GetNormalizedValue(_y);
    }
  }

  // The knob shows where the finger is; the outputs above are what the player gets.
  const float qx = _width > 0.0f ? local.x / _width : 0.0f;
  const float qy = _height > 0.0f ? local.y / _height : 0.0f;
  _inputVector = kx::Vec3(2.0f * qx + 1.0f, 0.0f, 2.0f * qy - 1.0f);
  // Limits the knob to a circle, so it moves at most 0.4 of the pad's size from its rest position
  // however far the finger goes.
  if (glm::length(_inputVector) > 1.0f) {
    _inputVector = glm::normalize(_inputVector);
  }
  if (_imgJoystick && _imgJoystick->Rect()) {
    _imgJoystick->Rect()->SetAnchoredPosition(
        kx::Vec2(_inputVector.x * 0.4f * _width, _inputVector.z * 0.4f * _height));
  }
}

void VirtualJoystick::OnPointerUp(const kx::PointerEvent&) {
  _inputVector = kx::Vec3(0.0f);
  if (_imgJoystick && _imgJoystick->Rect()) {
    _imgJoystick->Rect()->SetAnchoredPosition(kx::Vec2(0.0f));
  }
  _x = 0.0f;
  _y = 0.0f;
  _isRun = false;
}

}  // namespace Korvex
