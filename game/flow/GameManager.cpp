/*
 * Runs the mission's pause, resume, end and scene changes, showing the matching panels and telling
 * the registered notifiers. StopGame saves the time scale and sets it to zero, and ResumeGame puts
 * the saved value back. Both do nothing when the player is missing or dead, or once
 * _isNewSceneDownloading is set. Notifiers join through AddGameNotifier and are called in the
 * order they were added.
 */
#include "game/flow/GameManager.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/TraceWriter.h"
#include "game/flow/Tags.h"
#include "game/input/InputController.h"
#include "game/player/PlayerBehaviour.h"

namespace Korvex {

void GameManager::OnStart() {
  if (!Object().CompareTag(Tags::GameManager)) {
    kx::Log::Error("GameManager: GameManager has to be tagged as GameManager.");
  }
  _playerBehaviour = GetScene().FindComponentWithTag<PlayerBehaviour>(Tags::Player);
  if (!_playerBehaviour) {
    kx::Log::Error("GameManager: No Player that has PlayerBehaviour script found in the game.");
    return;
  }
  _inputController = GetScene().FindComponentWithTag<InputController>(Tags::InputController);
  if (!_inputController) {
    kx::Log::Error("GameManager: No InputController that has InputController script found in the game.");
    return;
  }
  ShowPanel(_pauseObject, false);
  ShowPanel(_downloadObject, false);
  ShowPanel(_gameOverObject, false);
}

// The panels are scene content; one that is not set is simply not shown.
void GameManager::ShowPanel(const kx::Ref<kx::SceneObject>& panel, bool shown) {
  if (kx::SceneObject* o = panel.Get()) {
    o->SetActive(shown);
  }
}

void GameManager::AddGameNotifier(kx::Ref<IGameNotifier> obj) { _gameNotifiers.push_back(std::move(obj)); }

bool GameManager::PlayerAlive() const { return _playerBehaviour && _playerBehaviour->IsAlive(); }

void GameManager::StopGame() {
  if (_isNewSceneDownloading || !PlayerAlive()) {
    return;
  }
  // A pause over a freeze (the finish menu, a prompt) must not end the freeze on resume.
  if (!_isGameStopped) {
    // Saved on the first stop only: with a scale of 1, a second StopGame would otherwise store the
    // 0 set below, and resuming would leave the game frozen.
    _scaleBeforeStop = kx::Time::TimeScale();
  }
  kx::Time::SetTimeScale(0.0f);
  _isGameStopped = true;
  ShowPanel(_pauseObject, true);
  Broadcast(&IGameNotifier::GameStopped);
}

void GameManager::ResumeGame() {
  if (_isNewSceneDownloading || !PlayerAlive()) {
    return;
  }
  kx::Time::SetTimeScale(_scaleBeforeStop);
  _isGameStopped = false;
  ShowPanel(_pauseObject, false);
  Broadcast(&IGameNotifier::GameResumed);
}

void GameManager::EndGame() {
  // Unlike StopGame, this leaves the time scale alone and does not ask whether the player is
  // alive, so it also works after his death.
  _isGameEnded = true;
  ShowPanel(_gameOverObject, true);
  Broadcast(&IGameNotifier::GameEnded);
}

// The argument points to one of the interface's methods, so a single loop serves all three events.
// The size is read on every pass because erasing shortens the list. With entries A, B, C and B
// gone, C moves to index 1 and is called next.
void GameManager::Broadcast(void (IGameNotifier::*op)()) {
  size_t i = 0;
  while (i < _gameNotifiers.size()) {
    kx::Ref<IGameNotifier>& n = _gameNotifiers[i];
    if (!n) {
      // Its scene object is gone: drop this entry and call the one that moves up.
      _gameNotifiers.erase(_gameNotifiers.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    ((*n).*op)();
    ++i;
  }
}

void GameManager::ResumeByButton() {
  if (_inputController) {
    _inputController->StopResume();
  }
}

void GameManager::ReplayByButton() {
  // Undoes the zero that StopGame leaves behind when the replay is chosen from the pause.
  kx::Time::SetTimeScale(1.0f);
  // From here on StopGame and ResumeGame return at once, so neither can change the scale set above
  // or touch the pause panel.
  _isNewSceneDownloading = true;
  ShowPanel(_downloadObject, true);
  ShowPanel(_pauseObject, false);
  ShowPanel(_gameOverObject, false);
  kx::Scenes::Load(kx::Scenes::ActiveBuildIndex());
}

void GameManager::Restart() {
  kx::Scenes::Load(kx::Scenes::ActiveBuildIndex());
  kx::Time::SetTimeScale(1.0f);
  ShowPanel(_downloadObject, true);
  ShowPanel(_pauseObject, false);
  ShowPanel(_gameOverObject, false);
}

void GameManager::MenuDon() {
  kx::Scenes::Load("Menu");
  kx::Time::SetTimeScale(1.0f);
  ShowPanel(_downloadObject, true);
  ShowPanel(_pauseObject, false);
  ShowPanel(_gameOverObject, false);
}

void GameManager::GoHomeByButton() {
  _isNewSceneDownloading = true;
  kx::Time::SetTimeScale(1.0f);
  ShowPanel(_downloadObject, true);
  kx::Scenes::Load("Menu");
}

kx::Routine GameManager::LoadHomeScene() {
  // As a coroutine this gives control back during the wait; the load starts afterwards and its
  // handle is kept in ao.
  co_await kx::Wait{0.1f};
  ao = kx::Scenes::LoadAsync(0, false);
}

kx::Routine GameManager::LoadPlayScene() {
  co_await kx::Wait{0.1f};
  ao = kx::Scenes::LoadAsync(kx::Scenes::ActiveBuildIndex(), false);
}

void GameManager::OnTrace(kx::TraceWriter& t) const {
  // Reports whether the panel is switched on, not _isGameEnded; without a panel the field is
  // false.
  t.Field("gameOver", _gameOverObject && _gameOverObject->ActiveSelf());
}

}  // namespace Korvex
