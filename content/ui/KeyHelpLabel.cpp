#include "content/ui/KeyHelpLabel.h"

#include "engine/platform/Input.h"
#include "engine/ui/UiText.h"
#include "game/player/PlayerBehaviour.h"

namespace content {

void KeyHelpLabel::OnUpdate() {
  if (!_text) {
    return;
  }
  // Set only when the device changes: most frames write nothing. Touch keeps the key help;
  // the touch controls speak for themselves.
  const bool pad = kx::Input::LastDevice() == kx::InputDevice::Pad;
  const bool driving = _player && _player->IsDrivingCar() && !_keysDrivingText.empty();
  const int shown = (pad ? 1 : 0) + (driving ? 2 : 0);
  if (shown == _shown) {
    return;
  }
  _shown = shown;
  if (driving) {
    _text->SetText(pad ? _padDrivingText : _keysDrivingText);
  } else {
    _text->SetText(pad ? _padText : _keysText);
  }
}

}  // namespace content
