#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/flow/IGameNotifier.h"

namespace Korvex {

class MobileInputController;
class PlayerBehaviour;

/// Hides the touch controls while the game is stopped or ended, and brings back the set
/// that fits (on foot or driving) when it resumes.
class MobileInputControllerGN : public kx::Component, public IGameNotifier {
 public:
  kx::Ref<MobileInputController> _inputController;
  kx::Ref<PlayerBehaviour> _playerBehaviour;

  void OnStart() override;
  void GameResumed() override;
  void GameStopped() override;
  void GameEnded() override;
};

}  // namespace Korvex
