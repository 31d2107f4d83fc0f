#include "content/ui/GunNameLabel.h"

#include "content/weapons/GunRows.h"
#include "engine/ui/UiText.h"
#include "game/player/PlayerBehaviour.h"

namespace content {

void GunNameLabel::OnUpdate() {
  if (!_player || !_text) {
    return;
  }
  // The text is set only when the gun changes: most frames write nothing.
  const int index = _player->CurrentWeaponIndex();
  if (index == _shown) {
    return;
  }
  _shown = index;
  _text->SetText(index >= 0 && index < weapons::GunCount() ? weapons::Gun(index).displayName : "");
}

}  // namespace content
