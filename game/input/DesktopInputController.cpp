#include "game/input/DesktopInputController.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Cursor.h"
#include "engine/ui/UiText.h"
#include "game/flow/GameManager.h"
#include "game/flow/Tags.h"
#include "game/player/PlayerBehaviour.h"

namespace Korvex {

namespace {
constexpr kx::KeyCode kDigits[9] = {kx::KeyCode::Alpha1, kx::KeyCode::Alpha2, kx::KeyCode::Alpha3,
                                    kx::KeyCode::Alpha4, kx::KeyCode::Alpha5, kx::KeyCode::Alpha6,
                                    kx::KeyCode::Alpha7, kx::KeyCode::Alpha8, kx::KeyCode::Alpha9};

void LockCursor(bool locked) {
  kx::Cursor::SetLockState(locked ? kx::CursorLockMode::Locked : kx::CursorLockMode::None);
  kx::Cursor::SetVisible(!locked);
}
}  // namespace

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

void DesktopInputController::Initialize() {
  LockCursor(true);
  _availableCarLabel = "Press " + KeyDisplayName(_useKeyCode) + " to get in";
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
  if (canUpdateVariables) {
    InputController::UpdateVariables();
    _horizontalMovementVar = Input::GetAxis(kx::InputAxis::Horizontal);
    _verticalMovementVar = Input::GetAxis(kx::InputAxis::Vertical);
    _verticalCarMovementVar = Input::GetAxis(kx::InputAxis::Vertical);
    _horizontalCarMovementVar = Input::GetAxis(kx::InputAxis::Horizontal);
    _horizontalRotationVar = Input::GetAxis(kx::InputAxis::MouseX) * _mouseSensitivity;
    _verticalRotationVar = Input::GetAxis(kx::InputAxis::MouseY) * _mouseSensitivity;
    _isFirePressed = Input::GetMouseButton(0);

    // Without a player (reported at start) it is neither driving nor scoping.
    const PlayerBehaviour* player = _playerBehaviour.Get();
    const bool driving = player && player->IsDrivingCar();
    const bool scoping = player && player->IsScoping();
    int digit = -1;
    for (int i = 0; i < 9 && digit < 0; ++i) {
      if (Input::GetKeyDown(kDigits[i])) {
        digit = i;
      }
    }
    // Only the first request that applies is taken this frame.
    if (Input::GetMouseButtonDown(1) && !driving) {
      if (!scoping) {
        _isScopePressed = true;
      }
    } else if (Input::GetMouseButtonUp(1)) {
      if (scoping) {
        _isScopePressed = true;
      }
    } else if (digit >= 0) {
      _isChangeWeaponPressed = true;
      WeaponIndex = digit;
    } else if (Input::GetKeyDown(_jumpKeyCode) && !driving) {
      _isJumpPressed = true;
    } else if (Input::GetKeyDown(_reloadKeyCode) && !driving) {
      _isReloadPressed = true;
    } else if (Input::GetKeyDown(_grenadeKeyCode) && !driving) {
      _isGrenadeThrowingStart = true;
    } else if (Input::GetKeyUp(_grenadeKeyCode)) {
      _isGrenadeThrow = true;
    } else if (Input::GetKeyDown(_crouchKeyCode) && !driving) {
      _isCrouchPressed = true;
    }

    // Apart from the requests above: it may come in the same frame as any of them.
    if (Input::GetKeyDown(_shoulderSwapKeyCode) && !driving) {
      _isShoulderSwapPressed = true;
    }
    _isLookOutLeft = Input::GetKey(_lookOutLeftKeyCode);
    _isLookOutRight = Input::GetKey(_lookOutRightKeyCode);

    if (Input::GetKeyDown(_carBrakeKeyCode)) {
      _isBrakePressed = true;
    } else if (Input::GetKeyUp(_carBrakeKeyCode)) {
      _isBrakePressed = false;
    } else if (Input::GetKeyDown(_useKeyCode)) {
      _isUsePressed = true;
    } else {
      _isRun = Input::GetKey(_runKeyCode);
    }
  }
  if (Input::GetKeyDown(_stopGameKeyCode) && _playerBehaviour && _playerBehaviour->IsAlive()) {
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
  _isBrakePressed = false;
  _isLookOutLeft = false;
  _isLookOutRight = false;
}

void DesktopInputController::StopResume() {
  if (!_gameManager) {
    return;
  }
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
    _availableCarText->SetText(_availableCarLabel);
  }
}

void DesktopInputController::PlayerGetInCar() { DisappearAvailableCarUI(); }

void DesktopInputController::PlayerGetOutCar() {}

}  // namespace Korvex
