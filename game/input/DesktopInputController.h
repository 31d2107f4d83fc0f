#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/platform/Input.h"
#include "game/input/InputController.h"
#include "game/input/KeyBindings.h"
#include "game/input/PadInput.h"

namespace kx {
class UiText;
}

namespace Korvex {

class PlayerBehaviour;

/// Keyboard and mouse, and a game pad beside them, fill the input model; the stop key (or
/// the pad's Start) toggles the pause; the cursor is locked while playing.
class DesktopInputController : public InputController {
 public:
  float _mouseSensitivity = 4.0f;
  bool _showInputInformation = true;
  kx::KeyCode _lookOutLeftKeyCode = kx::KeyCode::Q;
  kx::KeyCode _lookOutRightKeyCode = kx::KeyCode::E;
  kx::KeyCode _runKeyCode = kx::KeyCode::LeftShift;
  kx::KeyCode _jumpKeyCode = kx::KeyCode::Space;
  kx::KeyCode _reloadKeyCode = kx::KeyCode::R;
  kx::KeyCode _stopGameKeyCode = kx::KeyCode::Escape;
  kx::KeyCode _grenadeKeyCode = kx::KeyCode::G;
  kx::KeyCode _crouchKeyCode = kx::KeyCode::C;
  kx::KeyCode _carBrakeKeyCode = kx::KeyCode::B;
  kx::KeyCode _useKeyCode = kx::KeyCode::F;
  kx::KeyCode _shoulderSwapKeyCode = kx::KeyCode::V;
  /// Camera turn with the right stick all the way over, degrees a second at pad
  /// sensitivity 1.
  float _padLookSpeed = 240.0f;
  /// The player's factor on the stick's turn, apart from the mouse's.
  float _padSensitivity = 1.0f;
  /// Vertical look turned over, per device.
  bool _invertMouseY = false;
  bool _invertPadY = false;
  kx::Ref<kx::UiText> _availableCarText;
  kx::Ref<PlayerBehaviour> _playerBehaviour;
  bool canUpdateVariables = true;

  /// Switches polling on or off. Switching it off also lets go of every held value (look,
  /// movement, driving, fire, run, brake, lean): nothing keeps acting on stale input while
  /// the game is stopped or on the frame it resumes. One-shot requests stay raised.
  void SetCanUpdateVariables(bool value);

  void Initialize() override;
  void UpdateVariables() override;
  void ShowAvailableCarUI() override;
  void StopResume() override;
  void PlayerGetInCar() override;
  void PlayerGetOutCar() override;

  /// Puts every action on its key of the table (movement keys included); the key help is
  /// built again from them.
  void SetBindings(const KeyBindings& keys);

  /// The name a player reads for a key ("Space", "F", "LeftShift").
  static std::string KeyDisplayName(kx::KeyCode key);

 private:
  void ReleaseHeldValues();
  void BuildLabels();
  // Built once: the prompt is shown every frame while a car is near.
  std::string _availableCarLabel;
  std::string _availableCarPadLabel;
  PadInput _pad;
};

}  // namespace Korvex
