/*
 * Fills the input state shared with the base controller from touch controls and from a game pad.
 * Each update runs the base step, samples the touchpads and joystick, lets the pad overwrite them
 * when it was the last device used, and finally lets auto-fire decide the fire flag. On-screen
 * buttons set the same state through the handlers, and the pad calls some of those handlers too,
 * so grenades and pausing work alike from both. Initialize looks up the player that scoping,
 * driving and gun changes depend on.
 */
#include "game/input/MobileInputController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/TraceWriter.h"
#include "engine/platform/Input.h"
#include "engine/ui/UiText.h"
#include "game/flow/GameManager.h"
#include "game/flow/Shown.h"
#include "game/flow/Tags.h"
#include "game/input/Touchpad.h"
#include "game/input/VirtualJoystick.h"
#include "game/menu/SaveLoad.h"
#include "game/player/PlayerBehaviour.h"
#include "game/weapons/PlayerWeapon.h"

namespace Korvex {

namespace {
constexpr float kGrenadeIndicatorSeconds = 3.0f;

// A count as the label shows it: whole numbers without a decimal point.
std::string CountText(float value) {
  // The size limit keeps the cast within the range of long long; 2.0 becomes "2".
  if (value == std::floor(value) && std::fabs(value) < 1e9f) {
    return std::to_string(static_cast<long long>(value));
  }
  // std::to_string writes six decimals, so 2.5 arrives as "2.500000" and loses its trailing zeros
  // to read "2.5".
  std::string s = std::to_string(value);
  s.erase(s.find_last_not_of('0') + 1);
  return s;
}
}  // namespace

// The on-foot set is shown before the player is looked up, so a scene without a player still has
// its driving controls hidden.
void MobileInputController::Initialize() {
  SetAllShown(_playerOutCarObjects, true);
  DisappearAvailableCarUI();
  SetAllShown(_playerInCarObjects, false);
  if (_saveData) {
    _isAutoShoot = SaveLoad::IsAutoShoot();
  }
  _playerBehaviour = GetScene().FindComponentWithTag<PlayerBehaviour>(Tags::Player);
  if (!_playerBehaviour) {
    kx::Log::Error("MobileInputController: No Player with PlayerBehaviour script was found.");
    return;
  }
  const PlayerWeapon* weapon = _playerBehaviour->CurrentWeaponBehaviour();
  // An empty hand counts as having no scope. The result is kept because PlayerGetOutCar applies it
  // again later.
  _isScopeAvailable = weapon && weapon->ScopeSettings().IsScopeAvailable();
  ShowScopeButton();
  WeaponIndex = _playerBehaviour->CurrentWeaponIndex();
}

void MobileInputController::UpdateVariables() {
  InputController::UpdateVariables();
  // The first pressed pad supplies the turn and ends the loop. Pads that are not pressed write
  // zero, so lifting the last finger stops the camera.
  for (const auto& pad : _touchpads) {
    if (!pad) {
      continue;
    }
    if (!pad->IsPressed()) {
      _verticalRotationVar = 0.0f;
      _horizontalRotationVar = 0.0f;
      continue;
    }
    // Each value is read once: a resting finger turns nothing.
    _verticalRotationVar = _invertTouchY ? -pad->VertivalValue() : pad->VertivalValue();
    _horizontalRotationVar = pad->HorizontalValue();
    break;
  }
  if (_joystick) {
    _horizontalMovementVar = _joystick->HorizontalValue();
    _verticalMovementVar = _joystick->VerticalValue();
    _isRun = _joystick->IsRun();
  }
  // Runs after the touch controls are sampled, because a pad in use replaces their values.
  ApplyPad();
  // Comes last, so with auto-fire on the aim alone decides, whatever the fire button or the
  // trigger said. The match is on part of the tag: any tag that contains "Enemy" fires.
  if (_isAutoShoot) {
    _isFirePressed = _hitObjectTag.find("Enemy") != std::string::npos;
  }
}

void MobileInputController::ApplyPad() {
  // Read every frame, so that trigger edges stay in step while the touch screen is in use.
  const PadRequests pad = _pad.Read();
  // Leaving here keeps the values the touch controls have just set.
  if (kx::Input::LastDevice() != kx::InputDevice::Pad) {
    return;
  }
  PlayerBehaviour* player = _playerBehaviour.Get();
  const bool driving = player && player->IsDrivingCar();
  const bool scoping = player && player->IsScoping();
  _horizontalMovementVar = pad.move.x;
  _verticalMovementVar = pad.move.y;
  _horizontalCarMovementVar = pad.move.x;
  // Stick and triggers add up, so either can drive: 0.7 on the stick with 0.6 on the triggers
  // makes 1.3, held to 1.
  _verticalCarMovementVar = kx::Clamp(pad.move.y + pad.triggers, -1.0f, 1.0f);
  // The stick gives a speed, so it is scaled by the frame time: at 240 degrees a second, full
  // deflection turns 4 degrees in a sixtieth of a second.
  const float turn = _padLookSpeed * _padSensitivity * kx::Time::DeltaTime();
  _horizontalRotationVar = pad.look.x * turn;
  _verticalRotationVar = pad.look.y * (_invertPadY ? -turn : turn);
  _isFirePressed = pad.fire;
  _isRun = pad.run;
  // The same flag asks both to enter and to leave the scope. Checking the player's state makes
  // holding the trigger hold the scope, and a release after the scope has already closed does not
  // open it again.
  if (pad.scopeDown && !driving && !scoping) {
    _isScopePressed = true;
  } else if (pad.scopeUp && scoping) {
    _isScopePressed = true;
  }
  if (pad.gunStep != 0 && player) {
    const int count = static_cast<int>(player->WeaponSettings().AllWeapons().size());
    if (count > 0) {
      _isChangeWeaponPressed = true;
      // Steps from the gun the player holds rather than from the last requested index. With five
      // guns, one step back from gun 0 gives 4.
      WeaponIndex = PadInput::StepGun(player->CurrentWeaponIndex(), pad.gunStep, count);
    }
  }
  if (!driving) {
    // Combining with the old value keeps a press that an on-screen button has already requested.
    _isJumpPressed = _isJumpPressed || pad.jump;
    _isReloadPressed = _isReloadPressed || pad.reload;
    _isCrouchPressed = _isCrouchPressed || pad.crouch;
    _isShoulderSwapPressed = _isShoulderSwapPressed || pad.shoulderSwap;
    if (pad.grenadeDown) {
      GrenadeStart();
    }
  }
  if (pad.grenadeUp) {
    GrenadeThrow();
  }
  // Pressing brakes only in a car, but letting go is honoured anywhere, so a brake held while
  // getting out does not stay on.
  if (pad.brakeDown && driving) {
    _isBrakePressed = true;
  } else if (pad.brakeUp) {
    _isBrakePressed = false;
  }
  _isUsePressed = _isUsePressed || pad.use;
  // A dead player cannot pause or resume from the pad.
  if (kx::Input::GetPadButtonDown(kx::PadButton::Start) && player && player->IsAlive()) {
    StopResume();
  }
}

void MobileInputController::OnTrace(kx::TraceWriter& trace) const {
  InputController::OnTrace(trace);
  trace.Field("move", kx::Vec2(_horizontalMovementVar, _verticalMovementVar));
  trace.Field("turn", kx::Vec2(_horizontalRotationVar, _verticalRotationVar));
  trace.Field("fire", _isFirePressed);
  trace.Field("run", _isRun);
  trace.Field("grenades", bomba);
  trace.Field("grenadeButton", bombaGame && bombaGame->ActiveSelf());
}

// Asks the game manager for the current state instead of keeping a flag here, so a pause begun
// elsewhere is still resumed correctly.
void MobileInputController::StopResume() {
  if (!_gameManager) {
    return;
  }
  if (_gameManager->IsGameStopped()) {
    _gameManager->ResumeGame();
  } else {
    _gameManager->StopGame();
  }
}

void MobileInputController::PlayerGetInCar() {
  SetAllShown(_playerInCarObjects, true);
  SetAllShown(_playerOutCarObjects, false);
  // As on the desktop: "Tap to get in" has no business on the screen of a driver.
  DisappearAvailableCarUI();
}

void MobileInputController::PlayerGetOutCar() {
  SetAllShown(_playerInCarObjects, false);
  SetAllShown(_playerOutCarObjects, true);
  // Must follow showing the on-foot set: if the scope button belongs to that set, it has just been
  // shown even for a gun without a scope.
  ShowScopeButton();
}

void MobileInputController::GrenadeThrow() {
  StartRoutine(bombaAtti());
  _isGrenadeThrow = true;
  bomba -= 1.0f;
  if (bombaText) {
    bombaText->SetText(CountText(bomba));
  }
  // Starting from the default of 2, the second throw brings the count to 0 and takes the grenade
  // button away.
  if (bomba <= 0.0f) {
    SetShown(bombaGame, false);
  }
}

// Runs as a routine so that the throw itself is not held up while the indicator stays on screen.
kx::Routine MobileInputController::bombaAtti() {
  SetShown(bombaAttimi, true);
  co_await kx::Wait(kGrenadeIndicatorSeconds);
  SetShown(bombaAttimi, false);
}

// Steps forward from the last requested index and wraps: with three guns 0, 1, 2, 0. Without a
// player the count is 0 and the index falls back to 0.
void MobileInputController::UpdateWeaponIndex() {
  _isChangeWeaponPressed = true;
  const int count =
      _playerBehaviour ? static_cast<int>(_playerBehaviour->WeaponSettings().AllWeapons().size()) : 0;
  WeaponIndex = WeaponIndex + 1 >= count ? 0 : WeaponIndex + 1;
}

void MobileInputController::IcCamera() {
  SetShown(cam1, false);
  SetShown(cam2, true);
}

void MobileInputController::ShowScopeButton() { SetShown(_scopeButton, _isScopeAvailable); }

// The car handlers bring back only the on-foot or driving set; the independent objects stay hidden
// after them.
void MobileInputController::InvisibleAllUI() {
  SetAllShown(_independentGameObjects, false);
  SetAllShown(_playerOutCarObjects, false);
  SetAllShown(_playerInCarObjects, false);
}

}  // namespace Korvex
