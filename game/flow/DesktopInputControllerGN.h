#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/flow/IGameNotifier.h"

namespace Korvex {

class DesktopInputController;

/// Switches desktop polling off while the game is stopped or ended.
class DesktopInputControllerGN : public kx::Component, public IGameNotifier {
 public:
  kx::Ref<DesktopInputController> _inputController;

  void OnStart() override;
  void GameResumed() override;
  void GameStopped() override;
  void GameEnded() override;
};

}  // namespace Korvex
