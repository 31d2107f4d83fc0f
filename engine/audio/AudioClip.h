#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kx {

/// A sound held in memory: 16-bit PCM, mono or stereo, interleaved.
class AudioClip {
 public:
  /// A clip from float samples in -1..1 (clamped), interleaved when stereo; channels 1 or 2.
  static std::shared_ptr<AudioClip> FromSamples(std::string name, std::span<const float> samples,
                                                int channels, int sampleRate);
  /// A clip from 16-bit samples, interleaved when stereo.
  static std::shared_ptr<AudioClip> FromPcm16(std::string name, std::vector<int16_t> samples, int channels,
                                              int sampleRate);

  /// A name for log lines.
  const std::string& Name() const { return _name; }
  /// 1 (mono) or 2 (stereo).
  int Channels() const { return _channels; }
  /// Frames per second, Hz.
  int SampleRate() const { return _sampleRate; }
  /// Sample frames (one sample per channel each).
  size_t Frames() const { return _samples.size() / static_cast<size_t>(_channels); }
  /// Duration at pitch 1, seconds.
  float Length() const { return static_cast<float>(Frames()) / static_cast<float>(_sampleRate); }
  /// The samples, interleaved.
  const std::vector<int16_t>& Samples() const { return _samples; }

 private:
  friend class AudioService;
  AudioClip() = default;
  std::string _name;
  int _channels = 1;
  int _sampleRate = 22050;
  std::vector<int16_t> _samples;
  // The device buffer made from this clip, and which device made it.
  mutable uint32_t _buffer = 0;
  mutable uint64_t _bufferOwner = 0;
};

}  // namespace kx
