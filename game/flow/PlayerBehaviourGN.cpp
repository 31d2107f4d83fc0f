#include "game/flow/PlayerBehaviourGN.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/storage/StoredSettings.h"
#include "game/flow/GameManager.h"
#include "game/flow/Tags.h"
#include "game/player/PlayerBehaviour.h"
#include "game/weapons/PlayerWeapon.h"

namespace Korvex {

void PlayerBehaviourGN::OnStart() {
  kx::SceneObject* gm = GetScene().FindWithTag(Tags::GameManager);
  if (!gm) {
    kx::Log::Error("PlayerBehaviourGN: has not found GameManager in the game.");
    _isGameManagerFound = false;
    return;
  }
  _gameManager = gm->GetComponent<GameManager>();
  _gameManager->AddGameNotifier(kx::Ref<PlayerBehaviourGN>(this));
  kx::SceneObject* player = GetScene().FindWithTag(Tags::Player);
  if (player) {
    _playerBehaviour = player->GetComponent<PlayerBehaviour>();
  }
  if (!_useSavedData) {
    return;
  }
  int index = kx::StoredSettings::GetInt("WeaponIndex", -1);
  if (index == -1) {
    return;
  }
  PlayerBehaviour& pb = *_playerBehaviour;
  auto& weapons = pb.WeaponSettings()._allWeapons;
  // The shop stores only indices of existing guns; anything else is a damaged store.
  if (index < 0 || index >= static_cast<int>(weapons.size())) {
    kx::Log::Error("PlayerBehaviourGN: the stored WeaponIndex " + std::to_string(index) +
                   " names no gun of the player; the scene's gun is kept.");
    return;
  }
  if (kx::SceneObject* current = pb.WeaponSettings().CurrentWeapon()) {
    current->SetActive(false);
  }
  kx::SceneObject& stored = *weapons[static_cast<size_t>(index)];
  stored.SetActive(true);
  pb.SetCurrentWeaponBehaviour(stored.GetComponent<PlayerWeapon>());
  pb.WeaponSettings().SetCurrentWeapon(&stored);
  pb.SetCurrentWeaponIndex(index);
  pb.UpdateBulletsCountText();
}

void PlayerBehaviourGN::OnUpdate() {
  if (_isGameManagerFound && !_playerBehaviour->IsAlive()) {
    _gameManager->EndGame();
  }
}

void PlayerBehaviourGN::GameStopped() {
  for (auto& o : _disappearingUI) {
    o->SetActive(false);
  }
  _playerBehaviour->SetIsGameStopped(true);
}

void PlayerBehaviourGN::GameResumed() {
  for (auto& o : _disappearingUI) {
    o->SetActive(true);
  }
  _playerBehaviour->SetIsGameStopped(false);
}

void PlayerBehaviourGN::GameEnded() {}

}  // namespace Korvex
