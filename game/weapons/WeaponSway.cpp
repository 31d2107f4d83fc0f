#include "game/weapons/WeaponSway.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/flow/Tags.h"
#include "game/input/InputController.h"
#include "game/player/PlayerBehaviour.h"
#include "game/player/TunedPace.h"

namespace Korvex {

void WeaponSway::OnStart() {
  _initialPosition = GetTransform().LocalPosition();
  _inputController = GetScene().FindComponentWithTag<InputController>(Tags::InputController);
  if (!_inputController) {
    kx::Log::Error("WeaponSway: no InputController found in the game.");
  }
  _playerBehaviour = GetScene().FindComponentWithTag<PlayerBehaviour>(Tags::Player);
  if (!_playerBehaviour) {
    kx::Log::Error("WeaponSway: no PlayerBehaviour found in the game.");
  }
}

void WeaponSway::OnLateUpdate() {
  if (!_inputController || !_playerBehaviour) {
    return;
  }
  kx::Transform& t = GetTransform();
  if (!_playerBehaviour->IsScoping()) {
    if (!onceSet) {
      onceSet = true;
      t.SetLocalPosition(_initialPosition);
    }
    return;
  }
  onceSet = false;
  const float dt = kx::Time::DeltaTime();
  if (dt <= 0.0f) {
    return;  // paused: the gun holds where it is
  }
  // The look input is this frame's turn; taken per 1/60 s, a turn at the same speed sways
  // the gun as far at 30 or 144 frames per second as at 60.
  const float perTunedFrame = 1.0f / TunedFrames(dt);
  const float h = _inputController->HorizontalRotationVar() * perTunedFrame;
  const float v = _inputController->VerticalRotationVar() * perTunedFrame;
  const float x = kx::Clamp(-h * _amount, -_maxAmount, _maxAmount);
  const float y = kx::Clamp(-v * _amount, -_maxAmount, _maxAmount);
  const kx::Vec3 target = _initialPosition + kx::Vec3(x, y, 0.0f);
  // Six frames of 1/60 s, not six of whatever frames come: the lag feels the same at any rate.
  const float smoothTime = _smooth / kTunedFrameRate;
  t.SetLocalPosition(kx::SmoothDamp(t.LocalPosition(), target, _currentVelocity, smoothTime, dt));
}

}  // namespace Korvex
