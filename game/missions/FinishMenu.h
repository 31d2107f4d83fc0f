#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

/// On the finish menu: a few seconds of game time after the menu is shown, the game stands
/// still until one of its controls leaves the scene.
class FinishMenu : public kx::Component {
 public:
  /// Game time between the menu showing and the freeze, seconds.
  static constexpr float kFreezeDelay = 4.0f;

  void OnStart() override;
  kx::Routine Example();
};
