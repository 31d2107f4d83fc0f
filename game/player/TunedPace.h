#pragma once

#include <algorithm>
#include <cmath>

namespace Korvex {

/// The frame rate at which the feel's per-frame rates (bob phase, recoil return, pivot
/// move, sway smoothing) were tuned. Each is applied per elapsed 1/60 s instead, so a phone
/// at 30 frames per second moves at the same pace as a desktop at 60 or 144.
inline constexpr float kTunedFrameRate = 60.0f;

/// Tuned frames in dt seconds.
inline float TunedFrames(float dt) { return dt * kTunedFrameRate; }

/// The share of the remaining way that a per-frame lerp factor covers in dt seconds:
/// exactly the factor at 60 frames per second, the same decay per second at any other.
inline float TunedLerpFactor(float perFrameFactor, float dt) {
  const float f = std::clamp(perFrameFactor, 0.0f, 1.0f);
  return 1.0f - std::pow(1.0f - f, TunedFrames(dt));
}

}  // namespace Korvex
