#pragma once

#include "engine/core/Component.h"

/// The rate-us prompt: the game stands still while it is shown, until it is dismissed.
class WannaRateUs : public kx::Component {
 public:
  void OnStart() override;
  /// The prompt's dismiss action: the game goes on.
  void Devam();
};
