#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/flow/IGameNotifier.h"

namespace Korvex {

class HeadBob;

/// Holds the scope view's head bob still while the game is paused or over.
class HeadBobGN : public kx::Component, public IGameNotifier {
 public:
  kx::Ref<HeadBob> _headBob;

  void OnStart() override;
  void GameResumed() override;
  void GameStopped() override;
  void GameEnded() override;
};

}  // namespace Korvex
