#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/render/Renderer.h"
#include "game/input/KeyBindings.h"

namespace Korvex {

/// The player's options kept in the stored settings; every one is a whole number there.
enum class Option {
  MouseSensitivity,
  PadSensitivity,
  InvertMouse,
  InvertPad,
  InvertTouch,
  FieldOfView,
  MasterVolume,
  EffectsVolume,
  MusicVolume,
  Graphics,
  FrameCap,
  ShowFrameRate,
  LeftHanded,
  LeftShoulder,
  HideKeyHelp,
  HitFeedback,
  AimAssist,
  Count
};

inline constexpr int kOptionCount = static_cast<int>(Option::Count);

/// The graphics presets, in stored order.
enum class GraphicsPreset { Low, Medium, High };

/// How a stored value is checked.
enum class OptionKind {
  /// Clamped into [min, max].
  Range,
  /// 0 or 1; anything else goes back to the default.
  Switch,
  /// One of a list; anything else goes back to the default.
  Choice,
};

/// One option's key, kind, bounds and default.
struct OptionInfo {
  std::string_view key;
  OptionKind kind;
  int32_t min;
  int32_t max;
  int32_t fallback;
  std::span<const int32_t> choices;
};

/// The frame-rate caps offered, frames per second; 0 is no cap.
inline constexpr std::array<int32_t, 5> kFrameCaps = {30, 60, 120, 144, 0};

/// The options as read from the stored settings, checked. Load reads them all; Set writes one.
class PlayerOptions {
 public:
  static const OptionInfo& Info(Option option);

  /// Reads every option. A bad stored value (out of range, not a switch, not a listed
  /// choice, not a key) is put right, written back, and reported in one line.
  static PlayerOptions Load();
  /// Every option at its default.
  PlayerOptions();

  int32_t Get(Option option) const { return _values[static_cast<int>(option)]; }
  bool On(Option option) const { return Get(option) != 0; }
  /// Sets a value (checked silently: the panel offers only good ones) and stores it.
  void Set(Option option, int32_t value);

  const KeyBindings& Keys() const { return _keys; }
  /// Sets one action's key and stores it.
  void SetKey(DesktopAction action, kx::KeyCode key);
  /// Every action back on its default key, stored.
  void ResetKeys();

  /// Mouse look sensitivity, the controller's factor.
  float MouseSensitivity() const { return static_cast<float>(Get(Option::MouseSensitivity)) / 10.0f; }
  /// Pad look factor, 1 at the normal turn rate.
  float PadSensitivity() const { return static_cast<float>(Get(Option::PadSensitivity)) / 100.0f; }
  /// Volume 0..1.
  float Volume(Option option) const { return static_cast<float>(Get(option)) / 100.0f; }
  GraphicsPreset Graphics() const { return static_cast<GraphicsPreset>(Get(Option::Graphics)); }
  /// The renderer's knobs for a preset.
  static kx::RenderQuality QualityOf(GraphicsPreset preset);

  /// The value a stored one becomes: itself when good, else clamped or the default.
  static int32_t Checked(Option option, int32_t value);

 private:
  std::array<int32_t, kOptionCount> _values{};
  KeyBindings _keys;
};

}  // namespace Korvex
