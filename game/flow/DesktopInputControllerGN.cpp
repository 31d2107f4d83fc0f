#include "game/flow/DesktopInputControllerGN.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Cursor.h"
#include "game/flow/GameManager.h"
#include "game/flow/Tags.h"
#include "game/input/DesktopInputController.h"

namespace Korvex {

void DesktopInputControllerGN::OnStart() {
  kx::SceneObject* gm = GetScene().FindWithTag(Tags::GameManager);
  if (!gm) {
    kx::Log::Error("DesktopInputControllerGN: has not found GameManager in the game.");
    return;
  }
  gm->GetComponent<GameManager>()->AddGameNotifier(kx::Ref<DesktopInputControllerGN>(this));
  if (kx::SceneObject* input = GetScene().FindWithTag(Tags::InputController)) {
    _inputController = input->GetComponent<DesktopInputController>();
  }
}

void DesktopInputControllerGN::GameStopped() { _inputController->SetCanUpdateVariables(false); }

void DesktopInputControllerGN::GameResumed() { _inputController->SetCanUpdateVariables(true); }

void DesktopInputControllerGN::GameEnded() {
  kx::Cursor::SetLockState(kx::CursorLockMode::None);
  kx::Cursor::SetVisible(true);
  _inputController->DisappearAvailableCarUI();
  _inputController->SetCanUpdateVariables(false);
}

}  // namespace Korvex
