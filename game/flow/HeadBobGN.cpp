/*
 * Pauses the head bob found on its own object when the game stops or ends and releases it on
 * resume, once OnStart has registered it with the GameManager.
 */
#include "game/flow/HeadBobGN.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/flow/GameManager.h"
#include "game/flow/Tags.h"
#include "game/player/HeadBob.h"

namespace Korvex {

void HeadBobGN::OnStart() {
  kx::Ref<GameManager> gm = GetScene().FindComponentWithTag<GameManager>(Tags::GameManager);
  if (!gm) {
    kx::Log::Error("HeadBobGN: has not found GameManager in the game.");
    return;
  }
  gm->AddGameNotifier(kx::Ref<HeadBobGN>(this));
  _headBob = GetComponent<HeadBob>();
  if (!_headBob) {
    kx::Log::Error("HeadBobGN: no HeadBob found on " + Object().Name() + ".");
  }
}

void HeadBobGN::GameStopped() {
  if (_headBob) {
    _headBob->SetIsGamePaused(true);
  }
}

void HeadBobGN::GameResumed() {
  if (_headBob) {
    _headBob->SetIsGamePaused(false);
  }
}

void HeadBobGN::GameEnded() {
  if (_headBob) {
    // The end uses the same pause flag as a stop, so a later GameResumed would start the bobbing
    // again.
    _headBob->SetIsGamePaused(true);
  }
}

}  // namespace Korvex
