/*
 * Slides the camera's sideways offset between plus and minus the distance read once at start. A
 * press flips the side, even in mid-slide, and the offset then turns back from where it stands at
 * the same speed.
 */
#include "content/camera/ShoulderSwap.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/camera/TPSCamera.h"
#include "game/input/InputController.h"

namespace content {

void ShoulderSwap::OnStart() {
  if (!_camera || !_input) {
    kx::Log::Error("ShoulderSwap: needs the camera and the input controller.");
    return;
  }
  _reach = std::fabs(_camera->PlayerSettings().CamPositionOffset().x);
  _side = _camera->PlayerSettings().CamPositionOffset().x < 0.0f ? -1.0f : 1.0f;
}

void ShoulderSwap::OnUpdate() {
  if (!_camera || !_input) {
    return;
  }
  if (_input->IsShoulderSwapPressed()) {
    _side = -_side;
  }
  kx::Vec3 offset = _camera->PlayerSettings().CamPositionOffset();
  const float goal = _side * _reach;
  if (offset.x == goal) {
    return;
  }
  // Across the whole width in the slide time; the camera follows its offset at once.
  const float step = 2.0f * _reach * kx::Time::DeltaTime() / std::max(_slideTime, 1e-3f);
  // Lands exactly on the goal once within a step, so the equality test above can end the writes. A
  // reach of 0.5 with a 0.25 s slide moves 0.04 in a 0.02 s frame.
  offset.x = std::fabs(goal - offset.x) <= step ? goal : offset.x + std::copysign(step, goal - offset.x);
  _camera->_playerCameraSettings.SetCamPositionOffset(offset);
}

}  // namespace content
