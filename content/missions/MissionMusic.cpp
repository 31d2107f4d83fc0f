#include "content/missions/MissionMusic.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundSynth.h"

namespace content::missions {

using namespace kx::SoundSynth;

std::shared_ptr<kx::AudioClip> SnowMusic() {
  static std::shared_ptr<kx::AudioClip> c;
  return Once(c, [] {
    // Four bars of three beats at 60 a minute, in D minor; pads swell and fade inside their
    // bar and the bells die out before the next, so the loop has no seam.
    const float beat = 1.0f;
    const float bar = 3.0f * beat;
    std::vector<float> s(Samples(4.0f * bar));
    static constexpr std::array<std::array<int, 3>, 4> kChords{
        {{50, 53, 57}, {46, 50, 53}, {48, 52, 55}, {45, 49, 52}}};  // Dm, Bb, C, A
    static constexpr std::array<int, 12> kBells{74, 72, 69, 70, 69, 65, 67, 64, 60, 61, 64, 69};
    std::array<std::array<float, 3>, 4> chordHz{};
    for (size_t b = 0; b < 4; ++b) {
      for (size_t n = 0; n < 3; ++n) {
        chordHz[b][n] = MidiHz(kChords[b][n]);
      }
    }
    std::array<float, 12> bellHz{};
    for (size_t i = 0; i < bellHz.size(); ++i) {
      bellHz[i] = MidiHz(kBells[i]);
    }
    Noise noise(977);
    LowPass wind(400.0f);
    for (size_t i = 0; i < s.size(); ++i) {
      const float t = TimeOf(i);
      const size_t b = std::min<size_t>(static_cast<size_t>(t / bar), 3);
      const float inBar = t - static_cast<float>(b) * bar;
      const size_t k = std::min<size_t>(static_cast<size_t>(t / beat), bellHz.size() - 1);
      const float inBeat = t - static_cast<float>(k) * beat;
      float pad = 0.0f;
      for (float hz : chordHz[b]) {
        // A slight detune makes the pad breathe.
        pad += std::sin(kTwoPi * hz * inBar) + 0.5f * std::sin(kTwoPi * hz * 1.003f * inBar);
      }
      pad *= std::min(1.0f, inBar / 0.8f) * std::min(1.0f, (bar - inBar) / 0.8f) * 0.1f;
      const float bell =
          (std::sin(kTwoPi * bellHz[k] * inBeat) + 0.3f * std::sin(kTwoPi * bellHz[k] * 2.76f * inBeat)) *
          std::exp(-inBeat / 0.25f) * std::min(1.0f, inBeat / 0.005f) *
          std::min(1.0f, (beat - inBeat) / 0.02f);
      const float gust = 0.5f + 0.5f * std::sin(kTwoPi * t / (4.0f * bar));
      const float air = wind(noise.Next()) * gust * 0.6f;
      s[i] = pad + 0.35f * bell + air;
    }
    return ToClip("SnowMusic", s, 0.55f);
  });
}

}  // namespace content::missions
