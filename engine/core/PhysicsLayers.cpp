/*
 * Translates between layer names, indexes and bit masks through a 32-entry table fetched from the
 * current EngineContext on each call. Define writes the table, and Mask builds on NameToLayer.
 */
#include "engine/core/PhysicsLayers.h"

#include <array>
#include <cassert>

#include "engine/core/EngineContext.h"

namespace kx {

namespace {
// The names of one engine: the game names its own layers when its scene is built.
struct LayerNames {
  std::array<std::string, 32> names = [] {
    std::array<std::string, 32> n{};
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
  }();
};

std::array<std::string, 32>& Names() { return EngineContext::Current().Slot<LayerNames>().names; }
}  // namespace

void PhysicsLayers::Define(int layer, std::string_view name) {
  assert(layer >= 0 && layer < 32 && "layers are 0..31");
  Names()[static_cast<size_t>(layer)] = std::string(name);
}

int PhysicsLayers::NameToLayer(std::string_view name) {
  const auto& n = Names();
  for (size_t i = 0; i < n.size(); ++i) {
    // Unnamed slots such as 3 hold an empty string, so an empty name must not match them. If two
    // layers share a name, the lower index wins.
    if (!n[i].empty() && n[i] == name) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

const std::string& PhysicsLayers::LayerToName(int layer) {
  // Static, because the function returns a reference that must outlive the call.
  static const std::string empty;
  if (layer < 0 || layer >= 32) {
    return empty;
  }
  return Names()[static_cast<size_t>(layer)];
}

uint32_t PhysicsLayers::Mask(std::initializer_list<std::string_view> names) {
  uint32_t mask = 0;
  for (auto name : names) {
    int l = NameToLayer(name);
    // Mask({"Default", "Water"}) gives 1 | 16 = 17.
    if (l >= 0) {
      mask |= Bit(l);
    }
  }
  return mask;
}

}  // namespace kx
