/*
 * Chooses which of two crosshair images is active, from the player's state and the hit tag the
 * input controller reports. OnStart finds both sources by tag, OnUpdate polls them and works out
 * two flags, and Show applies each flag to its image. Nothing is remembered between frames, so a
 * change of state shows at the next update.
 */
#include "game/player/PlayerAim.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/UiImage.h"
#include "game/flow/Tags.h"
#include "game/input/InputController.h"
#include "game/player/PlayerBehaviour.h"
#include "game/weapons/PlayerWeapon.h"

namespace Korvex {

void PlayerAim::OnStart() {
  _playerBehaviour = GetScene().FindComponentWithTag<PlayerBehaviour>(Tags::Player);
  if (!_playerBehaviour) {
    kx::Log::Error("PlayerAim: no PlayerBehaviour found in the game.");
  }
  _inputController = GetScene().FindComponentWithTag<InputController>(Tags::InputController);
  if (!_inputController) {
    kx::Log::Error("PlayerAim: no InputController found in the game.");
  }
}

void PlayerAim::OnUpdate() {
  // Without its partners (reported at start) the crosshairs stay as they are.
  const PlayerBehaviour* player = _playerBehaviour.Get();
  const InputController* input = _inputController.Get();
  if (!player || !input || !player->IsAlive()) {
    return;
  }
  const PlayerWeapon* gun = player->CurrentWeaponBehaviour();
  const bool hide = (!_showAimWhileRunning && player->IsRunning()) || player->IsThrowingGrenade() ||
                    player->IsDrivingCar() || (player->IsScoping() && gun && gun->ScopeSettings().HideAim());
  // The tag only has to contain the enemy tag. Hiding wins over it, so a hidden frame switches
  // both images off and a visible one switches on exactly one.
  const bool overEnemy = !hide && input->HitObjectTag().find(Tags::Enemy) != std::string::npos;
  Show(_enemyAim, overEnemy);
  Show(_peacefulAim, !hide && !overEnemy);
}

void PlayerAim::Show(const kx::Ref<kx::UiImage>& image, bool shown) {
  if (kx::UiImage* i = image.Get()) {
    i->Object().SetActive(shown);
  }
}

}  // namespace Korvex
