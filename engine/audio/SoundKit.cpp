/*
 * Builds sound effects as float buffers from seeded noise, sines and small filters. A recipe sizes
 * its buffer, computes it sample by sample and passes it to Finish, which scales it to a chosen
 * peak and makes the clip. Noise, filters and running phases carry state from one sample to the
 * next, so samples must be made in order from the first. Presets and footsteps go through Once,
 * which builds on the first call and returns the same clip afterwards; noisy loops are made too
 * long and closed by FoldLoop.
 */
#include "engine/audio/SoundKit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace kx {

namespace {
constexpr float kRate = static_cast<float>(SoundKit::kSampleRate);
constexpr float kTwoPi = 6.28318530717958647692f;

// xorshift32: the same noise on every run.
struct Noise {
  uint32_t s;
  // A zero state would stay zero under the shifts and make Next return -1 forever, so a zero seed
  // is replaced.
  explicit Noise(uint32_t seed) : s(seed ? seed : 0x9e3779b9u) {}
  float Next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    // Dividing the 32-bit state by 2^31 gives 0..2, and the subtraction centres it on zero: -1..1.
    return static_cast<float>(s) / 2147483648.0f - 1.0f;
  }
  float Uniform() { return 0.5f * (Next() + 1.0f); }
};

// One-pole low-pass; high-pass is the input minus it.
struct LowPass {
  float a;
  float y = 0.0f;
  // The coefficient is the share of the gap to the input closed per sample: a 900 Hz cutoff gives
  // about 0.23.
  explicit LowPass(float cutoff) : a(1.0f - std::exp(-kTwoPi * cutoff / kRate)) {}
  float operator()(float x) { return y += a * (x - y); }
  // The output y is kept, so the cutoff can move in mid-sound without a jump.
  void SetCutoff(float cutoff) { a = 1.0f - std::exp(-kTwoPi * cutoff / kRate); }
};

// Two-pole resonant band-pass (a voice formant, a ringing plate).
struct BandPass {
  float b0, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  BandPass(float centre, float q) {
    const float w = kTwoPi * centre / kRate;
    // The gain is 1 at the centre, and the band is about centre / q wide: 650 Hz with q 5 passes
    // roughly 130 Hz.
    const float alpha = std::sin(w) / (2.0f * q);
    const float a0 = 1.0f + alpha;
    b0 = alpha / a0;
    a1 = -2.0f * std::cos(w) / a0;
    a2 = (1.0f - alpha) / a0;
  }
  float operator()(float x) {
    // The x1 term has weight zero in this filter, so x1 is kept just to become x2.
    const float y = b0 * x - b0 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// The fraction is cut off: 0.25 s is 5512.5 samples and yields 5512.
size_t Samples(float seconds) { return static_cast<size_t>(seconds * kRate); }
float T(size_t i) { return static_cast<float>(i) / kRate; }

std::shared_ptr<AudioClip> Finish(const char* name, std::vector<float>& s, float peak) {
  float m = 0.0f;
  for (float v : s) {
    m = std::max(m, std::abs(v));
  }
  // Scaling to the peak means the weights in a recipe set the balance of its layers, not the
  // loudness: a highest sample of 2.5 with peak 0.5 multiplies all by 0.2. A silent or empty
  // buffer skips the division.
  if (m > 0.0f) {
    for (float& v : s) {
      v *= peak / m;
    }
  }
  return AudioClip::FromSamples(name, s, 1, SoundKit::kSampleRate);
}

// Fades the extra stretch past the loop's end into its start, so noise loops have no seam.
void FoldLoop(std::vector<float>& s, size_t loopLength) {
  // The buffer must be at least loopLength long, or this unsigned difference wraps. The extra part
  // must not exceed the loop either, since it is read while the start is overwritten.
  const size_t fade = s.size() - loopLength;
  for (size_t i = 0; i < fade; ++i) {
    const float w = static_cast<float>(i) / static_cast<float>(fade);
    // At i = 0 the weight is 0, so the loop opens with the very sample that followed its last one;
    // the original start then takes over step by step.
    s[i] = s[i] * w + s[loopLength + i] * (1.0f - w);
  }
  s.resize(loopLength);
}

// A struck metal part: a few inharmonic partials ringing down.
float Ring(float t, float base, float decay) {
  static constexpr std::array<float, 4> kRatios{1.0f, 2.76f, 5.40f, 8.93f};
  float v = 0.0f;
  // Partial k starts at 1/(k+1) of the level and dies k+1 times as fast, so the high ones vanish
  // first. A base of 620 Hz gives 620, 1711, 3348 and 5537 Hz.
  for (size_t k = 0; k < kRatios.size(); ++k) {
    v +=
        std::sin(kTwoPi * base * kRatios[k] * t) * std::exp(-t * (k + 1) / decay) / static_cast<float>(k + 1);
  }
  return v;
}

// Note 69 is 440 Hz and 12 steps double it, so note 45, two octaves down, is 110 Hz.
float MidiHz(int note) { return 440.0f * std::pow(2.0f, (note - 69) / 12.0f); }

// The slot must outlive the call, as the static ones here do; it holds a reference, so the clip
// stays alive after its users let go.
template <class Make>
std::shared_ptr<AudioClip> Once(std::shared_ptr<AudioClip>& slot, Make make) {
  if (!slot) {
    slot = make();
  }
  return slot;
}
}  // namespace

// Builds a new clip on each call, so callers should keep the result. The decay has to be above
// zero because the envelopes divide by it.
std::shared_ptr<AudioClip> SoundKit::Gunshot(const GunshotParams& p) {
  std::vector<float> s(Samples(p.length));
  Noise noise(p.seed);
  LowPass bodyFilter(900.0f);
  LowPass crackLow(3000.0f);
  LowPass tailFilter(500.0f);
  float phase = 0.0f;
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = T(i);
    // One draw per sample feeds all three filters, so body, crack and tail are coloured versions
    // of the same noise.
    const float n = noise.Next();
    // A ramp of 1.5 ms, about 33 samples, keeps the start from clicking.
    const float attack = std::min(1.0f, t / 0.0015f);
    const float blast = attack * std::exp(-t / p.decay);
    // The thump drops in pitch as the gas expands.
    phase += kTwoPi * p.body * (1.0f + 1.5f * std::exp(-t / 0.02f)) / kRate;
    // The phase is summed step by step because the frequency changes: with body 150 it starts at
    // 375 Hz and sinks towards 150. Multiplying a changing frequency by t would bend the pitch
    // differently.
    const float thump = std::sin(phase) * attack * std::exp(-t / (p.decay * 1.5f));
    const float crack = (n - crackLow(n)) * attack * std::exp(-t / (p.decay * 0.25f));
    // The tail fades in over 30 ms, behind the blast, and its decay follows the clip length: 0.105
    // s for a 0.35 s clip.
    const float tail = tailFilter(n) * std::exp(-t / (p.length * 0.3f)) * std::min(1.0f, t / 0.03f);
    s[i] = bodyFilter(n) * blast * 1.6f + thump * 0.8f + crack * p.crack * 1.4f + tail * p.tail * 2.5f;
  }
  return Finish("Gunshot", s, 0.95f);
}

std::shared_ptr<AudioClip> SoundKit::Pistol() {
  static std::shared_ptr<AudioClip> c;
  // Values follow the field order of GunshotParams: length, decay, body, crack, tail, seed.
  // Reordering the fields would silently change the presets.
  return Once(c, [] { return Gunshot({0.35f, 0.05f, 150.0f, 0.75f, 0.2f, 11}); });
}

std::shared_ptr<AudioClip> SoundKit::Rifle() {
  static std::shared_ptr<AudioClip> c;
  return Once(c, [] { return Gunshot({0.5f, 0.07f, 115.0f, 0.85f, 0.35f, 23}); });
}

std::shared_ptr<AudioClip> SoundKit::Shotgun() {
  static std::shared_ptr<AudioClip> c;
  return Once(c, [] { return Gunshot({0.75f, 0.12f, 80.0f, 0.5f, 0.5f, 37}); });
}

std::shared_ptr<AudioClip> SoundKit::Sniper() {
  static std::shared_ptr<AudioClip> c;
  return Once(c, [] { return Gunshot({1.1f, 0.1f, 70.0f, 0.95f, 0.7f, 41}); });
}

std::shared_ptr<AudioClip> SoundKit::EmptyClick() {
  static std::shared_ptr<AudioClip> c;
  return Once(c, [] {
    std::vector<float> s(Samples(0.06f));
    Noise noise(5);
    LowPass low(2500.0f);
    for (size_t i = 0; i < s.size(); ++i) {
      const float t = T(i);
      const float n = noise.Next();
      s[i] = (n - low(n)) * std::exp(-t / 0.002f) + 0.4f * Ring(t, 2100.0f, 0.012f);
    }
    return Finish("EmptyClick", s, 0.6f);
  });
}

std::shared_ptr<AudioClip> SoundKit::ReloadClick() {
  static std::shared_ptr<AudioClip> c;
  return Once(c, [] {
    std::vector<float> s(Samples(0.45f));
    Noise noise(7);
    LowPass low(1800.0f);
    // Magazine out, then seated with a firmer clack.
    const std::array<std::pair<float, float>, 3> hits{{{0.0f, 0.6f}, {0.22f, 1.0f}, {0.26f, 0.5f}}};
    for (size_t i = 0; i < s.size(); ++i) {
      const float t = T(i);
      const float n = noise.Next();
      const float hp = n - low(n);
      float v = 0.0f;
      for (const auto& [at, gain] : hits) {
        if (t >= at) {
          // Each hit runs on its own clock and they overlap: at 0.27 s the second hit is 0.05 s
          // old and the third 0.01 s.
          const float u = t - at;
          v += gain * (hp * std::exp(-u / 0.004f) + 0.5f * Ring(u, 1300.0f, 0.03f));
        }
      }
      s[i] = v;
    }
    return Finish("ReloadClick", s, 0.7f);
  });
}

std::shared_ptr<AudioClip> SoundKit::EngineHum() {
  static std::shared_ptr<AudioClip> c;
  return Once(c, [] {
    // Whole numbers of cycles in 2 s for every partial and the wobble: the loop is seamless.
    const float length = 2.0f;
    std::vector<float> s(Samples(length));
    for (size_t i = 0; i < s.size(); ++i) {
      const float t = T(i);
      const float wobble = 1.0f + 0.25f * std::sin(kTwoPi * 12.0f * t);
      float v = 0.0f;
      static constexpr std::array<float, 5> kAmp{1.0f, 0.6f, 0.45f, 0.25f, 0.15f};
      for (size_t h = 0; h < kAmp.size(); ++h) {
        // Partials run at 45 to 225 Hz, so 90 to 450 whole cycles fit in 2 s. The offset of h
        // radians keeps their peaks apart and does not disturb the loop.
        v += kAmp[h] * std::sin(kTwoPi * 45.0f * static_cast<float>(h + 1) * t + static_cast<float>(h));
      }
      s[i] = v * wobble;
    }
    return Finish("EngineHum", s, 0.7f);
  });
}

std::shared_ptr<AudioClip> SoundKit::Rotor() {
  static std::shared_ptr<AudioClip> c;
  return Once(c, [] {
    const float length = 2.0f;
    const size_t loop = Samples(length);
    // The extra 0.1 s is what FoldLoop blends into the start.
    std::vector<float> s(loop + Samples(0.1f));
    Noise noise(13);
    LowPass low(350.0f);
    const float slapRate = 5.5f;  // 11 slaps in the loop
    for (size_t i = 0; i < s.size(); ++i) {
      const float t = T(i);
      // Time since the last slap. The 55 Hz tone makes exactly 10 cycles per slap, so it restarts
      // at a zero crossing, and the 1150 Hz whine fits 2300 cycles in the loop; both therefore
      // line up with themselves when folded.
      const float u = std::fmod(t, 1.0f / slapRate);
      const float slap = std::exp(-u / 0.035f);
      const float n = low(noise.Next());
      s[i] = n * (0.25f + 2.5f * slap) + 0.5f * slap * std::sin(kTwoPi * 55.0f * u) +
             0.05f * std::sin(kTwoPi * 1150.0f * t);
    }
    FoldLoop(s, loop);
    return Finish("Rotor", s, 0.75f);
  });
}

// The match is exact, including case: "metal" gives Ground.
FootstepSurface SoundKit::SurfaceFromName(std::string_view name) {
  if (name == "Metal") {
    return FootstepSurface::Metal;
  }
  if (name == "Concrete") {
    return FootstepSurface::Concrete;
  }
  if (name == "Snow") {
    return FootstepSurface::Snow;
  }
  if (name == "Wood") {
    return FootstepSurface::Wood;
  }
  return FootstepSurface::Ground;
}

std::shared_ptr<AudioClip> SoundKit::Footstep(FootstepSurface surface, int variant) {
  constexpr int kVariants = 4;
  // Five surfaces by four variants: a surface added to the enum needs a larger cache.
  static std::array<std::shared_ptr<AudioClip>, 5 * kVariants> cache;
  // The second modulo brings negative variants into range: -1 becomes 3, and 5 becomes 1.
  const int v = ((variant % kVariants) + kVariants) % kVariants;
  auto& slot = cache[static_cast<size_t>(surface) * kVariants + static_cast<size_t>(v)];
  return Once(slot, [surface, v] {
    // The factors give each surface and variant pair its own seed: Metal with variant 2 gets 101 +
    // 17 + 14 = 132.
    Noise noise(101 + 17 * static_cast<uint32_t>(surface) + 7 * static_cast<uint32_t>(v));
    // Pitch factors 0.94, 1.00, 1.06 and 1.12 for variants 0 to 3. Concrete and Snow have no tone
    // to shift, so their variants differ by noise alone.
    const float shift = 1.0f + 0.06f * static_cast<float>(v - 1);
    std::vector<float> s(Samples(surface == FootstepSurface::Snow ? 0.3f : 0.2f));
    LowPass low(surface == FootstepSurface::Ground ? 500.0f : 1500.0f);
    LowPass high(2500.0f);
    float grain = 0.0f;
    for (size_t i = 0; i < s.size(); ++i) {
      const float t = T(i);
      const float n = noise.Next();
      const float attack = std::min(1.0f, t / 0.004f);
      float x = 0.0f;
      switch (surface) {
        case FootstepSurface::Ground:
          x = low(n) * 3.0f * std::exp(-t / 0.035f) +
              0.4f * std::sin(kTwoPi * 90.0f * shift * t) * std::exp(-t / 0.03f);
          break;
        case FootstepSurface::Metal:
          x = low(n) * std::exp(-t / 0.015f) + 0.6f * Ring(t, 620.0f * shift, 0.09f);
          break;
        case FootstepSurface::Concrete:
          x = (n - high(n)) * std::exp(-t / 0.018f) + 0.5f * low(n) * std::exp(-t / 0.01f);
          break;
        case FootstepSurface::Snow:
          // Crunch: short grains packed into the first stretch of the step.
          if (noise.Uniform() < 0.02f * std::exp(-t / 0.1f)) {
            grain = 1.0f;
          }
          // A grain halves in about 46 samples, some 2 ms, so each one is heard as a separate
          // crackle.
          grain *= 0.985f;
          x = low(n) * (grain + 0.3f * std::exp(-t / 0.06f)) * 2.0f;
          break;
        case FootstepSurface::Wood:
          x = 0.7f * std::sin(kTwoPi * 190.0f * shift * t) * std::exp(-t / 0.04f) +
              0.35f * std::sin(kTwoPi * 430.0f * shift * t) * std::exp(-t / 0.025f) +
              0.3f * low(n) * std::exp(-t / 0.012f);
          break;
      }
      s[i] = x * attack;
    }
    return Finish("Footstep", s, 0.5f);
  });
}

std::shared_ptr<AudioClip> SoundKit::Explosion() {
  static std::shared_ptr<AudioClip> c;
  return Once(c, [] {
    std::vector<float> s(Samples(2.5f));
    Noise noise(61);
    LowPass rumble(220.0f);
    LowPass crackLow(2000.0f);
    float phase = 0.0f;
    for (size_t i = 0; i < s.size(); ++i) {
      const float t = T(i);
      const float n = noise.Next();
      // The rumble darkens as it rolls away.
      rumble.SetCutoff(60.0f + 200.0f * std::exp(-t / 0.4f));
      // The low boom slides from 80 Hz down to 40 Hz, again through a summed phase.
      phase += kTwoPi * (40.0f + 40.0f * std::exp(-t / 0.05f)) / kRate;
      const float attack = std::min(1.0f, t / 0.003f);
      s[i] = attack * (rumble(n) * 6.0f * std::exp(-t / 0.7f) + (n - crackLow(n)) * std::exp(-t / 0.03f) +
                       std::sin(phase) * std::exp(-t / 0.25f));
    }
    return Finish("Explosion", s, 0.95f);
  });
}

std::shared_ptr<AudioClip> SoundKit::Thunder() {
  static std::shared_ptr<AudioClip> c;
  return Once(c, [] {
    std::vector<float> s(Samples(4.5f));
    Noise noise(71);
    // A separate generator places the rolls, so changing their number leaves the main noise
    // sequence as it was.
    Noise rolls(72);
    LowPass rumble(120.0f);
    LowPass crackLow(1500.0f);
    std::array<float, 6> rollAt{};
    for (float& r : rollAt) {
      // Rolls begin between 0.15 and 2.65 s, each adding a fresh burst to the fading base rumble.
      r = 0.15f + 2.5f * rolls.Uniform();
    }
    for (size_t i = 0; i < s.size(); ++i) {
      const float t = T(i);
      const float n = noise.Next();
      float roll = std::exp(-t / 1.2f);
      for (float at : rollAt) {
        if (t >= at) {
          roll += 0.6f * std::exp(-(t - at) / 0.5f);
        }
      }
      // The crack comes 0.1 s in; its filter is not run before that and starts from rest.
      const float crack = t < 0.1f ? 0.0f : (n - crackLow(n)) * std::exp(-(t - 0.1f) / 0.08f);
      s[i] = rumble(n) * roll * std::min(1.0f, t / 0.05f) * 5.0f + crack * 0.6f;
    }
    return Finish("Thunder", s, 0.9f);
  });
}

std::shared_ptr<AudioClip> SoundKit::Rain() {
  static std::shared_ptr<AudioClip> c;
  return Once(c, [] {
    const size_t loop = Samples(3.0f);
    std::vector<float> s(loop + Samples(0.25f));
    Noise noise(83);
    LowPass low(5000.0f);
    LowPass floor(400.0f);
    float drop = 0.0f;
    for (size_t i = 0; i < s.size(); ++i) {
      const float n = noise.Next();
      // The difference of the two low-passes leaves roughly the band from 400 to 5000 Hz.
      const float hiss = low(n) - floor(n);
      // At 22050 samples a second this chance gives about 33 drops a second, each of random
      // strength from 0.3 to 1.
      if (noise.Uniform() < 0.0015f) {
        drop = 0.3f + 0.7f * noise.Uniform();
      }
      drop *= 0.96f;
      s[i] = hiss * 0.6f + n * drop * 0.5f;
    }
    FoldLoop(s, loop);
    return Finish("Rain", s, 0.5f);
  });
}

std::shared_ptr<AudioClip> SoundKit::PainGrunt() {
  static std::shared_ptr<AudioClip> c;
  return Once(c, [] {
    std::vector<float> s(Samples(0.4f));
    Noise noise(97);
    BandPass f1(650.0f, 5.0f);
    BandPass f2(1150.0f, 6.0f);
    BandPass f3(2600.0f, 8.0f);
    float phase = 0.0f;
    for (size_t i = 0; i < s.size(); ++i) {
      const float t = T(i);
      // A falling pitch and a breathy edge.
      const float pitch = 150.0f - 60.0f * (t / 0.4f);
      // Phase counts in cycles and is wrapped to 0..1, which makes the next expression a sawtooth
      // from -1 to 1. The pitch falls from 150 to 90 Hz over the clip.
      phase += pitch / kRate;
      phase -= std::floor(phase);
      const float source = (2.0f * phase - 1.0f) + 0.15f * noise.Next();
      // Rises over 25 ms, holds until 80 ms, then decays; the max keeps the exponent at zero until
      // then.
      const float env = std::min(1.0f, t / 0.025f) * std::exp(-std::max(0.0f, t - 0.08f) / 0.09f);
      s[i] = (f1(source) + 0.7f * f2(source) + 0.3f * f3(source)) * env;
    }
    return Finish("PainGrunt", s, 0.8f);
  });
}

std::shared_ptr<AudioClip> SoundKit::UiClick() {
  static std::shared_ptr<AudioClip> c;
  return Once(c, [] {
    std::vector<float> s(Samples(0.04f));
    for (size_t i = 0; i < s.size(); ++i) {
      const float t = T(i);
      // The overtone is an octave up and fades twice as fast, so just the onset is bright.
      s[i] = std::sin(kTwoPi * 1600.0f * t) * std::exp(-t / 0.006f) +
             0.3f * std::sin(kTwoPi * 3200.0f * t) * std::exp(-t / 0.003f);
    }
    return Finish("UiClick", s, 0.5f);
  });
}

std::shared_ptr<AudioClip> SoundKit::MusicLoop() {
  static std::shared_ptr<AudioClip> c;
  return Once(c, [] {
    // Four bars at 120 beats a minute; every note dies out inside its bar so the loop is clean.
    const float beat = 0.5f;
    const float bar = 4.0f * beat;
    std::vector<float> s(Samples(4.0f * bar));
    Noise noise(131);
    LowPass hatLow(6000.0f);
    static constexpr std::array<int, 4> kRoots{45, 41, 48, 43};  // A, F, C, G
    static constexpr std::array<std::array<int, 3>, 4> kChords{
        {{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62}}};
    // Frequencies are worked out before the loop to spare a pow per note for each of the 176400
    // samples.
    std::array<float, 4> bassHz{};
    std::array<std::array<float, 3>, 4> chordHz{};
    for (size_t b = 0; b < 4; ++b) {
      bassHz[b] = MidiHz(kRoots[b]);
      for (size_t n = 0; n < 3; ++n) {
        chordHz[b][n] = MidiHz(kChords[b][n]);
      }
    }
    for (size_t i = 0; i < s.size(); ++i) {
      const float t = T(i);
      // The min keeps the bar index inside the tables should rounding bring t / bar to 4.
      const size_t b = std::min<size_t>(static_cast<size_t>(t / bar), 3);
      const float inBar = t - static_cast<float>(b) * bar;
      const float inBeat = std::fmod(t, beat);
      // Shifted by half a beat, this is zero at 0.25 s, 0.75 s and so on, which puts the hats
      // between the kicks.
      const float inHalf = std::fmod(t + beat * 0.5f, beat);
      // Bass: two notes a bar, soft square.
      const float bassT = std::fmod(inBar, bar * 0.5f);
      // tanh flattens the sine's tops into a soft square. The last factor pulls the note to zero
      // over its final 20 ms, so the restart each second does not click.
      const float bass = std::tanh(3.0f * std::sin(kTwoPi * bassHz[b] * bassT)) * std::exp(-bassT / 0.4f) *
                         std::min(1.0f, (bar * 0.5f - bassT) / 0.02f);
      float pad = 0.0f;
      for (float hz : chordHz[b]) {
        pad += std::sin(kTwoPi * hz * inBar);
      }
      // The chord's phases restart with each bar; the 0.3 s ramps bring the level to zero at both
      // ends to hide that.
      pad *= std::min(1.0f, inBar / 0.3f) * std::min(1.0f, (bar - inBar) / 0.3f) * 0.12f;
      const float kick =
          std::sin(kTwoPi * (50.0f + 90.0f * std::exp(-inBeat / 0.03f)) * inBeat) * std::exp(-inBeat / 0.12f);
      const float n = noise.Next();
      // The last hat starts 0.25 s before the end and has all but vanished by then, so this noise
      // needs no FoldLoop.
      const float hat = (n - hatLow(n)) * std::exp(-inHalf / 0.02f) * 0.25f;
      s[i] = 0.45f * bass + pad + 0.7f * kick + hat;
    }
    return Finish("MusicLoop", s, 0.6f);
  });
}

}  // namespace kx
