#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace kx {

class AudioClip;

/// The surfaces footsteps know.
enum class FootstepSurface { Ground, Metal, Concrete, Snow, Wood };

/// The shape of a synthesized gunshot.
struct GunshotParams {
  /// Whole clip, seconds.
  float length = 0.4f;
  /// Decay of the blast, seconds.
  float decay = 0.07f;
  /// Pitch of the low thump, Hz.
  float body = 120.0f;
  /// Share of the sharp high crack, 0..1.
  float crack = 0.7f;
  /// Share of the echoing tail, 0..1.
  float tail = 0.3f;
  uint32_t seed = 1;
};

/// Sounds made in code, the same samples every time (mono, 22050 Hz). Clips without
/// parameters are made once and shared.
class SoundKit {
 public:
  /// Sample rate of every clip of the kit, Hz.
  static constexpr int kSampleRate = 22050;

  /// A new gunshot of the given shape.
  static std::shared_ptr<AudioClip> Gunshot(const GunshotParams& params);
  /// The four gun presets: short and light up to long and booming.
  static std::shared_ptr<AudioClip> Pistol();
  static std::shared_ptr<AudioClip> Rifle();
  static std::shared_ptr<AudioClip> Shotgun();
  static std::shared_ptr<AudioClip> Sniper();
  /// Trigger pulled on an empty gun.
  static std::shared_ptr<AudioClip> EmptyClick();
  /// Magazine out and in.
  static std::shared_ptr<AudioClip> ReloadClick();
  /// Car engine, a seamless loop.
  static std::shared_ptr<AudioClip> EngineHum();
  /// Helicopter blades, a seamless loop.
  static std::shared_ptr<AudioClip> Rotor();
  /// One step on a surface; variants 0..3 differ a little.
  static std::shared_ptr<AudioClip> Footstep(FootstepSurface surface, int variant = 0);
  /// The surface of a tag ("Ground", "Metal", "Concrete", "Snow", "Wood"); others are Ground.
  static FootstepSurface SurfaceFromName(std::string_view name);
  /// A grenade or car blast with a long rumble.
  static std::shared_ptr<AudioClip> Explosion();
  /// A crack and a rolling rumble.
  static std::shared_ptr<AudioClip> Thunder();
  /// Steady rain, a seamless loop.
  static std::shared_ptr<AudioClip> Rain();
  /// A short hurt voice.
  static std::shared_ptr<AudioClip> PainGrunt();
  /// A button press.
  static std::shared_ptr<AudioClip> UiClick();
  /// A short music loop (four bars), seamless.
  static std::shared_ptr<AudioClip> MusicLoop();
};

}  // namespace kx
