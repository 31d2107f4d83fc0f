/*
 * Keeps one main clip and a fixed pool of one-shots on game time, with the device's voices
 * following that state. Starting, replacing or seeking a clip stops its old voice and leaves the
 * record with voice -1; the next Advance then starts a voice at the recorded time. Advance also
 * moves time, loops or ends clips and passes on gain, pitch and position, so playback keeps its
 * timing when there is no device.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Listener.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace kx {

namespace {
// Sums of frame times fall a hair short of the clip's end; do not spend a frame on that.
constexpr double kEndTolerance = 1e-5;
}  // namespace

AudioService* AudioSource::Device() {
  if (!Engine::HasCurrent()) {
    return nullptr;
  }
  AudioService* s = Engine::Current().Service<AudioService>();
  return s && s->HasDevice() ? s : nullptr;
}

void AudioSource::Play() {
  if (!_clip) {
    return;
  }
  // The record holds the voice's index, so the voice must be stopped before the record is
  // overwritten; nothing could stop it afterwards.
  if (_main.voice >= 0) {
    if (AudioService* d = Device()) {
      d->StopVoice(_main.voice);
    }
  }
  _main = Playback{};
  // The playback keeps its own reference: a later SetClip leaves the running clip alone until the
  // next Play.
  _main.clip = _clip;
  _main.active = true;
  _main.loop = _loop;
  _paused = false;
}

void AudioSource::Stop() {
  ReleaseVoices();
  _main.active = false;
  _main.time = 0.0;
  for (Playback& p : _oneShots) {
    p = Playback{};
  }
  _paused = false;
}

void AudioSource::Pause() { _paused = true; }
void AudioSource::UnPause() { _paused = false; }

bool AudioSource::IsPlaying() const { return !_paused && (_main.active || OneShotCount() > 0); }

int AudioSource::OneShotCount() const {
  return static_cast<int>(
      std::count_if(_oneShots.begin(), _oneShots.end(), [](const Playback& p) { return p.active; }));
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
  if (!clip) {
    return;
  }
  Playback* slot = nullptr;
  double oldest = -1.0;
  for (Playback& p : _oneShots) {
    if (!p.active) {
      slot = &p;
      break;
    }
    // With no free slot, the one furthest through by fraction gives way: 0.5 s into a 1 s clip
    // (0.5) goes before 2 s into a 10 s clip (0.2). Starting from -1 lets the first slot win even
    // at 0, so slot is never null.
    const double progress = p.time / std::max(p.clip->Length(), 1e-6f);
    if (progress > oldest) {
      oldest = progress;
      slot = &p;
    }
  }
  if (slot->voice >= 0) {
    if (AudioService* d = Device()) {
      d->StopVoice(slot->voice);
    }
  }
  *slot = Playback{};
  slot->clip = std::move(clip);
  slot->volumeScale = std::max(volumeScale, 0.0f);
  slot->active = true;
}

void AudioSource::SetTime(float seconds) {
  const float len = _main.clip ? _main.clip->Length() : (_clip ? _clip->Length() : 0.0f);
  _main.time = std::clamp(seconds, 0.0f, len);
  // The device voice restarts from the new place next frame.
  if (_main.voice >= 0) {
    if (AudioService* d = Device()) {
      d->StopVoice(_main.voice);
    }
    _main.voice = -1;
  }
}

void AudioSource::SetVolume(float volume) { _volume = std::clamp(volume, 0.0f, 1.0f); }
void AudioSource::SetPitch(float pitch) { _pitch = std::clamp(pitch, 0.01f, 10.0f); }
void AudioSource::SetSpatialBlend(float blend) { _spatialBlend = std::clamp(blend, 0.0f, 1.0f); }

void AudioSource::SetDistances(float minDistance, float maxDistance) {
  // A minimum above zero keeps Attenuation's division finite, and the maximum is raised to it so
  // std::clamp gets ordered bounds: (5, 2) becomes (5, 5).
  _minDistance = std::max(minDistance, 0.01f);
  _maxDistance = std::max(maxDistance, _minDistance);
}

float AudioSource::Attenuation(float distance) const {
  const float d = std::clamp(distance, _minDistance, _maxDistance);
  return _minDistance / d;
}

void AudioSource::OnEnable() {
  _system = &GetScene().System<AudioSystem>();
  _system->Add(*this);
  if (_playOnCreate) {
    Play();
  }
}

void AudioSource::OnDisable() {
  Stop();
  if (_system) {
    _system->Remove(*this);
    _system = nullptr;
  }
}

void AudioSource::ReleaseVoices() {
  AudioService* d = Device();
  auto release = [d](Playback& p) {
    if (p.voice >= 0 && d) {
      d->StopVoice(p.voice);
    }
    p.voice = -1;
  };
  release(_main);
  for (Playback& p : _oneShots) {
    release(p);
  }
}

void AudioSource::Advance(const Frame& frame) {
  float distanceGain = 1.0f;
  if (_spatialBlend > 0.0f && frame.hasListener) {
    const float d = glm::length(GetTransform().Position() - frame.listener);
    distanceGain = Lerp(1.0f, Attenuation(d), _spatialBlend);
  }
  const float gain = _volume * distanceGain * frame.kindGain[static_cast<int>(_kind)];
  // Copied each frame so that SetLoop works on a clip already playing.
  _main.loop = _loop;
  Advance(_main, frame, gain, false);
  // Listener volume enters just this reported figure; the voices get gain without it, as
  // AudioSystem gives that volume to the device.
  _gain = gain * Listener::Volume();
  for (Playback& p : _oneShots) {
    Advance(p, frame, gain, true);
  }
}

void AudioSource::Advance(Playback& p, const Frame& frame, float gain, bool oneShot) {
  if (!p.active) {
    return;
  }
  const bool held = _paused || frame.frozen;
  if (!held) {
    p.time += static_cast<double>(frame.dt) * _pitch;
    const double len = p.clip->Length();
    if (p.time + kEndTolerance >= len) {
      // Wrapping keeps the overshoot: 2.03 s in a 2 s clip becomes 0.03. The length check keeps
      // fmod from a zero divisor.
      if (p.loop && len > 0.0) {
        // Just short of the end by rounding counts as the end itself.
        p.time = p.time >= len ? std::fmod(p.time, len) : 0.0;
      } else {
        if (p.voice >= 0 && frame.device) {
          frame.device->StopVoice(p.voice);
        }
        p.voice = -1;
        p.active = false;
        // The main clip rests at its end for Time() to report; a one-shot empties its slot.
        p.time = oneShot ? 0.0 : len;
        if (oneShot) {
          p.clip.reset();
        }
        return;
      }
    }
  }
  if (!frame.device) {
    return;
  }
  AudioService::VoiceState state;
  state.position = GetTransform().Position();
  state.spatial = _spatialBlend >= 0.5f;
  state.gain = gain * p.volumeScale;
  state.pitch = _pitch;
  state.paused = held;
  state.loop = p.loop;
  // A held clip gets this far too, so the device learns of the pause. After a loop wrap the voice
  // is not moved here; state.loop has to carry it round.
  if (p.voice < 0) {
    p.voice = frame.device->StartVoice(*p.clip, static_cast<float>(p.time), state);
  } else {
    frame.device->UpdateVoice(p.voice, state);
  }
}

}  // namespace kx
