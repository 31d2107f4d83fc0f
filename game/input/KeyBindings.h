#pragma once

#include <array>
#include <string_view>

#include "engine/platform/Input.h"

namespace Korvex {

/// What a key does on the desktop; the mouse fires and scopes, the digits pick guns.
enum class DesktopAction {
  Forward,
  Back,
  Left,
  Right,
  Run,
  Jump,
  Crouch,
  Reload,
  Grenade,
  Use,
  Brake,
  LeanLeft,
  LeanRight,
  ShoulderSwap,
  Pause,
  Count
};

inline constexpr int kDesktopActionCount = static_cast<int>(DesktopAction::Count);

/// The key of every desktop action.
class KeyBindings {
 public:
  /// The keys the game ships with.
  static KeyBindings Defaults();
  /// The name a player reads for an action ("Jump", "Lean left").
  static std::string_view ActionName(DesktopAction action);
  /// True for a key an action may take (not None, not a digit: those pick guns).
  static bool Bindable(kx::KeyCode key);

  kx::KeyCode Key(DesktopAction action) const { return _keys[static_cast<int>(action)]; }
  void SetKey(DesktopAction action, kx::KeyCode key) { _keys[static_cast<int>(action)] = key; }
  /// True when another action uses the same key.
  bool InConflict(DesktopAction action) const;
  /// The first other action on the same key, or Count when there is none.
  DesktopAction ConflictWith(DesktopAction action) const;

  bool operator==(const KeyBindings&) const = default;

 private:
  std::array<kx::KeyCode, kDesktopActionCount> _keys{};
};

}  // namespace Korvex
