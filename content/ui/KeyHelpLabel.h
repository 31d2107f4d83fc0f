#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace kx {
class UiText;
}

namespace content {

/// The key help: the keyboard and mouse bindings, or the pad's while a pad is in use.
class KeyHelpLabel : public kx::Component {
 public:
  kx::Ref<kx::UiText> _text;
  std::string _keysText;
  std::string _padText;

  void OnUpdate() override;

 private:
  int _shown = -1;
};

}  // namespace content
