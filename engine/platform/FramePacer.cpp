#include "engine/platform/FramePacer.h"

#include <algorithm>
#include <thread>

#include "engine/platform/Screen.h"

namespace kx {

FramePacer::FramePacer() : _frameStart(Clock::now()) {}

float FramePacer::EndFrame() {
  const int fps = Screen::TargetFrameRate();
  if (fps > 0) {
    const auto due =
        _frameStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    // Sleep most of the way, then spin the last stretch: sleeps overshoot by a millisecond or so.
    const auto spinFrom = due - std::chrono::milliseconds(2);
    if (Clock::now() < spinFrom) {
      std::this_thread::sleep_until(spinFrom);
    }
    while (Clock::now() < due) {
      std::this_thread::yield();
    }
  }
  const auto now = Clock::now();
  _last = std::min(std::chrono::duration<float>(now - _frameStart).count(), 0.25f);
  _frameStart = now;
  return _last;
}

}  // namespace kx
