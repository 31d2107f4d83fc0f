#include "game/player/PlayerAim.h"

#include "engine/core/Scene.h"
#include "engine/ui/UiImage.h"
#include "game/flow/Tags.h"
#include "game/input/InputController.h"
#include "game/player/PlayerBehaviour.h"
#include "game/weapons/PlayerWeapon.h"

namespace Korvex {

void PlayerAim::OnStart() {
  if (kx::SceneObject* player = GetScene().FindWithTag(Tags::Player)) {
    _playerBehaviour = player->GetComponent<PlayerBehaviour>();
  }
  if (kx::SceneObject* input = GetScene().FindWithTag(Tags::InputController)) {
    _inputController = input->GetComponent<InputController>();
  }
}

void PlayerAim::OnUpdate() {
  PlayerBehaviour& player = *_playerBehaviour;
  if (!player.IsAlive()) {
    return;
  }
  PlayerWeapon* gun = player.CurrentWeaponBehaviour();
  const bool hide = (!_showAimWhileRunning && player.IsRunning()) || player.IsThrowingGrenade() ||
                    player.IsDrivingCar() || (player.IsScoping() && gun && gun->ScopeSettings().HideAim());
  if (hide) {
    _peacefulAim->Object().SetActive(false);
    _enemyAim->Object().SetActive(false);
  } else if (_inputController->HitObjectTag().find(Tags::Enemy) != std::string::npos) {
    _enemyAim->Object().SetActive(true);
    _peacefulAim->Object().SetActive(false);
  } else {
    _enemyAim->Object().SetActive(false);
    _peacefulAim->Object().SetActive(true);
  }
}

}  // namespace Korvex
