#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace kx {

class AudioClip;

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

/// Building blocks for sounds made in code: seeded noise, filters, struck-metal partials,
/// loop folding and the step from samples to a clip. Every clip is mono at kSampleRate.
namespace SoundSynth {

/// Sample rate of every synthesized clip, Hz.
inline constexpr int kSampleRate = 22050;
inline constexpr float kTwoPi = 6.28318530717958647692f;

/// xorshift32 noise: the same values for the same seed on every run.
struct Noise {
  uint32_t s;
  explicit Noise(uint32_t seed) : s(seed ? seed : 0x9e3779b9u) {}
  /// Next value, -1..1.
  float Next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return static_cast<float>(s) / 2147483648.0f - 1.0f;
  }
  /// Next value, 0..1.
  float Uniform() { return 0.5f * (Next() + 1.0f); }
};

/// One-pole low-pass; a high-pass is the input minus it.
struct LowPass {
  float a;
  float y = 0.0f;
  /// Cutoff, Hz.
  explicit LowPass(float cutoff);
  float operator()(float x) { return y += a * (x - y); }
  void SetCutoff(float cutoff);
};

/// Two-pole resonant band-pass (a voice formant, a ringing plate).
struct BandPass {
  float b0, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  /// Centre, Hz; q, the sharpness of the peak.
  BandPass(float centre, float q);
  float operator()(float x) {
    const float y = b0 * x - b0 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

/// Number of samples in a stretch of time, seconds.
inline size_t Samples(float seconds) {
  return static_cast<size_t>(seconds * static_cast<float>(kSampleRate));
}
/// Time of sample i, seconds.
inline float TimeOf(size_t i) { return static_cast<float>(i) / static_cast<float>(kSampleRate); }
/// A struck metal part at time t (seconds): a few inharmonic partials over base (Hz)
/// ringing down over decay (seconds).
float Ring(float t, float base, float decay);
/// The pitch of a MIDI note number, Hz.
float MidiHz(int note);
/// Fades the stretch past loopLength into the start and cuts it off, so a noise loop has
/// no seam.
void FoldLoop(std::vector<float>& samples, size_t loopLength);
/// Scales the samples to the given peak (0..1) and makes a mono clip of them.
std::shared_ptr<AudioClip> ToClip(const char* name, std::vector<float>& samples, float peak);
/// A new gunshot of the given shape.
std::shared_ptr<AudioClip> Gunshot(const GunshotParams& params);

/// Makes a clip on first use and hands out the same one afterwards.
template <class Make>
std::shared_ptr<AudioClip> Once(std::shared_ptr<AudioClip>& slot, Make make) {
  if (!slot) {
    slot = make();
  }
  return slot;
}

}  // namespace SoundSynth

}  // namespace kx
