/*
 * Plays clips through a fixed pool of OpenAL sources. A voice is an index into the pool:
 * StartVoice takes it from the free list, UpdateVoice adjusts it and StopVoice gives it back.
 * Clips are uploaded on first use and their buffers kept until the service is destroyed. Without a
 * device the pool is empty, so StartVoice returns -1.
 */
#include "engine/audio/AudioService.h"

#include <cstdlib>
#include <string_view>

#include <AL/al.h>
#include <AL/alc.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace kx {

namespace {
// Process-wide on purpose: clips outlive engines, and a device must never take a buffer of
// another device (an earlier or an outer engine's) for its own. An id allocator, not state.
uint64_t gGenerations = 0;

// OpenAL is right-handed; the world is left-handed.
void ToAl(const Vec3& v, ALfloat out[3]) {
  // Flipping one axis changes the handedness: (1, 2, 3) becomes (1, 2, -3).
  out[0] = v.x;
  out[1] = v.y;
  out[2] = -v.z;
}
}  // namespace

// The first generation is 1, so a clip's initial owner of 0 matches no service.
AudioService::AudioService(const AudioOptions& options) : _generation(++gGenerations) {
  const char* env = std::getenv("KORVEX_AUDIO");
  const bool silent = options.silent || (env && std::string_view(env) == "silent");
  if (!silent) {
    if (ALCdevice* device = alcOpenDevice(nullptr)) {
      ALCcontext* context = alcCreateContext(device, nullptr);
      if (context && alcMakeContextCurrent(context)) {
        _device = device;
        _context = context;
      } else {
        if (context) {
          alcDestroyContext(context);
        }
        alcCloseDevice(device);
      }
    }
  }
  if (!_device) {
    Log::Info("Audio: no sound device; sound is silent.");
    return;
  }
  // Distance fall-off is the sources' own, the same with or without a device.
  alDistanceModel(AL_NONE);
  for (int i = 0; i < options.voices; ++i) {
    ALuint s = 0;
    alGenSources(1, &s);
    // The device may grant fewer sources than asked for; the pool then keeps those it got.
    if (alGetError() != AL_NO_ERROR) {
      break;
    }
    _voices.push_back(s);
  }
  _voicePaused.assign(_voices.size(), 0);
  // Filled from the highest index down, because voices are taken from the back: voice 0 goes out
  // first.
  for (int i = static_cast<int>(_voices.size()) - 1; i >= 0; --i) {
    _free.push_back(i);
  }
}

AudioService::~AudioService() {
  if (!_device) {
    return;
  }
  for (ALuint s : _voices) {
    alSourceStop(s);
    // OpenAL refuses to delete a buffer that is still attached to a source, so the sources let go
    // of theirs first.
    alSourcei(s, AL_BUFFER, 0);
  }
  if (!_voices.empty()) {
    alDeleteSources(static_cast<ALsizei>(_voices.size()), _voices.data());
  }
  if (!_buffers.empty()) {
    alDeleteBuffers(static_cast<ALsizei>(_buffers.size()), _buffers.data());
  }
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(static_cast<ALCcontext*>(_context));
  alcCloseDevice(static_cast<ALCdevice*>(_device));
}

uint32_t AudioService::BufferFor(const AudioClip& clip) {
  // The clip itself remembers its buffer, so a second start on the same device uploads nothing.
  if (clip._bufferOwner == _generation) {
    return clip._buffer;
  }
  ALuint b = 0;
  alGenBuffers(1, &b);
  const ALenum format = clip.Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
  alBufferData(b, format, clip.Samples().data(),
               static_cast<ALsizei>(clip.Samples().size() * sizeof(int16_t)), clip.SampleRate());
  if (alGetError() != AL_NO_ERROR) {
    Log::Error("Audio: could not load clip \"" + clip.Name() + "\" into the device.");
  }
  _buffers.push_back(b);
  clip._buffer = b;
  clip._bufferOwner = _generation;
  return b;
}

int AudioService::StartVoice(const AudioClip& clip, float offsetSeconds, const VoiceState& state) {
  if (!_device || _free.empty()) {
    return -1;
  }
  const int v = _free.back();
  _free.pop_back();
  const ALuint s = _voices[static_cast<size_t>(v)];
  alSourcei(s, AL_BUFFER, static_cast<ALint>(BufferFor(clip)));
  // Cleared before UpdateVoice, which would otherwise see the pause flag of the voice's last sound
  // and start playing before the offset is set.
  _voicePaused[static_cast<size_t>(v)] = 0;
  UpdateVoice(v, VoiceState{state.position, state.spatial, state.gain, state.pitch, false, state.loop});
  alSourcef(s, AL_SEC_OFFSET, offsetSeconds);
  alSourcePlay(s);
  // A sound that begins paused is played and paused at once, so that it holds at its offset and a
  // later update can resume it.
  if (state.paused) {
    alSourcePause(s);
    _voicePaused[static_cast<size_t>(v)] = 1;
  }
  return v;
}

// The index is not checked, so it must come from a successful StartVoice, not be its -1.
void AudioService::UpdateVoice(int voice, const VoiceState& state) {
  const ALuint s = _voices[static_cast<size_t>(voice)];
  alSourcef(s, AL_GAIN, state.gain);
  alSourcef(s, AL_PITCH, state.pitch);
  alSourcei(s, AL_LOOPING, state.loop ? AL_TRUE : AL_FALSE);
  if (state.spatial) {
    ALfloat p[3];
    ToAl(state.position, p);
    alSourcei(s, AL_SOURCE_RELATIVE, AL_FALSE);
    alSourcefv(s, AL_POSITION, p);
  } else {
    // A zero position relative to the listener stays with it wherever it moves.
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(s, AL_POSITION, 0.0f, 0.0f, 0.0f);
  }
  // Play and pause are sent only when the state changes. A sound that has run out is therefore not
  // restarted by further updates.
  uint8_t& paused = _voicePaused[static_cast<size_t>(voice)];
  if (state.paused && !paused) {
    alSourcePause(s);
    paused = 1;
  } else if (!state.paused && paused) {
    alSourcePlay(s);
    paused = 0;
  }
}

// A sound that ends by itself still holds its voice until this call. Call it once per start, since
// the index joins the free list unconditionally.
void AudioService::StopVoice(int voice) {
  if (voice < 0 || voice >= static_cast<int>(_voices.size())) {
    return;
  }
  const ALuint s = _voices[static_cast<size_t>(voice)];
  alSourceStop(s);
  alSourcei(s, AL_BUFFER, 0);
  _free.push_back(voice);
}

bool AudioService::VoicePlaying(int voice) const {
  if (voice < 0 || voice >= static_cast<int>(_voices.size())) {
    return false;
  }
  ALint state = AL_STOPPED;
  alGetSourcei(_voices[static_cast<size_t>(voice)], AL_SOURCE_STATE, &state);
  // A paused voice also gives false, as its state is AL_PAUSED.
  return state == AL_PLAYING;
}

void AudioService::SetListener(const Vec3& position, const Vec3& forward, const Vec3& up, float gain) {
  ALfloat p[3];
  ToAl(position, p);
  // OpenAL takes the orientation as six floats, forward first and then up.
  ALfloat orientation[6];
  ToAl(forward, orientation);
  ToAl(up, orientation + 3);
  alListenerfv(AL_POSITION, p);
  alListenerfv(AL_ORIENTATION, orientation);
  alListenerf(AL_GAIN, gain);
}

}  // namespace kx
