#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/flow/IGameNotifier.h"

namespace Korvex {

class InputController;
class PlayerBehaviour;

/// The state of the running mission (running, stopped, ended), its three panels, scene
/// changes, and the pause/resume/end broadcast to every registered IGameNotifier.
class GameManager : public kx::Component {
 public:
  kx::Ref<kx::SceneObject> _pauseObject;
  kx::Ref<kx::SceneObject> _gameOverObject;
  kx::Ref<kx::SceneObject> _downloadObject;
  bool _isGameStopped = false;
  // The time scale the pause found, which resuming brings back.
  float _scaleBeforeStop = 1.0f;
  bool _isGameEnded = false;
  bool _isNewSceneDownloading = false;
  std::vector<kx::Ref<IGameNotifier>> _gameNotifiers;
  kx::Ref<PlayerBehaviour> _playerBehaviour;
  kx::Ref<InputController> _inputController;
  std::shared_ptr<kx::AsyncSceneLoad> ao;

  bool IsGameStopped() const { return _isGameStopped; }
  void SetIsGameStopped(bool value) { _isGameStopped = value; }
  bool IsGameEnded() const { return _isGameEnded; }

  void OnStart() override;
  void OnTrace(kx::TraceWriter& trace) const override;

  /// Appends a notifier; no duplicate check.
  void AddGameNotifier(kx::Ref<IGameNotifier> obj);
  void StopGame();
  void ResumeGame();
  void EndGame();

  void ResumeByButton();
  void ReplayByButton();
  void Restart();
  void MenuDon();
  void GoHomeByButton();

  kx::Routine LoadHomeScene();
  kx::Routine LoadPlayScene();

 private:
  static void ShowPanel(const kx::Ref<kx::SceneObject>& panel, bool shown);
  bool PlayerAlive() const;
  void Broadcast(void (IGameNotifier::*op)());
};

}  // namespace Korvex
