#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Korvex {
class InputController;
class TPSCamera;
}  // namespace Korvex

namespace content {

/// Moves the camera over the other shoulder when the input asks, gliding the camera's
/// resting offset across so that the view slides rather than jumps.
class ShoulderSwap : public kx::Component {
 public:
  kx::Ref<Korvex::TPSCamera> _camera;
  kx::Ref<Korvex::InputController> _input;
  /// Time the slide across takes, seconds.
  float _slideTime = 0.25f;

  /// True while the camera sits over the left shoulder (or is heading there).
  bool OverLeftShoulder() const { return _side < 0.0f; }
  /// Sends the camera over the left (or right) shoulder, sliding there.
  void SetLeftShoulder(bool left) { _side = left ? -1.0f : 1.0f; }

  void OnStart() override;
  void OnUpdate() override;

 private:
  /// The offset's side distance over the right shoulder, from the scene, m.
  float _reach = 0.0f;
  /// +1 over the right shoulder, -1 over the left.
  float _side = 1.0f;
};

}  // namespace content
