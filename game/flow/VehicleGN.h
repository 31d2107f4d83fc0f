#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/flow/IGameNotifier.h"

namespace Korvex {

class Vehicle;
class WheelDrive;

/// Silences a car's engine during a pause and freezes its wheels at the end of the game.
class VehicleGN : public kx::Component, public IGameNotifier {
 public:
  kx::Ref<WheelDrive> _wheelDrive;
  kx::Ref<Vehicle> _vehicle;

  void OnStart() override;
  void GameResumed() override;
  void GameStopped() override;
  void GameEnded() override;

 private:
  void StopEngineSound();
};

}  // namespace Korvex
