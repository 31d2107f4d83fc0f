#pragma once

#include <array>
#include <string_view>

namespace Korvex::OptionKeys {

// The keys of the player's options in the stored settings, apart from the game's own keys.

/// Mouse look sensitivity, tenths (40: 4.0).
inline constexpr std::string_view kMouseSensitivity = "OptMouseSensitivity";
/// Pad look sensitivity, percent of the normal turn rate.
inline constexpr std::string_view kPadSensitivity = "OptPadSensitivity";
/// 1: vertical look inverted for that device.
inline constexpr std::string_view kInvertMouse = "OptInvertMouse";
inline constexpr std::string_view kInvertPad = "OptInvertPad";
inline constexpr std::string_view kInvertTouch = "OptInvertTouch";
/// The camera's normal field of view on foot, degrees.
inline constexpr std::string_view kFieldOfView = "OptFieldOfView";
/// Volumes, percent.
inline constexpr std::string_view kMasterVolume = "OptMasterVolume";
inline constexpr std::string_view kEffectsVolume = "OptEffectsVolume";
inline constexpr std::string_view kMusicVolume = "OptMusicVolume";
/// Graphics preset: 0 low, 1 medium, 2 high.
inline constexpr std::string_view kGraphics = "OptGraphics";
/// Frame-rate cap, frames per second; 0: no cap.
inline constexpr std::string_view kFrameCap = "OptFrameCap";
/// 1: the frame rate shows in a corner.
inline constexpr std::string_view kShowFrameRate = "OptShowFrameRate";
/// 1: the touch controls mirrored for the left hand.
inline constexpr std::string_view kLeftHanded = "OptLeftHanded";
/// 1: the camera starts over the left shoulder.
inline constexpr std::string_view kLeftShoulder = "OptLeftShoulder";
/// 1: the key help is hidden.
inline constexpr std::string_view kHideKeyHelp = "OptHideKeyHelp";
/// 1: screen feedback on hits (default on).
inline constexpr std::string_view kHitFeedback = "OptHitFeedback";
/// 1: aim assist on touch (default on).
inline constexpr std::string_view kAimAssist = "OptAimAssist";

/// The key of each desktop action, in DesktopAction order; the value is a key code.
inline constexpr std::array<std::string_view, 15> kKeys = {
    "OptKeyForward", "OptKeyBack",     "OptKeyLeft",      "OptKeyRight",    "OptKeyRun",
    "OptKeyJump",    "OptKeyCrouch",   "OptKeyReload",    "OptKeyGrenade",  "OptKeyUse",
    "OptKeyBrake",   "OptKeyLeanLeft", "OptKeyLeanRight", "OptKeyShoulder", "OptKeyPause"};

}  // namespace Korvex::OptionKeys
