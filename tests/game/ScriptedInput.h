#pragma once

#include "game/input/InputController.h"

namespace Korvex::test {

/// An input model whose levels the test sets: nothing is read from devices.
class ScriptedInput : public InputController {
 public:
  void Initialize() override {}
  void UpdateVariables() override {}
  void StopResume() override {}
  void PlayerGetInCar() override {}
  void PlayerGetOutCar() override {}
  /// The driving levels: throttle and steering -1..1, the brake held or not.
  void SetDriving(float throttle, float steering, bool brake) {
    _verticalCarMovementVar = throttle;
    _horizontalCarMovementVar = steering;
    _isBrakePressed = brake;
  }
};

}  // namespace Korvex::test
