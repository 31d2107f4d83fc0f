#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/flow/IGameNotifier.h"

namespace Korvex {

class GameManager;
class PlayerBehaviour;

/// Carries pause and resume to the player, ends the game when the player dies, and puts
/// the stored gun in the player's hands at start.
class PlayerBehaviourGN : public kx::Component, public IGameNotifier {
 public:
  bool _useSavedData = false;
  std::vector<kx::Ref<kx::SceneObject>> _disappearingUI;
  kx::Ref<PlayerBehaviour> _playerBehaviour;
  kx::Ref<GameManager> _gameManager;
  bool _isGameManagerFound = true;

  void OnStart() override;
  void OnUpdate() override;
  void GameResumed() override;
  void GameStopped() override;
  void GameEnded() override;

 private:
  // Hides (or shows again) the listed interface and tells the player the game stopped (or runs).
  void ApplyPause(bool stopped);
};

}  // namespace Korvex
