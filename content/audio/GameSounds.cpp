/*
 * Synthesizes the game's effects and a short music loop as audio clips. A clip function hands its
 * static slot to Once together with a lambda that makes the clip, so later callers share the first
 * result. Apart from the gunshots, a lambda sizes a buffer in seconds, fills it sample by sample
 * with decaying noise and tones, and passes it to ToClip. Noise sources and filters carry state
 * from one sample to the next, so adding, dropping or reordering their calls changes the sound
 * even though the seeds are fixed.
 */
#include "content/audio/GameSounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundSynth.h"

namespace content::sounds {

namespace {
using namespace kx::SoundSynth;
using Clip = std::shared_ptr<kx::AudioClip>;
// Divides a frequency in Hz into a phase step per sample.
constexpr float kRate = static_cast<float>(kSampleRate);
}  // namespace

Clip Pistol() {
  static Clip c;
  return Once(c, [] { return Gunshot({0.35f, 0.05f, 150.0f, 0.75f, 0.2f, 11}); });
}

Clip Rifle() {
  static Clip c;
  return Once(c, [] { return Gunshot({0.5f, 0.07f, 115.0f, 0.85f, 0.35f, 23}); });
}

Clip Shotgun() {
  static Clip c;
  return Once(c, [] { return Gunshot({0.75f, 0.12f, 80.0f, 0.5f, 0.5f, 37}); });
}

Clip Sniper() {
  static Clip c;
  return Once(c, [] { return Gunshot({1.1f, 0.1f, 70.0f, 0.95f, 0.7f, 41}); });
}

Clip EmptyClick() {
  static Clip c;
  return Once(c, [] {
    std::vector<float> s(Samples(0.06f));
    Noise noise(5);
    LowPass low(2500.0f);
    for (size_t i = 0; i < s.size(); ++i) {
      const float t = TimeOf(i);
      const float n = noise.Next();
      // Noise minus its own low-passed copy leaves the highs. This burst is down to about 37%
      // after 2 ms, and the ring carries the rest of the click.
      s[i] = (n - low(n)) * std::exp(-t / 0.002f) + 0.4f * Ring(t, 2100.0f, 0.012f);
    }
    return ToClip("EmptyClick", s, 0.6f);
  });
}

Clip ReloadClick() {
  static Clip c;
  return Once(c, [] {
    std::vector<float> s(Samples(0.45f));
    Noise noise(7);
    LowPass low(1800.0f);
    // Magazine out, then seated with a firmer clack.
    const std::array<std::pair<float, float>, 3> hits{{{0.0f, 0.6f}, {0.22f, 1.0f}, {0.26f, 0.5f}}};
    for (size_t i = 0; i < s.size(); ++i) {
      const float t = TimeOf(i);
      const float n = noise.Next();
      // Filtered once per sample, outside the loop over the hits: calling low again for each hit
      // would advance its state three times.
      const float hp = n - low(n);
      float v = 0.0f;
      for (const auto& [at, gain] : hits) {
        // Before its start a hit has a negative u, and the exponential would blow up instead of
        // decaying: for the hit at 0.22 s it would begin at e^55.
        if (t >= at) {
          const float u = t - at;
          v += gain * (hp * std::exp(-u / 0.004f) + 0.5f * Ring(u, 1300.0f, 0.03f));
        }
      }
      s[i] = v;
    }
    return ToClip("ReloadClick", s, 0.7f);
  });
}

Clip EngineHum() {
  static Clip c;
  return Once(c, [] {
    // Whole numbers of cycles in 2 s for every partial and the wobble: the loop is seamless.
    const float length = 2.0f;
    std::vector<float> s(Samples(length));
    for (size_t i = 0; i < s.size(); ++i) {
      const float t = TimeOf(i);
      const float wobble = 1.0f + 0.25f * std::sin(kTwoPi * 12.0f * t);
      float v = 0.0f;
      static constexpr std::array<float, 5> kAmp{1.0f, 0.6f, 0.45f, 0.25f, 0.15f};
      for (size_t h = 0; h < kAmp.size(); ++h) {
        // The partials lie at 45, 90, 135, 180 and 225 Hz. The offset of h radians staggers their
        // phases and leaves the loop intact, since it is constant.
        v += kAmp[h] * std::sin(kTwoPi * 45.0f * static_cast<float>(h + 1) * t + static_cast<float>(h));
      }
      s[i] = v * wobble;
    }
    return ToClip("EngineHum", s, 0.7f);
  });
}

Clip Rotor() {
  static Clip c;
  return Once(c, [] {
    const float length = 2.0f;
    const size_t loop = Samples(length);
    // Noise does not come back to where it began, so 0.1 s more than the loop is rendered for
    // FoldLoop to use at the seam.
    std::vector<float> s(loop + Samples(0.1f));
    Noise noise(13);
    LowPass low(350.0f);
    const float slapRate = 5.5f;  // 11 slaps in the loop
    for (size_t i = 0; i < s.size(); ++i) {
      const float t = TimeOf(i);
      // Time since the last slap, from 0 up to about 0.18 s. The 55 Hz thump below fits exactly 10
      // cycles into that span, so it restarts without a jump.
      const float u = std::fmod(t, 1.0f / slapRate);
      const float slap = std::exp(-u / 0.035f);
      const float n = low(noise.Next());
      s[i] = n * (0.25f + 2.5f * slap) + 0.5f * slap * std::sin(kTwoPi * 55.0f * u) +
             0.05f * std::sin(kTwoPi * 1150.0f * t);
    }
    FoldLoop(s, loop);
    return ToClip("Rotor", s, 0.75f);
  });
}

// The match is exact and case-sensitive; "Ground" has no branch of its own and reaches Dirt
// through the fallback.
FootstepSurface SurfaceFromName(std::string_view name) {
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
  if (name == "Grass") {
    return FootstepSurface::Grass;
  }
  return FootstepSurface::Dirt;
}

Clip Footstep(FootstepSurface surface, int variant) {
  constexpr int kVariants = kFootstepVariants;
  // Counts on Grass being the last enumerator: a surface added after it would index past the
  // cache.
  constexpr size_t kSurfaces = static_cast<size_t>(FootstepSurface::Grass) + 1;
  static std::array<Clip, kSurfaces * kVariants> cache;
  // The remainder of a negative number is negative in C++, hence the second step: -1 gives 3, and
  // 5 gives 1.
  const int v = ((variant % kVariants) + kVariants) % kVariants;
  // One slot for each surface and variant: Snow (3) with variant 2 lands in slot 14.
  auto& slot = cache[static_cast<size_t>(surface) * kVariants + static_cast<size_t>(v)];
  return Once(slot, [surface, v] {
    // No two slots share a seed; Concrete with variant 1 gets 101 + 34 + 7 = 142.
    Noise noise(101 + 17 * static_cast<uint32_t>(surface) + 7 * static_cast<uint32_t>(v));
    // Pitch factors 0.94, 1.0, 1.06 and 1.12. Concrete and Snow do not use it, so their variants
    // differ by the noise seed alone.
    const float shift = 1.0f + 0.06f * static_cast<float>(v - 1);
    std::vector<float> s(Samples(surface == FootstepSurface::Snow ? 0.3f : 0.2f));
    LowPass low(surface == FootstepSurface::Dirt ? 500.0f : 1500.0f);
    // A low-pass in spite of its name: Concrete subtracts its output to keep the highs, Grass
    // subtracts just 40% of it.
    LowPass high(2500.0f);
    float grain = 0.0f;
    for (size_t i = 0; i < s.size(); ++i) {
      const float t = TimeOf(i);
      const float n = noise.Next();
      // Rises from zero over 4 ms so that the step does not open with a click.
      const float attack = std::min(1.0f, t / 0.004f);
      float x = 0.0f;
      switch (surface) {
        case FootstepSurface::Dirt:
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
          // Decays per sample, halving in about 46 samples, so a grain's length in seconds depends
          // on the sample rate, unlike the terms in t.
          grain *= 0.985f;
          x = low(n) * (grain + 0.3f * std::exp(-t / 0.06f)) * 2.0f;
          break;
        case FootstepSurface::Wood:
          x = 0.7f * std::sin(kTwoPi * 190.0f * shift * t) * std::exp(-t / 0.04f) +
              0.35f * std::sin(kTwoPi * 430.0f * shift * t) * std::exp(-t / 0.025f) +
              0.3f * low(n) * std::exp(-t / 0.012f);
          break;
        case FootstepSurface::Grass: {
          // A soft swish of blades: bright noise that swells and dies, with a dull thud under it.
          const float swish = n - 0.4f * high(n);
          x = swish * std::min(1.0f, t / 0.03f) * std::exp(-t / 0.05f) * 1.5f +
              0.3f * std::sin(kTwoPi * 70.0f * shift * t) * std::exp(-t / 0.025f);
          break;
        }
      }
      s[i] = x * attack;
    }
    return ToClip("Footstep", s, 0.5f);
  });
}

Clip Explosion() {
  static Clip c;
  return Once(c, [] {
    std::vector<float> s(Samples(2.5f));
    Noise noise(61);
    LowPass rumble(220.0f);
    LowPass crackLow(2000.0f);
    float phase = 0.0f;
    for (size_t i = 0; i < s.size(); ++i) {
      const float t = TimeOf(i);
      const float n = noise.Next();
      // The rumble darkens as it rolls away.
      rumble.SetCutoff(60.0f + 200.0f * std::exp(-t / 0.4f));
      // The pitch drops from 80 Hz toward 40 Hz, so the phase is summed step by step; multiplying
      // the current frequency by t would bend the sweep.
      phase += kTwoPi * (40.0f + 40.0f * std::exp(-t / 0.05f)) / kRate;
      const float attack = std::min(1.0f, t / 0.003f);
      s[i] = attack * (rumble(n) * 6.0f * std::exp(-t / 0.7f) + (n - crackLow(n)) * std::exp(-t / 0.03f) +
                       std::sin(phase) * std::exp(-t / 0.25f));
    }
    return ToClip("Explosion", s, 0.95f);
  });
}

Clip Thunder() {
  static Clip c;
  return Once(c, [] {
    std::vector<float> s(Samples(4.5f));
    Noise noise(71);
    // The roll times come from a second generator, so changing how many are drawn leaves the main
    // noise as it was.
    Noise rolls(72);
    LowPass rumble(120.0f);
    LowPass crackLow(1500.0f);
    std::array<float, 6> rollAt{};
    for (float& r : rollAt) {
      // The times come out unsorted, which is fine because the loop below tests each one
      // separately.
      r = 0.15f + 2.5f * rolls.Uniform();
    }
    for (size_t i = 0; i < s.size(); ++i) {
      const float t = TimeOf(i);
      const float n = noise.Next();
      float roll = std::exp(-t / 1.2f);
      for (float at : rollAt) {
        if (t >= at) {
          roll += 0.6f * std::exp(-(t - at) / 0.5f);
        }
      }
      // The crack waits 0.1 s, and its filter is not run until then.
      const float crack = t < 0.1f ? 0.0f : (n - crackLow(n)) * std::exp(-(t - 0.1f) / 0.08f);
      s[i] = rumble(n) * roll * std::min(1.0f, t / 0.05f) * 5.0f + crack * 0.6f;
    }
    return ToClip("Thunder", s, 0.9f);
  });
}

Clip Rain() {
  static Clip c;
  return Once(c, [] {
    const size_t loop = Samples(3.0f);
    std::vector<float> s(loop + Samples(0.25f));
    Noise noise(83);
    LowPass low(5000.0f);
    LowPass floor(400.0f);
    float drop = 0.0f;
    for (size_t i = 0; i < s.size(); ++i) {
      const float n = noise.Next();
      // The difference of two low-passes keeps roughly the band from 400 to 5000 Hz.
      const float hiss = low(n) - floor(n);
      if (noise.Uniform() < 0.0015f) {
        // A new drop replaces what is left of the last one instead of adding to it, so the level
        // never passes 1.
        drop = 0.3f + 0.7f * noise.Uniform();
      }
      drop *= 0.96f;
      s[i] = hiss * 0.6f + n * drop * 0.5f;
    }
    FoldLoop(s, loop);
    return ToClip("Rain", s, 0.5f);
  });
}

Clip PainGrunt() {
  static Clip c;
  return Once(c, [] {
    std::vector<float> s(Samples(0.4f));
    Noise noise(97);
    // Three resonances shape the buzzing source below into something like a vowel.
    BandPass f1(650.0f, 5.0f);
    BandPass f2(1150.0f, 6.0f);
    BandPass f3(2600.0f, 8.0f);
    float phase = 0.0f;
    for (size_t i = 0; i < s.size(); ++i) {
      const float t = TimeOf(i);
      // A falling pitch and a breathy edge.
      const float pitch = 150.0f - 60.0f * (t / 0.4f);
      phase += pitch / kRate;
      // Wrapped to 0..1 so that 2 * phase - 1 stays a sawtooth between -1 and 1.
      phase -= std::floor(phase);
      const float source = (2.0f * phase - 1.0f) + 0.15f * noise.Next();
      // Rises over 25 ms, holds until 80 ms, then dies away.
      const float env = std::min(1.0f, t / 0.025f) * std::exp(-std::max(0.0f, t - 0.08f) / 0.09f);
      s[i] = (f1(source) + 0.7f * f2(source) + 0.3f * f3(source)) * env;
    }
    return ToClip("PainGrunt", s, 0.8f);
  });
}

Clip UiClick() {
  static Clip c;
  return Once(c, [] {
    std::vector<float> s(Samples(0.04f));
    for (size_t i = 0; i < s.size(); ++i) {
      const float t = TimeOf(i);
      s[i] = std::sin(kTwoPi * 1600.0f * t) * std::exp(-t / 0.006f) +
             0.3f * std::sin(kTwoPi * 3200.0f * t) * std::exp(-t / 0.003f);
    }
    return ToClip("UiClick", s, 0.5f);
  });
}

Clip MusicLoop() {
  static Clip c;
  return Once(c, [] {
    // Four bars at 120 beats a minute; every note dies out inside its bar so the loop is clean.
    const float beat = 0.5f;
    const float bar = 4.0f * beat;
    std::vector<float> s(Samples(4.0f * bar));
    Noise noise(131);
    LowPass hatLow(6000.0f);
    static constexpr std::array<int, 4> kRoots{45, 41, 48, 43};  // A, F, C, G
    // MIDI notes, a row for each root above; 55, 60, 64 is C major with its G at the bottom.
    static constexpr std::array<std::array<int, 3>, 4> kChords{
        {{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62}}};
    std::array<float, 4> bassHz{};
    std::array<std::array<float, 3>, 4> chordHz{};
    for (size_t b = 0; b < 4; ++b) {
      bassHz[b] = MidiHz(kRoots[b]);
      for (size_t n = 0; n < 3; ++n) {
        chordHz[b][n] = MidiHz(kChords[b][n]);
      }
    }
    for (size_t i = 0; i < s.size(); ++i) {
      const float t = TimeOf(i);
      // The cap keeps a quotient rounded up to 4 from indexing past the last bar. At t = 5.3 s, b
      // is 2 and inBar is 1.3 s.
      const size_t b = std::min<size_t>(static_cast<size_t>(t / bar), 3);
      const float inBar = t - static_cast<float>(b) * bar;
      const float inBeat = std::fmod(t, beat);
      // Half a beat ahead of inBeat: it is zero at 0.25 s, 0.75 s and so on, which puts the hat
      // between the kicks.
      const float inHalf = std::fmod(t + beat * 0.5f, beat);
      // Bass: two notes a bar, soft square.
      const float bassT = std::fmod(inBar, bar * 0.5f);
      // tanh flattens the sine's peaks into a soft square. The last factor fades the final 20 ms,
      // so the next note does not cut this one off with a click.
      const float bass = std::tanh(3.0f * std::sin(kTwoPi * bassHz[b] * bassT)) * std::exp(-bassT / 0.4f) *
                         std::min(1.0f, (bar * 0.5f - bassT) / 0.02f);
      float pad = 0.0f;
      for (float hz : chordHz[b]) {
        // Phase counts from the bar's start, and the fades on the next line bring the chord to
        // zero at both ends, hiding the change of notes.
        pad += std::sin(kTwoPi * hz * inBar);
      }
      pad *= std::min(1.0f, inBar / 0.3f) * std::min(1.0f, (bar - inBar) / 0.3f) * 0.12f;
      const float kick =
          std::sin(kTwoPi * (50.0f + 90.0f * std::exp(-inBeat / 0.03f)) * inBeat) * std::exp(-inBeat / 0.12f);
      const float n = noise.Next();
      const float hat = (n - hatLow(n)) * std::exp(-inHalf / 0.02f) * 0.25f;
      s[i] = 0.45f * bass + pad + 0.7f * kick + hat;
    }
    return ToClip("MusicLoop", s, 0.6f);
  });
}

}  // namespace content::sounds
