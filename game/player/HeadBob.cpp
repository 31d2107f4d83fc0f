/*
 * Moves its object up and down on a sine wave while the player scopes and moves. OnStart finds the
 * input and the player and records the rest height; OnUpdate needs both, and does nothing while
 * paused.
 */
#include "game/player/HeadBob.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/TraceWriter.h"
#include "game/flow/Tags.h"
#include "game/input/InputController.h"
#include "game/player/PlayerBehaviour.h"
#include "game/player/TunedPace.h"

namespace Korvex {

namespace {
constexpr float kTwoPi = 6.2831855f;
}  // namespace

void HeadBob::OnStart() {
  _inputController = GetScene().FindComponentWithTag<InputController>(Tags::InputController);
  if (!_inputController) {
    kx::Log::Error("HeadBob: no InputController found in the game.");
  }
  _playerBehaviour = GetScene().FindComponentWithTag<PlayerBehaviour>(Tags::Player);
  if (!_playerBehaviour) {
    kx::Log::Error("HeadBob: no PlayerBehaviour found in the game.");
  }
  // Every bob is measured from this height, so offsets never accumulate.
  _startLocalPosition = GetTransform().LocalPosition();
}

void HeadBob::OnUpdate() {
  if (_inputController && _playerBehaviour && _playerBehaviour->IsScoping() && !_isGamePaused) {
    HeadBobPlay();
  }
}

void HeadBob::HeadBobPlay() {
  kx::Transform& t = GetTransform();
  const float h = _inputController->HorizontalMovementVar();
  const float v = _inputController->VerticalMovementVar();
  float height = _startLocalPosition.y;
  // Without movement the phase restarts and the height returns to rest at once.
  if (h == 0.0f && v == 0.0f) {
    _timer = 0.0f;
  } else {
    // Sampled before the phase advances, so the first moving frame starts at sin(0), the rest
    // height.
    const float wave = std::sin(_timer);
    // The phase runs per 1/60 s, so a step of the wave takes as long at any frame rate.
    _timer += _bobbingSpeed * TunedFrames(kx::Time::DeltaTime());
    if (_timer > kTwoPi) {
      _timer = std::fmod(_timer, kTwoPi);
    }
    if (wave != 0.0f) {
      // Full input on both axes sums to 2 but is clamped to 1, so diagonals bob no higher; a lone
      // 0.5 halves the bob.
      height =
          wave * _bobbingAmount * std::clamp(std::fabs(h) + std::fabs(v), 0.0f, 1.0f) + _startLocalPosition.y;
    }
  }
  const kx::Vec3 p = t.LocalPosition();
  t.SetLocalPosition(kx::Vec3(p.x, height, p.z));
}

void HeadBob::OnTrace(kx::TraceWriter& trace) const {
  trace.Field("bob", GetTransform().LocalPosition().y - _startLocalPosition.y);
}

}  // namespace Korvex
