#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

/// What every soldier-trigger script does: before the first frame it calls its soldiers
/// in, then checks every 3 seconds of game time whether the mission is done. The check
/// pauses with the game.
class SoldierTrigger : public kx::Component {
 public:
  /// Seconds of game time between two checks.
  static constexpr float kCheckInterval = 3.0f;

  void OnStart() override;
  /// One check now, then a fresh routine after the interval.
  kx::Routine Repeat();

 protected:
  virtual void ActivateSoldiers() = 0;
  /// One check; does the finish actions when the condition holds.
  virtual void Pass() = 0;
};
