#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kx {

/// Named physics layers (0..31) and masks of them. "Default" is 0 and "Ignore Raycast" is 2;
/// the game names its own layers at start-up.
class PhysicsLayers {
 public:
  static constexpr int kDefault = 0;
  static constexpr int kIgnoreRaycast = 2;
  static constexpr uint32_t kAll = 0xFFFFFFFFu;
  /// Every layer but "Ignore Raycast": what a cast without a mask hits.
  static constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycast);

  /// Names a layer; a layer can be renamed.
  static void Define(int layer, std::string_view name);
  /// The layer of a name, or -1.
  static int NameToLayer(std::string_view name);
  /// The name of a layer, or an empty string.
  static const std::string& LayerToName(int layer);
  /// The mask of the named layers; unknown names are skipped.
  static uint32_t Mask(std::initializer_list<std::string_view> names);
  /// The mask of one layer index.
  static constexpr uint32_t Bit(int layer) { return 1u << static_cast<unsigned>(layer); }
};

}  // namespace kx
