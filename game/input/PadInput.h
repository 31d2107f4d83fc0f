#pragma once

#include <algorithm>

#include "engine/math/Math.h"

namespace Korvex {

/// What the pad asks for in one frame, beside the keys and the mouse.
struct PadRequests {
  /// Walking and steering, -1..1, y forward; shaped by the movement dead zone.
  kx::Vec2 move{0.0f};
  /// The camera, -1..1, y up; shaped by the look dead zone and curve.
  kx::Vec2 look{0.0f};
  /// Right trigger minus left trigger: throttle and reverse in a car, -1..1.
  float triggers = 0.0f;
  bool fire = false;
  bool scopeDown = false;
  bool scopeUp = false;
  bool run = false;
  bool jump = false;
  bool crouch = false;
  bool reload = false;
  bool grenadeDown = false;
  bool grenadeUp = false;
  /// +1 next gun, -1 previous gun, 0 none.
  int gunStep = 0;
  bool use = false;
  bool brakeDown = false;
  bool brakeUp = false;
  bool shoulderSwap = false;
};

/// Reads the active game pad into requests: sticks through a radial dead zone and a response
/// curve, triggers as held buttons with edges. A, B, X, Y jump, crouch (brake in a car),
/// reload, grenade; shoulders and d-pad left/right change guns; d-pad up uses; left stick
/// in runs; right stick in swaps the shoulder. Start (pause) is read by the caller, which
/// watches it even while polling is off.
class PadInput {
 public:
  /// Look stick: below this far from the centre it reads 0.
  static constexpr float kLookDeadZone = 0.15f;
  /// Look stick: the rest of the travel is raised to this power, for fine aim near the centre.
  static constexpr float kLookExponent = 2.0f;
  /// Movement stick: dead zone; the travel past it is linear.
  static constexpr float kMoveDeadZone = 0.2f;
  /// A trigger pulled this far counts as pressed.
  static constexpr float kTriggerPressed = 0.5f;

  /// A stick through a radial dead zone: 0 inside it, then the travel beyond it rescaled
  /// to 0..1 and raised to exponent, in the stick's direction; never longer than 1.
  static kx::Vec2 Shape(kx::Vec2 stick, float deadZone, float exponent);
  /// The gun a shoulder press asks for: step (+1 or -1) from the one in hand, wrapping round
  /// count guns; a hand holding none counts as the first.
  static int StepGun(int current, int step, int count) {
    return ((std::max(current, 0) + step) % count + count) % count;
  }

  /// The requests of this frame. Trigger edges compare with the last call, so a trigger let
  /// go while polling was off still ends the scope when it resumes.
  PadRequests Read();

 private:
  bool _scopeHeld = false;
};

}  // namespace Korvex
