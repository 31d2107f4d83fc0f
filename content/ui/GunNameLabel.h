#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace kx {
class UiText;
}

namespace Korvex {
class PlayerBehaviour;
}

namespace content {

/// Shows the name of the gun in the player's hand, from its row, changing with the gun.
class GunNameLabel : public kx::Component {
 public:
  kx::Ref<Korvex::PlayerBehaviour> _player;
  kx::Ref<kx::UiText> _text;

  void OnUpdate() override;

 private:
  int _shown = -2;
};

}  // namespace content
