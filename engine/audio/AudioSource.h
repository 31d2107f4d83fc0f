#pragma once

#include <array>
#include <memory>

#include "engine/audio/Listener.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace kx {

class AudioClip;
class AudioService;
class AudioSystem;

/// Plays clips at its object: one main clip (Play/Stop/Pause, loop) and overlapping
/// one-shots. Its state runs on game time whether or not a sound device exists, so a clip
/// plays for Length() / pitch seconds of game time and stands still at time scale 0.
class AudioSource : public Component {
 public:
  /// One-shots that can sound at once on one source; a new one replaces the oldest.
  static constexpr int kMaxOneShots = 8;

  /// The main clip.
  void SetClip(std::shared_ptr<const AudioClip> clip) { _clip = std::move(clip); }
  const std::shared_ptr<const AudioClip>& Clip() const { return _clip; }

  /// Starts the main clip from its beginning (no clip: nothing happens).
  void Play();
  /// Stops the main clip and every one-shot.
  void Stop();
  /// Holds the main clip and the one-shots where they are; UnPause or Play goes on.
  void Pause();
  void UnPause();
  bool Paused() const { return _paused; }
  /// True while the main clip or a one-shot sounds (paused: false).
  bool IsPlaying() const;
  /// Plays a clip once over whatever is playing, its volume scaled by volumeScale.
  void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
  /// One-shots sounding now.
  int OneShotCount() const;

  /// Position in the main clip, seconds.
  float Time() const { return static_cast<float>(_main.time); }
  void SetTime(float seconds);

  /// 0..1 (clamped).
  float Volume() const { return _volume; }
  void SetVolume(float volume);
  /// Playback speed: 2 plays twice as fast and an octave up; 0.01..10 (clamped).
  float Pitch() const { return _pitch; }
  void SetPitch(float pitch);
  /// The main clip starts again at its end.
  bool Loop() const { return _loop; }
  void SetLoop(bool loop) { _loop = loop; }
  /// Plays the main clip whenever the source becomes enabled.
  bool PlayOnCreate() const { return _playOnCreate; }
  void SetPlayOnCreate(bool play) { _playOnCreate = play; }
  /// 0 plays flat (2D), 1 at the object's position with distance fall-off (3D).
  float SpatialBlend() const { return _spatialBlend; }
  void SetSpatialBlend(float blend);
  /// Full volume up to the minimum distance, then falling as min/distance down to the
  /// level at the maximum distance, where it stays; world units.
  float MinDistance() const { return _minDistance; }
  float MaxDistance() const { return _maxDistance; }
  void SetDistances(float minDistance, float maxDistance);

  /// Effects or music: which of the player's volumes scales it.
  SoundKind Kind() const { return _kind; }
  void SetKind(SoundKind kind) { _kind = kind; }

  /// The gain it played at last frame: volume x the kind's volume x listener volume x
  /// distance fall-off.
  float EffectiveGain() const { return _gain; }
  /// Distance fall-off for a listener at that distance, 0..1.
  float Attenuation(float distance) const;

  /// Registers with the scene's audio system (and plays if PlayOnCreate); disabling stops it.
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioSystem;
  struct Playback {
    std::shared_ptr<const AudioClip> clip;
    double time = 0.0;
    float volumeScale = 1.0f;
    bool active = false;
    bool loop = false;
    int voice = -1;
  };
  struct Frame {
    float dt;
    bool frozen;
    Vec3 listener;
    bool hasListener;
    AudioService* device;
    // Read once a frame, not once a source.
    float kindGain[static_cast<int>(SoundKind::Count)];
  };
  // The audio system advances the state once a frame, after the late updates.
  void Advance(const Frame& frame);
  void Advance(Playback& p, const Frame& frame, float gain, bool oneShot);
  void ReleaseVoices();
  static AudioService* Device();

  std::shared_ptr<const AudioClip> _clip;
  Playback _main;
  std::array<Playback, kMaxOneShots> _oneShots;
  float _volume = 1.0f;
  float _pitch = 1.0f;
  bool _loop = false;
  bool _playOnCreate = false;
  bool _paused = false;
  float _spatialBlend = 0.0f;
  float _minDistance = 1.0f;
  float _maxDistance = 500.0f;
  float _gain = 0.0f;
  SoundKind _kind = SoundKind::Effects;
  AudioSystem* _system = nullptr;
};

}  // namespace kx
