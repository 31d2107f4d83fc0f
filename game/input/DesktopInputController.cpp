/*
 * Turns keyboard, mouse and pad state into the fields of the base input model once per update,
 * after the base has refreshed the aim ray. Movement, look, fire and lean are overwritten on each
 * polled frame, while one-shot requests are just raised here and stay up until a reader takes
 * them. Switching polling off clears the held values, yet the pause key is still read. Initialize
 * has to run first, as it finds the player and the game manager that polling and pausing depend
 * on.
 */
#include "game/input/DesktopInputController.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Cursor.h"
#include "engine/ui/UiText.h"
#include "game/flow/GameManager.h"
#include "game/flow/Tags.h"
#include "game/player/PlayerBehaviour.h"

namespace Korvex {

namespace {
// The position in this table is the weapon index requested: key 1 gives 0 and key 9 gives 8.
constexpr kx::KeyCode kDigits[9] = {kx::KeyCode::Alpha1, kx::KeyCode::Alpha2, kx::KeyCode::Alpha3,
                                    kx::KeyCode::Alpha4, kx::KeyCode::Alpha5, kx::KeyCode::Alpha6,
                                    kx::KeyCode::Alpha7, kx::KeyCode::Alpha8, kx::KeyCode::Alpha9};

// Lock and visibility change together, so a free cursor can be seen and a locked one is hidden.
void LockCursor(bool locked) {
  kx::Cursor::SetLockState(locked ? kx::CursorLockMode::Locked : kx::CursorLockMode::None);
  kx::Cursor::SetVisible(!locked);
}
}  // namespace

// Builds the display name from the engine's key name. A single letter is raised to upper case, and
// another single character gets a prefix, so "5" becomes "Alpha5". Longer names lose their spaces
// and have each word capitalised.
std::string DesktopInputController::KeyDisplayName(kx::KeyCode key) {
  std::string_view raw = kx::Input::KeyName(key);
  if (raw.size() == 1) {
    char c = raw[0];
    if (c >= 'a' && c <= 'z') {
      return std::string(1, static_cast<char>(c - 'a' + 'A'));
    }
    return "Alpha" + std::string(raw);
  }
  // "left shift" -> "LeftShift", "escape" -> "Escape", "f12" -> "F12".
  std::string out;
  bool upper = true;
  for (char c : raw) {
    if (c == ' ') {
      upper = true;
      continue;
    }
    out += upper && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    upper = false;
  }
  return out;
}

// The text contains the key's name, so it has to be built again whenever _useKeyCode changes. With
// F bound it reads "Press F to get in".
void DesktopInputController::BuildLabels() {
  _availableCarLabel = "Press " + KeyDisplayName(_useKeyCode) + " to get in";
  _availableCarPadLabel = "Press D-pad up to get in";
}

void DesktopInputController::SetBindings(const KeyBindings& keys) {
  using A = DesktopAction;
  // Movement keys go into the engine's axes and not into fields here; UpdateVariables gets them
  // back through GetAxis, already combined.
  kx::Input::SetAxisKeys(kx::InputAxis::Horizontal, keys.Key(A::Left), keys.Key(A::Right));
  kx::Input::SetAxisKeys(kx::InputAxis::Vertical, keys.Key(A::Back), keys.Key(A::Forward));
  _runKeyCode = keys.Key(A::Run);
  _jumpKeyCode = keys.Key(A::Jump);
  _crouchKeyCode = keys.Key(A::Crouch);
  _reloadKeyCode = keys.Key(A::Reload);
  _grenadeKeyCode = keys.Key(A::Grenade);
  _useKeyCode = keys.Key(A::Use);
  _carBrakeKeyCode = keys.Key(A::Brake);
  _lookOutLeftKeyCode = keys.Key(A::LeanLeft);
  _lookOutRightKeyCode = keys.Key(A::LeanRight);
  _shoulderSwapKeyCode = keys.Key(A::ShoulderSwap);
  _stopGameKeyCode = keys.Key(A::Pause);
  BuildLabels();
}

void DesktopInputController::Initialize() {
  LockCursor(true);
  // Built here from the current keys so that the prompt has text even if SetBindings is not
  // called; a later SetBindings replaces it.
  BuildLabels();
  _playerBehaviour = GetScene().FindComponentWithTag<PlayerBehaviour>(Tags::Player);
  if (!_playerBehaviour) {
    kx::Log::Error("DesktopInputController: no PlayerBehaviour found in the game.");
  }
  _gameManagerObj = GetScene().FindWithTag(Tags::GameManager);
  _gameManager = GetScene().FindComponentWithTag<GameManager>(Tags::GameManager);
  if (_showInputInformation) {
    const std::pair<kx::KeyCode, const char*> lines[] = {
        {_jumpKeyCode, " to jump."},
        {_reloadKeyCode, " to reload."},
        {_stopGameKeyCode, " to stop the game."},
        {_grenadeKeyCode, " to throw grenade."},
        {_crouchKeyCode, " to crouch."},
        {_carBrakeKeyCode, " to brake."},
        {_useKeyCode, " to use."},
    };
    for (const auto& [key, ending] : lines) {
      kx::Log::Info("DesktopInputController: Press Key: " + KeyDisplayName(key) + ending);
    }
    kx::Log::Info("Press 1, 2, 3...9 to change weapons");
  }
}

void DesktopInputController::UpdateVariables() {
  using kx::Input;
  // With polling off, nothing in this block runs, the base's aim ray included, so released values
  // stay at rest. The pause key is read after the block, because otherwise it could not resume a
  // game stopped with polling off.
  if (canUpdateVariables) {
    InputController::UpdateVariables();
    const PadRequests pad = _pad.Read();
    // Keys and the pad add up, so either works at any moment; with the pad at rest the
    // keys' values pass through untouched.
    const float horizontal = kx::Clamp(Input::GetAxis(kx::InputAxis::Horizontal) + pad.move.x, -1.0f, 1.0f);
    // The sum is limited so that two devices together are no faster than one: 1 from the key plus
    // 0.5 from the stick gives 1, while -1 and 0.5 give -0.5.
    const float vertical = kx::Clamp(Input::GetAxis(kx::InputAxis::Vertical) + pad.move.y, -1.0f, 1.0f);
    _horizontalMovementVar = horizontal;
    _verticalMovementVar = vertical;
    // The triggers are added to the already limited value, so a full 1 from keys and stick with
    // the triggers at -1 comes to 0.
    _verticalCarMovementVar = kx::Clamp(vertical + pad.triggers, -1.0f, 1.0f);
    _horizontalCarMovementVar = horizontal;
    // The stick gives a rate, the mouse a distance: the stick's turn is spread over the frame.
    const float padTurn = _padLookSpeed * _padSensitivity * kx::Time::DeltaTime();
    // Inversion changes the sign of the vertical factor alone, separately for each device. As for
    // size, at the default 240 degrees a second and 60 frames a second a fully tilted stick turns
    // the view 4 degrees a frame, and at 30 frames 8 degrees.
    const float mouseUp = _invertMouseY ? -_mouseSensitivity : _mouseSensitivity;
    const float padUp = _invertPadY ? -padTurn : padTurn;
    _horizontalRotationVar = Input::GetAxis(kx::InputAxis::MouseX) * _mouseSensitivity + pad.look.x * padTurn;
    _verticalRotationVar = Input::GetAxis(kx::InputAxis::MouseY) * mouseUp + pad.look.y * padUp;
    _isFirePressed = Input::GetMouseButton(0) || pad.fire;

    // Without a player (reported at start) it is neither driving nor scoping.
    PlayerBehaviour* player = _playerBehaviour.Get();
    const bool driving = player && player->IsDrivingCar();
    const bool scoping = player && player->IsScoping();
    int digit = -1;
    // The search ends at the first key found, so the lowest digit wins: with 2 and 5 pressed in
    // the same frame, digit is 1.
    for (int i = 0; i < 9 && digit < 0; ++i) {
      if (Input::GetKeyDown(kDigits[i])) {
        digit = i;
      }
    }
    // The pad's step counts only when no digit key was pressed. It is relative to the current gun,
    // so it needs a player and at least one gun; without them no request is made.
    if (digit < 0 && pad.gunStep != 0 && player) {
      const int count = static_cast<int>(player->WeaponSettings().AllWeapons().size());
      if (count > 0) {
        digit = PadInput::StepGun(player->CurrentWeaponIndex(), pad.gunStep, count);
      }
    }
    // Only the first request that applies is taken this frame.
    if ((Input::GetMouseButtonDown(1) || pad.scopeDown) && !driving) {
      // The scope request is a toggle, so it is raised on press only if the player is not scoping
      // and on release only if he is. Holding the button thus means scoping, and if scoping ended
      // some other way in the meantime, the release does not turn it on again.
      if (!scoping) {
        _isScopePressed = true;
      }
    } else if (Input::GetMouseButtonUp(1) || pad.scopeUp) {
      if (scoping) {
        _isScopePressed = true;
      }
    } else if (digit >= 0) {
      _isChangeWeaponPressed = true;
      WeaponIndex = digit;
    } else if ((Input::GetKeyDown(_jumpKeyCode) || pad.jump) && !driving) {
      _isJumpPressed = true;
    } else if ((Input::GetKeyDown(_reloadKeyCode) || pad.reload) && !driving) {
      _isReloadPressed = true;
    } else if ((Input::GetKeyDown(_grenadeKeyCode) || pad.grenadeDown) && !driving) {
      _isGrenadeThrowingStart = true;
    } else if (Input::GetKeyUp(_grenadeKeyCode) || pad.grenadeUp) {
      // The release is accepted while driving too, so a throw begun on foot can still be finished
      // after getting into a car.
      _isGrenadeThrow = true;
    } else if ((Input::GetKeyDown(_crouchKeyCode) || pad.crouch) && !driving) {
      _isCrouchPressed = true;
    }

    // Apart from the requests above: it may come in the same frame as any of them.
    if ((Input::GetKeyDown(_shoulderSwapKeyCode) || pad.shoulderSwap) && !driving) {
      _isShoulderSwapPressed = true;
    }
    // Leaning comes from the keys alone and follows them as a level.
    _isLookOutLeft = Input::GetKey(_lookOutLeftKeyCode);
    _isLookOutRight = Input::GetKey(_lookOutRightKeyCode);

    // The brake is set on the press and cleared on the release, not read as a level. The pad's
    // press counts only while driving, but its release counts anywhere, so leaving the car with
    // the button down does not leave the brake stuck. Use and run share this chain: in a frame
    // with a brake or use event, _isRun keeps its previous value.
    if (Input::GetKeyDown(_carBrakeKeyCode) || (pad.brakeDown && driving)) {
      _isBrakePressed = true;
    } else if (Input::GetKeyUp(_carBrakeKeyCode) || pad.brakeUp) {
      _isBrakePressed = false;
    } else if (Input::GetKeyDown(_useKeyCode) || pad.use) {
      _isUsePressed = true;
    } else {
      _isRun = Input::GetKey(_runKeyCode) || pad.run;
    }
  }
  const bool stop = Input::GetKeyDown(_stopGameKeyCode) || Input::GetPadButtonDown(kx::PadButton::Start);
  // A dead or missing player makes the pause key do nothing, so the game cannot be paused after
  // the player's death.
  if (stop && _playerBehaviour && _playerBehaviour->IsAlive()) {
    StopResume();
  }
}

void DesktopInputController::SetCanUpdateVariables(bool value) {
  canUpdateVariables = value;
  if (!value) {
    ReleaseHeldValues();
  }
}

void DesktopInputController::ReleaseHeldValues() {
  // The camera adds the look input every frame, paused or not: a mouse move kept from the
  // pausing frame would turn the view for the whole pause.
  _horizontalRotationVar = 0.0f;
  _verticalRotationVar = 0.0f;
  _horizontalMovementVar = 0.0f;
  _verticalMovementVar = 0.0f;
  _horizontalCarMovementVar = 0.0f;
  _verticalCarMovementVar = 0.0f;
  _isFirePressed = false;
  _isRun = false;
  // The brake's release may pass unseen while polling is off, so it has to be cleared here. If the
  // key is still down when polling returns, the brake stays off until it is pressed again.
  _isBrakePressed = false;
  _isLookOutLeft = false;
  _isLookOutRight = false;
}

void DesktopInputController::StopResume() {
  if (!_gameManager) {
    return;
  }
  // The direction is taken from the game manager's own state and not from a flag kept here, so a
  // pause started elsewhere is still resumed by the next press. Without a manager the cursor is
  // left alone too.
  if (_gameManager->IsGameStopped()) {
    _gameManager->ResumeGame();
    LockCursor(true);
  } else {
    _gameManager->StopGame();
    LockCursor(false);
  }
}

void DesktopInputController::ShowAvailableCarUI() {
  InputController::ShowAvailableCarUI();
  if (_availableCarText) {
    // Chosen again on each call, so the prompt changes its wording when the player moves from
    // keyboard to pad beside the same car.
    const bool pad = kx::Input::LastDevice() == kx::InputDevice::Pad;
    _availableCarText->SetText(pad ? _availableCarPadLabel : _availableCarLabel);
  }
}

void DesktopInputController::PlayerGetInCar() { DisappearAvailableCarUI(); }

void DesktopInputController::PlayerGetOutCar() {}

}  // namespace Korvex
