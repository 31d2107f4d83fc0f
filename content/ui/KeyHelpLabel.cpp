#include "content/ui/KeyHelpLabel.h"

#include "engine/platform/Input.h"
#include "engine/ui/UiText.h"

namespace content {

void KeyHelpLabel::OnUpdate() {
  if (!_text) {
    return;
  }
  // Set only when the device changes: most frames write nothing. Touch keeps the key help;
  // the touch controls speak for themselves.
  const bool pad = kx::Input::LastDevice() == kx::InputDevice::Pad;
  if (static_cast<int>(pad) == _shown) {
    return;
  }
  _shown = pad;
  _text->SetText(pad ? _padText : _keysText);
}

}  // namespace content
