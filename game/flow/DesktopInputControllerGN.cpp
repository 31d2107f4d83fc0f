/*
 * Turns the desktop controller's variable updates off when the game stops or ends and on again
 * when it resumes, driven by the GameManager's broadcasts that OnStart signs up for.
 */
#include "game/flow/DesktopInputControllerGN.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Cursor.h"
#include "game/flow/GameManager.h"
#include "game/flow/Tags.h"
#include "game/input/DesktopInputController.h"

namespace Korvex {

void DesktopInputControllerGN::OnStart() {
  kx::Ref<GameManager> gm = GetScene().FindComponentWithTag<GameManager>(Tags::GameManager);
  if (!gm) {
    kx::Log::Error("DesktopInputControllerGN: has not found GameManager in the game.");
    return;
  }
  // Registration comes before the controller is looked up, so the handlers can be called without
  // one; that is why each of them checks the reference.
  gm->AddGameNotifier(kx::Ref<DesktopInputControllerGN>(this));
  _inputController = GetScene().FindComponentWithTag<DesktopInputController>(Tags::InputController);
  if (!_inputController) {
    kx::Log::Error("DesktopInputControllerGN: no DesktopInputController found in the game.");
  }
}

void DesktopInputControllerGN::GameStopped() {
  if (_inputController) {
    _inputController->SetCanUpdateVariables(false);
  }
}

void DesktopInputControllerGN::GameResumed() {
  if (_inputController) {
    _inputController->SetCanUpdateVariables(true);
  }
}

void DesktopInputControllerGN::GameEnded() {
  // The cursor is released outside the check below, so it becomes free and visible even if no
  // controller was found.
  kx::Cursor::SetLockState(kx::CursorLockMode::None);
  kx::Cursor::SetVisible(true);
  if (_inputController) {
    _inputController->DisappearAvailableCarUI();
    _inputController->SetCanUpdateVariables(false);
  }
}

}  // namespace Korvex
