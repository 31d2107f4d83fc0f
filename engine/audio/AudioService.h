#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/math/Math.h"

namespace kx {

class AudioClip;

/// How the audio service starts.
struct AudioOptions {
  /// No device at all (KORVEX_AUDIO=silent does the same).
  bool silent = false;
  /// Device voices in the pool.
  int voices = 32;
};

/// The sound device (OpenAL): a pool of voices and the clips' buffers. Without a device
/// (none present, or silent) sources keep their state all the same and nothing is heard.
class AudioService : public EngineService {
 public:
  /// Opens the default device unless silent; logs one line when there is none.
  explicit AudioService(const AudioOptions& options = {});
  /// Stops every voice and closes the device.
  ~AudioService() override;
  AudioService(const AudioService&) = delete;
  AudioService& operator=(const AudioService&) = delete;

  /// True when a device is open and sound is heard.
  bool HasDevice() const { return _device != nullptr; }
  /// Voices free for new sounds.
  int FreeVoices() const { return static_cast<int>(_free.size()); }
  int VoiceCount() const { return static_cast<int>(_voices.size()); }

  /// What one voice should do this frame (the audio system fills it).
  struct VoiceState {
    /// World position, for 3D voices.
    Vec3 position{0.0f};
    /// False: heard flat, at the listener.
    bool spatial = false;
    float gain = 1.0f;
    float pitch = 1.0f;
    bool paused = false;
    bool loop = false;
  };
  /// A free voice playing clip from offset seconds, or -1 when all are busy.
  int StartVoice(const AudioClip& clip, float offsetSeconds, const VoiceState& state);
  /// Updates a voice's gain, pitch, position and pause.
  void UpdateVoice(int voice, const VoiceState& state);
  /// Stops a voice and returns it to the pool.
  void StopVoice(int voice);
  /// True while the device still plays the voice.
  bool VoicePlaying(int voice) const;
  /// The listener's pose and the global gain.
  void SetListener(const Vec3& position, const Vec3& forward, const Vec3& up, float gain);

 private:
  uint32_t BufferFor(const AudioClip& clip);

  void* _device = nullptr;
  void* _context = nullptr;
  uint64_t _generation = 0;
  std::vector<uint32_t> _voices;
  std::vector<int> _free;
  std::vector<uint8_t> _voicePaused;
  std::vector<uint32_t> _buffers;
};

}  // namespace kx
