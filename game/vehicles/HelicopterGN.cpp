/*
 * Registers with the game manager as a notifier at start, so that a pause stops the rotor sound
 * and a resume plays it; without a manager it logs an error and stays unregistered.
 */
#include "game/vehicles/HelicopterGN.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/flow/GameManager.h"
#include "game/flow/Tags.h"

namespace Korvex {

void HelicopterGN::OnStart() {
  kx::Ref<GameManager> gameManager = GetScene().FindComponentWithTag<GameManager>(Tags::GameManager);
  if (!gameManager) {
    kx::Log::Error("HelicopterGN: has not found GameManager in the game.");
    return;
  }
  gameManager->AddGameNotifier(kx::Ref<HelicopterGN>(this));
  // Checked after registration, so a helicopter without a sound is still registered and its
  // callbacks do nothing.
  if (!_motorSound) {
    kx::Log::Error("HelicopterGN: no rotor sound is set on " + Object().Name() +
                   "; the pause has nothing to silence.");
  }
}

void HelicopterGN::GameStopped() {
  if (_motorSound) {
    _motorSound->Stop();
  }
}

void HelicopterGN::GameResumed() {
  if (_motorSound) {
    _motorSound->Play();
  }
}

void HelicopterGN::GameEnded() {}

}  // namespace Korvex
