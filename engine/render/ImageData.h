#pragma once

#include <cstdint>
#include <vector>

namespace kx {

/// Pixels kept on the CPU side (RGBA8, rows top to bottom). The renderer uploads an image
/// the first time it is drawn and again whenever its version changes.
struct ImageData {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  /// Bump after changing the pixels so the renderer uploads them again.
  uint32_t version = 1;
  /// Sample with linear filtering (true) or nearest (false).
  bool linear = true;
};

}  // namespace kx
