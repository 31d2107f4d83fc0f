#pragma once

namespace kx {

/// What a sound is, for the player's volume of each kind.
enum class SoundKind { Effects, Music, Count };

/// The global listener volume: every sound is scaled by it.
class Listener {
 public:
  /// 0 (silent) .. 1 (full); clamped.
  static void SetVolume(float volume);
  static float Volume();
  /// The player's master volume, on every kind, 0..1 (clamped); apart from SetVolume,
  /// which the sound switch owns.
  static void SetMasterVolume(float volume);
  static float MasterVolume();
  /// The volume of one kind of sound, 0..1 (clamped).
  static void SetKindVolume(SoundKind kind, float volume);
  static float KindVolume(SoundKind kind);
  /// What a sound of that kind is scaled by: master x kind.
  static float KindGain(SoundKind kind);
};

}  // namespace kx
