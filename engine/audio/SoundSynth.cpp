/*
 * Computes mono sounds sample by sample and hands them over as clips. Gunshot runs one seeded
 * noise stream through several one-pole filters, adds a sine thump and passes the buffer to
 * ToClip, which scales it. Filters remember past output, so samples must be fed in time order.
 */
#include "engine/audio/SoundSynth.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/audio/AudioClip.h"

namespace kx::SoundSynth {

namespace {
constexpr float kRate = static_cast<float>(kSampleRate);
}  // namespace

LowPass::LowPass(float cutoff) : a(1.0f - std::exp(-kTwoPi * cutoff / kRate)) {}

// Leaves y alone, so a cutoff changed in mid-sound continues from the last output without a jump.
void LowPass::SetCutoff(float cutoff) { a = 1.0f - std::exp(-kTwoPi * cutoff / kRate); }

BandPass::BandPass(float centre, float q) {
  const float w = kTwoPi * centre / kRate;
  const float alpha = std::sin(w) / (2.0f * q);
  const float a0 = 1.0f + alpha;
  b0 = alpha / a0;
  a1 = -2.0f * std::cos(w) / a0;
  a2 = (1.0f - alpha) / a0;
}

float Ring(float t, float base, float decay) {
  static constexpr std::array<float, 4> kRatios{1.0f, 2.76f, 5.40f, 8.93f};
  float v = 0.0f;
  for (size_t k = 0; k < kRatios.size(); ++k) {
    v +=
        std::sin(kTwoPi * base * kRatios[k] * t) * std::exp(-t * (k + 1) / decay) / static_cast<float>(k + 1);
  }
  return v;
}

// Note 69 gives 440 Hz and 81, twelve semitones up, gives 880.
float MidiHz(int note) { return 440.0f * std::pow(2.0f, (note - 69) / 12.0f); }

void FoldLoop(std::vector<float>& s, size_t loopLength) {
  // Needs s.size() >= loopLength. With 1200 samples and a loop of 1000, fade is 200 and s[0]
  // becomes the old s[1000], the natural successor of s[999] when the loop wraps.
  const size_t fade = s.size() - loopLength;
  for (size_t i = 0; i < fade; ++i) {
    const float w = static_cast<float>(i) / static_cast<float>(fade);
    s[i] = s[i] * w + s[loopLength + i] * (1.0f - w);
  }
  s.resize(loopLength);
}

std::shared_ptr<AudioClip> ToClip(const char* name, std::vector<float>& s, float peak) {
  float m = 0.0f;
  for (float v : s) {
    m = std::max(m, std::abs(v));
  }
  // A silent or empty buffer is left as it is, which avoids dividing by zero.
  if (m > 0.0f) {
    for (float& v : s) {
      v *= peak / m;
    }
  }
  return AudioClip::FromSamples(name, s, 1, kSampleRate);
}

std::shared_ptr<AudioClip> Gunshot(const GunshotParams& p) {
  std::vector<float> s(Samples(p.length));
  Noise noise(p.seed);
  LowPass bodyFilter(900.0f);
  LowPass crackLow(3000.0f);
  LowPass tailFilter(500.0f);
  // Accumulated because the thump's frequency changes with each sample: for a body of 120 it
  // starts at 300 Hz and sinks towards 120.
  float phase = 0.0f;
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = TimeOf(i);
    const float n = noise.Next();
    const float attack = std::min(1.0f, t / 0.0015f);
    const float blast = attack * std::exp(-t / p.decay);
    // The thump drops in pitch as the gas expands.
    phase += kTwoPi * p.body * (1.0f + 1.5f * std::exp(-t / 0.02f)) / kRate;
    const float thump = std::sin(phase) * attack * std::exp(-t / (p.decay * 1.5f));
    const float crack = (n - crackLow(n)) * attack * std::exp(-t / (p.decay * 0.25f));
    const float tail = tailFilter(n) * std::exp(-t / (p.length * 0.3f)) * std::min(1.0f, t / 0.03f);
    s[i] = bodyFilter(n) * blast * 1.6f + thump * 0.8f + crack * p.crack * 1.4f + tail * p.tail * 2.5f;
  }
  return ToClip("Gunshot", s, 0.95f);
}

}  // namespace kx::SoundSynth
