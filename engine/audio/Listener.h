#pragma once

namespace kx {

/// The global listener volume: every sound is scaled by it.
class Listener {
 public:
  /// 0 (silent) .. 1 (full); clamped.
  static void SetVolume(float volume);
  static float Volume();
};

}  // namespace kx
