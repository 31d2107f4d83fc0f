#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace kx {
class UiImage;
}

namespace Korvex {

class InputController;
class PlayerBehaviour;

/// Switches between the normal crosshair and the enemy crosshair, and hides both when
/// aiming makes no sense.
class PlayerAim : public kx::Component {
 public:
  kx::Ref<kx::UiImage> _peacefulAim;
  kx::Ref<kx::UiImage> _enemyAim;
  bool _showAimWhileRunning = false;
  kx::Ref<PlayerBehaviour> _playerBehaviour;
  kx::Ref<InputController> _inputController;

  void OnStart() override;
  void OnUpdate() override;

 private:
  static void Show(const kx::Ref<kx::UiImage>& image, bool shown);
};

}  // namespace Korvex
