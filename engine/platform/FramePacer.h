#pragma once

#include <chrono>

namespace kx {

/// Paces the windowed loop to Screen::TargetFrameRate() by sleeping out the rest of a frame.
class FramePacer {
 public:
  FramePacer();
  /// Waits until the frame's time is up and returns the real length of the frame, seconds
  /// (clamped to 0.25 so a stall does not become one huge step).
  float EndFrame();
  /// Real length of the last frame, seconds.
  float LastFrameSeconds() const { return _last; }

 private:
  using Clock = std::chrono::steady_clock;
  Clock::time_point _frameStart;
  float _last = 0.0f;
};

}  // namespace kx
