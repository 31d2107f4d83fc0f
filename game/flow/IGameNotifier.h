#pragma once

namespace Korvex {

/// Told of pause, resume and the end of the game by the GameManager.
class IGameNotifier {
 public:
  virtual ~IGameNotifier() = default;
  virtual void GameResumed() = 0;
  virtual void GameStopped() = 0;
  virtual void GameEnded() = 0;
};

}  // namespace Korvex
