/*
 * Turns the pad's sticks, triggers and buttons into one frame's requests. The platform supplies
 * button edges, but the left trigger's edges come from comparing with the state kept by the
 * previous call, so a second call in the same frame would miss them.
 */
#include "game/input/PadInput.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Input.h"

namespace Korvex {

kx::Vec2 PadInput::Shape(kx::Vec2 stick, float deadZone, float exponent) {
  const float length = std::sqrt(stick.x * stick.x + stick.y * stick.y);
  // This also keeps a centred stick, whose length is 0, away from the division below.
  if (length <= deadZone) {
    return kx::Vec2(0.0f);
  }
  // Radial, so a diagonal is not cut into a cross as two separate axis zones would.
  const float travel = (std::min(length, 1.0f) - deadZone) / (1.0f - deadZone);
  // A look stick at 0.575 has travelled (0.575 - 0.15) / 0.85 = 0.5, which the square turns into
  // 0.25.
  return stick / length * std::pow(travel, exponent);
}

PadRequests PadInput::Read() {
  using kx::Input;
  using B = kx::PadButton;
  PadRequests r;
  r.move = Shape(Input::GetPadStick(true), kMoveDeadZone, 1.0f);
  r.look = Shape(Input::GetPadStick(false), kLookDeadZone, kLookExponent);
  const float fire = Input::GetPadAxis(kx::PadAxis::RightTrigger);
  const float scope = Input::GetPadAxis(kx::PadAxis::LeftTrigger);
  r.triggers = fire - scope;
  r.fire = fire >= kTriggerPressed;
  const bool scopeHeld = scope >= kTriggerPressed;
  r.scopeDown = scopeHeld && !_scopeHeld;
  r.scopeUp = !scopeHeld && _scopeHeld;
  _scopeHeld = scopeHeld;
  r.run = Input::GetPadButton(B::LeftStick);
  r.jump = Input::GetPadButtonDown(B::A);
  r.crouch = Input::GetPadButtonDown(B::B);
  // One button serves both requests; the caller chooses by whether the player is driving.
  r.brakeDown = r.crouch;
  r.brakeUp = Input::GetPadButtonUp(B::B);
  r.reload = Input::GetPadButtonDown(B::X);
  r.grenadeDown = Input::GetPadButtonDown(B::Y);
  r.grenadeUp = Input::GetPadButtonUp(B::Y);
  const bool next = Input::GetPadButtonDown(B::RightShoulder) || Input::GetPadButtonDown(B::DpadRight);
  const bool previous = Input::GetPadButtonDown(B::LeftShoulder) || Input::GetPadButtonDown(B::DpadLeft);
  // Next and previous pressed in the same frame cancel out.
  r.gunStep = next == previous ? 0 : next ? 1 : -1;
  r.use = Input::GetPadButtonDown(B::DpadUp);
  r.shoulderSwap = Input::GetPadButtonDown(B::RightStick);
  return r;
}

}  // namespace Korvex
