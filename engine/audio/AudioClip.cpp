/*
 * Builds clips from float or 16-bit samples. The float path converts and then hands over to the
 * 16-bit one, so both share its checks and its single place of construction.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace kx {

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::span<const float> samples,
                                                  int channels, int sampleRate) {
  std::vector<int16_t> pcm(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    // Clamping first keeps the cast in range: 1 gives 32767, -1 gives -32767 and 0.5 rounds up to
    // 16384.
    pcm[i] = static_cast<int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
  }
  return FromPcm16(std::move(name), std::move(pcm), channels, sampleRate);
}

std::shared_ptr<AudioClip> AudioClip::FromPcm16(std::string name, std::vector<int16_t> samples, int channels,
                                                int sampleRate) {
  assert((channels == 1 || channels == 2) && "AudioClip: channels must be 1 or 2");
  assert(sampleRate > 0 && "AudioClip: sample rate must be positive");
  assert(samples.size() % static_cast<size_t>(channels) == 0 && "AudioClip: stereo samples come in pairs");
  // The constructor is private, which rules out std::make_shared.
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->_name = std::move(name);
  clip->_channels = channels;
  clip->_sampleRate = sampleRate;
  clip->_samples = std::move(samples);
  return clip;
}

}  // namespace kx
