/*
 * Links the player to the game manager in both directions: pause and resume come in as
 * notifications and are passed on to the player and the listed interface, while the player's death
 * is polled on update and sent back as the end of the game. Start-up makes the links first and
 * then, if saved data is in use, swaps the scene's gun for the stored one.
 */
#include "game/flow/PlayerBehaviourGN.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/storage/StoredSettings.h"
#include "game/flow/GameManager.h"
#include "game/flow/Shown.h"
#include "game/flow/Tags.h"
#include "game/menu/StoredKeys.h"
#include "game/player/PlayerBehaviour.h"
#include "game/weapons/PlayerWeapon.h"

namespace Korvex {

void PlayerBehaviourGN::OnStart() {
  _gameManager = GetScene().FindComponentWithTag<GameManager>(Tags::GameManager);
  if (!_gameManager) {
    kx::Log::Error("PlayerBehaviourGN: has not found GameManager in the game.");
    // With the flag down, OnUpdate does nothing for the rest of this component's life.
    _isGameManagerFound = false;
    return;
  }
  _gameManager->AddGameNotifier(kx::Ref<PlayerBehaviourGN>(this));
  _playerBehaviour = GetScene().FindComponentWithTag<PlayerBehaviour>(Tags::Player);
  if (!_playerBehaviour) {
    kx::Log::Error("PlayerBehaviourGN: no PlayerBehaviour found in the game.");
    return;
  }
  if (!_useSavedData) {
    return;
  }
  // The default returned for an absent entry is the same value that means no gun was chosen, so
  // both cases keep the scene's gun.
  int index = kx::StoredSettings::GetInt(StoredKeys::kWeaponIndex, StoredKeys::kNoWeaponIndex);
  if (index == StoredKeys::kNoWeaponIndex) {
    return;
  }
  PlayerBehaviour& pb = *_playerBehaviour;
  auto& weapons = pb.WeaponSettings()._allWeapons;
  // The shop stores only indices of existing guns; anything else is a damaged store.
  kx::SceneObject* stored = index >= 0 && index < static_cast<int>(weapons.size())
                                ? weapons[static_cast<size_t>(index)].Get()
                                : nullptr;
  // With 5 guns, a stored 5 or -3 fails the range check and ends up here, as does a valid index
  // whose slot holds no object.
  if (!stored) {
    kx::Log::Error("PlayerBehaviourGN: the stored WeaponIndex " + std::to_string(index) +
                   " names no gun of the player; the scene's gun is kept.");
    return;
  }
  // The old gun is switched off before the stored one is switched on. If both are the same object
  // it ends up active; the other order would leave it hidden.
  if (kx::SceneObject* current = pb.WeaponSettings().CurrentWeapon()) {
    current->SetActive(false);
  }
  stored->SetActive(true);
  pb.SetCurrentWeaponBehaviour(stored->GetComponent<PlayerWeapon>());
  pb.WeaponSettings().SetCurrentWeapon(stored);
  pb.SetCurrentWeaponIndex(index);
  pb.UpdateBulletsCountText();
}

void PlayerBehaviourGN::OnUpdate() {
  // Death is polled, so the call repeats on each update for as long as the player stays dead.
  if (_isGameManagerFound && _playerBehaviour && _gameManager && !_playerBehaviour->IsAlive()) {
    _gameManager->EndGame();
  }
}

void PlayerBehaviourGN::GameStopped() { ApplyPause(true); }

void PlayerBehaviourGN::GameResumed() { ApplyPause(false); }

// The end of the game leaves the interface and the player's stopped flag as they were.
void PlayerBehaviourGN::GameEnded() {}

void PlayerBehaviourGN::ApplyPause(bool stopped) {
  SetAllShown(_disappearingUI, !stopped);
  if (_playerBehaviour) {
    _playerBehaviour->SetIsGameStopped(stopped);
  }
}

}  // namespace Korvex
