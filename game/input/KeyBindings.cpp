/*
 * Keeps one key per action in a table indexed by the action's value, supplies the default keys and
 * display names, and checks keys for range and double use. Duplicates are reported by the conflict
 * queries and not prevented here.
 */
#include "game/input/KeyBindings.h"

namespace Korvex {

namespace {
using K = kx::KeyCode;
// The order must follow DesktopAction, as must that of kNames. A forgotten entry still compiles
// and leaves a zero key or an empty name at the end.
constexpr std::array<K, kDesktopActionCount> kDefaults = {K::W,     K::S, K::A, K::D, K::LeftShift,
                                                          K::Space, K::C, K::R, K::G, K::F,
                                                          K::B,     K::Q, K::E, K::V, K::Escape};
constexpr std::array<std::string_view, kDesktopActionCount> kNames = {
    "Forward", "Back",         "Left",  "Right",     "Run",        "Jump",          "Crouch", "Reload",
    "Grenade", "Use / get in", "Brake", "Lean left", "Lean right", "Swap shoulder", "Pause"};
}  // namespace

KeyBindings KeyBindings::Defaults() {
  KeyBindings b;
  b._keys = kDefaults;
  return b;
}

std::string_view KeyBindings::ActionName(DesktopAction action) { return kNames[static_cast<int>(action)]; }

bool KeyBindings::Bindable(kx::KeyCode key) {
  const int k = static_cast<int>(key);
  if (k <= static_cast<int>(K::None) || k >= kx::kKeyCount) {
    return false;
  }
  // Keys 1 to 9 are refused because the desktop controller reads them directly to choose a weapon.
  // The test relies on their codes being consecutive.
  return k < static_cast<int>(K::Alpha1) || k > static_cast<int>(K::Alpha9);
}

// Returns the first other action on the same key, or Count if there is none. With Jump and Crouch
// both on Space, asking for either gives the other. The argument must be a real action, since
// Count would index past the table.
DesktopAction KeyBindings::ConflictWith(DesktopAction action) const {
  const int a = static_cast<int>(action);
  for (int i = 0; i < kDesktopActionCount; ++i) {
    if (i != a && _keys[i] == _keys[a]) {
      return static_cast<DesktopAction>(i);
    }
  }
  return DesktopAction::Count;
}

bool KeyBindings::InConflict(DesktopAction action) const {
  return ConflictWith(action) != DesktopAction::Count;
}

}  // namespace Korvex
