#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/menu/PlayerOptions.h"

namespace kx {
class UiRect;
}

namespace Korvex {
class DesktopInputController;
class MobileInputController;
class TPSCamera;
}  // namespace Korvex

namespace content {

class FrameRateLabel;
class KeyHelpLabel;
class ShoulderSwap;

/// Reads the player's options before the first frame and hands each to what it drives in
/// this scene: the controllers, the camera, the sound volumes, the renderer, the frame
/// pacing, the touch layout, the key help and the frame-rate overlay. The settings panel
/// calls Apply again after each change; nothing is looked up in the frame.
class OptionsApplier : public kx::Component {
 public:
  void OnStart() override;
  /// Puts options in force at once.
  void Apply(const Korvex::PlayerOptions& options);
  /// The options in force; the panel changes them through MutableOptions and then Apply.
  const Korvex::PlayerOptions& Options() const { return _options; }
  Korvex::PlayerOptions& MutableOptions() { return _options; }
  /// True while the touch controls are mirrored.
  bool Mirrored() const { return _mirrored; }
  /// The overlay's label (for tests).
  FrameRateLabel* Overlay() const { return _overlay.Get(); }
  /// The overlay this applier shows or hides.
  kx::Ref<FrameRateLabel> _overlay;

 private:
  void FindConsumers();
  Korvex::PlayerOptions _options;
  kx::Ref<Korvex::DesktopInputController> _desktop;
  kx::Ref<Korvex::MobileInputController> _mobile;
  kx::Ref<Korvex::TPSCamera> _camera;
  kx::Ref<ShoulderSwap> _shoulder;
  kx::Ref<KeyHelpLabel> _keyHelp;
  kx::Ref<kx::UiRect> _touchControls;
  bool _mirrored = false;
  bool _shoulderSet = false;
};

/// Adds the options applier (and the frame-rate overlay it shows) to a built scene.
OptionsApplier& AddOptionsApplier(kx::Scene& scene);

}  // namespace content
