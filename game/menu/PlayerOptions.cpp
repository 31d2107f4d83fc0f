/*
 * Holds the player's options and key bindings in memory and keeps them within what the game
 * accepts. Load starts from the defaults and lays the stored values over them; Set and SetKey
 * change the memory and the store together. Numeric options pass through Checked both when loaded
 * and when set, and the kInfo table gives it the limits and the fallback.
 */
#include "game/menu/PlayerOptions.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/storage/StoredSettings.h"
#include "game/input/DesktopInputController.h"
#include "game/menu/OptionKeys.h"

namespace Korvex {

namespace {
namespace keys = OptionKeys;
using K = OptionKind;

// Indexed by the Option value, so the rows must stand in the order of that enum. Each row gives
// the key, the kind, the minimum, the maximum, the fallback and the choices; only a Choice row
// fills the last.
constexpr std::array<OptionInfo, kOptionCount> kInfo = {{
    {keys::kMouseSensitivity, K::Range, 5, 200, 40, {}},
    {keys::kPadSensitivity, K::Range, 20, 300, 100, {}},
    {keys::kInvertMouse, K::Switch, 0, 1, 0, {}},
    {keys::kInvertPad, K::Switch, 0, 1, 0, {}},
    {keys::kInvertTouch, K::Switch, 0, 1, 0, {}},
    // The play camera's own normal view, so that a player who never set it sees no change.
    {keys::kFieldOfView, K::Range, 50, 90, 62, {}},
    {keys::kMasterVolume, K::Range, 0, 100, 100, {}},
    {keys::kEffectsVolume, K::Range, 0, 100, 100, {}},
    {keys::kMusicVolume, K::Range, 0, 100, 100, {}},
    {keys::kGraphics, K::Range, 0, 2, 1, {}},
    {keys::kFrameCap, K::Choice, 0, 144, 60, kFrameCaps},
    {keys::kShowFrameRate, K::Switch, 0, 1, 0, {}},
    {keys::kLeftHanded, K::Switch, 0, 1, 0, {}},
    {keys::kLeftShoulder, K::Switch, 0, 1, 0, {}},
    {keys::kHideKeyHelp, K::Switch, 0, 1, 0, {}},
    {keys::kHitFeedback, K::Switch, 0, 1, 1, {}},
    {keys::kAimAssist, K::Switch, 0, 1, 1, {}},
}};

std::string Quoted(std::string_view key) { return "\"" + std::string(key) + "\""; }
}  // namespace

const OptionInfo& PlayerOptions::Info(Option option) { return kInfo[static_cast<int>(option)]; }

PlayerOptions::PlayerOptions() : _keys(KeyBindings::Defaults()) {
  for (int i = 0; i < kOptionCount; ++i) {
    _values[i] = kInfo[i].fallback;
  }
}

int32_t PlayerOptions::Checked(Option option, int32_t value) {
  const OptionInfo& info = Info(option);
  switch (info.kind) {
    case K::Range:
      // Too high or too low goes to the nearest end: a mouse sensitivity of 250 becomes 200.
      return std::clamp(value, info.min, info.max);
    case K::Switch:
      // A switch has no nearest value, so 7 becomes the fallback, which for aim assist is 1.
      return value == 0 || value == 1 ? value : info.fallback;
    case K::Choice:
      // Only the list decides here; min and max are not looked at.
      return std::find(info.choices.begin(), info.choices.end(), value) != info.choices.end() ? value
                                                                                              : info.fallback;
  }
  return info.fallback;
}

PlayerOptions PlayerOptions::Load() {
  PlayerOptions options;
  for (int i = 0; i < kOptionCount; ++i) {
    const OptionInfo& info = kInfo[i];
    // A missing key keeps the default and is not written, so a later change of the default would
    // reach this player.
    if (!kx::StoredSettings::HasKey(info.key)) {
      continue;
    }
    const int32_t stored = kx::StoredSettings::GetInt(info.key, info.fallback);
    const int32_t good = Checked(static_cast<Option>(i), stored);
    if (good != stored) {
      kx::Log::Error("Options: stored " + Quoted(info.key) + " was " + std::to_string(stored) + ", " +
                     (info.kind == K::Range ? "out of range; clamped to " : "not a valid value; reset to ") +
                     std::to_string(good) + ".");
      // The corrected value is written back, so the next load finds it valid and logs nothing.
      kx::StoredSettings::SetInt(info.key, good);
    }
    options._values[i] = good;
  }
  const KeyBindings defaults = KeyBindings::Defaults();
  for (int i = 0; i < kDesktopActionCount; ++i) {
    const auto action = static_cast<DesktopAction>(i);
    const std::string_view key = OptionKeys::kKeys[i];
    if (!kx::StoredSettings::HasKey(key)) {
      continue;
    }
    const int32_t stored = kx::StoredSettings::GetInt(key);
    // The range is tested before the cast to KeyCode, so Bindable is asked only about values from
    // 1 to kKeyCount - 1.
    const bool known = stored > 0 && stored < kx::kKeyCount;
    if (!known || !KeyBindings::Bindable(static_cast<kx::KeyCode>(stored))) {
      const kx::KeyCode back = defaults.Key(action);
      kx::Log::Error("Options: stored " + Quoted(key) + " was " + std::to_string(stored) +
                     ", not a key an action can take; reset to " +
                     DesktopInputController::KeyDisplayName(back) + ".");
      kx::StoredSettings::SetInt(key, static_cast<int32_t>(back));
      // The options were built with the defaults, so this action already has the key named in the
      // log.
      continue;
    }
    options._keys.SetKey(action, static_cast<kx::KeyCode>(stored));
  }
  return options;
}

kx::RenderQuality PlayerOptions::QualityOf(GraphicsPreset preset) {
  switch (preset) {
    case GraphicsPreset::Low:
      return {1024, 400.0f, 0.75f, 2.0f};
    case GraphicsPreset::Medium:
      return {1536, 1000.0f, 1.0f, 1.5f};
    case GraphicsPreset::High:
      return {2048, 0.0f, 1.0f, 1.0f};
  }
  return {};
}

void PlayerOptions::Set(Option option, int32_t value) {
  const int32_t good = Checked(option, value);
  _values[static_cast<int>(option)] = good;
  kx::StoredSettings::SetInt(Info(option).key, good);
}

void PlayerOptions::SetKey(DesktopAction action, kx::KeyCode key) {
  if (!KeyBindings::Bindable(key)) {
    // A key that cannot be bound changes nothing, neither the binding nor the store.
    return;
  }
  _keys.SetKey(action, key);
  kx::StoredSettings::SetInt(OptionKeys::kKeys[static_cast<int>(action)], static_cast<int32_t>(key));
}

void PlayerOptions::ResetKeys() {
  // Together: a kill halfway must not leave half the keys reset.
  kx::SettingsStore::Batch batch(kx::StoredSettings::Store());
  // The batch lasts to the end of the method and so covers every write of the loop.
  _keys = KeyBindings::Defaults();
  for (int i = 0; i < kDesktopActionCount; ++i) {
    kx::StoredSettings::SetInt(OptionKeys::kKeys[i],
                               static_cast<int32_t>(_keys.Key(static_cast<DesktopAction>(i))));
  }
}

}  // namespace Korvex
