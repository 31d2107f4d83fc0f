/*
 * Registers with the game manager at start and afterwards reacts to its notifications by switching
 * groups of touch controls. Stopping and ending both hide the controls through the input
 * controller. Resuming works out the visible set afresh from whether the player is driving at that
 * moment, so nothing has to be remembered across a pause.
 */
#include "game/flow/MobileInputControllerGN.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Screen.h"
#include "game/flow/GameManager.h"
#include "game/flow/Shown.h"
#include "game/flow/Tags.h"
#include "game/input/MobileInputController.h"
#include "game/player/PlayerBehaviour.h"

namespace Korvex {

namespace {
constexpr int kPhoneWidth = 2560;
constexpr int kPhoneHeight = 1440;
}  // namespace

void MobileInputControllerGN::OnStart() {
  // The touch scheme is made for a phone's whole screen; on a desktop the window stays the
  // user's, so trying the touch controls there does not resize it or take the screen over.
  if (kx::Screen::IsPhone()) {
    kx::Screen::SetResolution(kPhoneWidth, kPhoneHeight, true);
  } else {
    kx::Log::Info(
        "MobileInputControllerGN: on a desktop the window keeps its size (2560 x 1440 full screen is for "
        "phones).");
  }
  kx::Ref<GameManager> gm = GetScene().FindComponentWithTag<GameManager>(Tags::GameManager);
  if (!gm) {
    kx::Log::Error("MobileInputControllerGN: has not found GameManager in the game.");
    return;
  }
  // Registration comes before the controller is looked up, and a failed lookup does not undo it.
  // Notifications can therefore arrive with _inputController unset, which is why the three
  // handlers test it first.
  gm->AddGameNotifier(kx::Ref<MobileInputControllerGN>(this));
  _inputController = GetScene().FindComponentWithTag<MobileInputController>(Tags::InputController);
  if (!_inputController) {
    kx::Log::Error("MobileInputControllerGN: no MobileInputController found in the game.");
  }
  // A missing player is not reported here; GameResumed then treats the player as being on foot.
  _playerBehaviour = GetScene().FindComponentWithTag<PlayerBehaviour>(Tags::Player);
}

void MobileInputControllerGN::GameStopped() {
  if (_inputController) {
    _inputController->InvisibleAllUI();
  }
}

void MobileInputControllerGN::GameResumed() {
  if (!_inputController) {
    return;
  }
  MobileInputController& input = *_inputController;
  SetAllShown(input.IndependentGameObjects(), true);
  // Both groups are set in either branch, since the player may have changed between foot and car
  // since the groups were last shown: when driving, the in-car group goes on and the on-foot group
  // goes off.
  if (_playerBehaviour && _playerBehaviour->IsDrivingCar()) {
    SetAllShown(input.PlayerInCarObjects(), true);
    SetAllShown(input.PlayerOutCarObjects(), false);
  } else {
    SetAllShown(input.PlayerInCarObjects(), false);
    SetAllShown(input.PlayerOutCarObjects(), true);
    input.ShowScopeButton();
  }
}

void MobileInputControllerGN::GameEnded() {
  if (_inputController) {
    _inputController->InvisibleAllUI();
  }
}

}  // namespace Korvex
