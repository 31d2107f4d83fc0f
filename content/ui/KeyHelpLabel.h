#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace kx {
class UiText;
}

namespace Korvex {
class PlayerBehaviour;
}

namespace content {

/// The key help: the keyboard and mouse bindings, or the pad's while a pad is in use; the
/// driving ones while the player drives.
class KeyHelpLabel : public kx::Component {
 public:
  kx::Ref<kx::UiText> _text;
  std::string _keysText;
  std::string _padText;
  std::string _keysDrivingText;
  std::string _padDrivingText;
  /// Whose driving switches the help to the car's bindings; may be empty.
  kx::Ref<Korvex::PlayerBehaviour> _player;

  void OnUpdate() override;

 private:
  int _shown = -1;
};

}  // namespace content
