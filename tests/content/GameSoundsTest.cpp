/*
 * Makes the game's sounds and checks their samples without playing them. One test goes through a
 * table of clips and holds each to its length range, loudness and a clean ending, which means a
 * smooth wrap for loops and a quiet last sample for one-shots. The other covers footsteps: which
 * surface a name stands for, and that the clips differ from one another.
 */
#include "content/audio/GameSounds.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundSynth.h"

namespace content::sounds {
namespace {

struct Level {
  float peak = 0.0f;
  float rms = 0.0f;
  float maxStep = 0.0f;  // largest jump between neighbouring samples
};

// Scales the 16-bit samples to about -1 to 1 and gathers the three figures in one pass. The
// squares are summed in double so that long clips keep their precision. An empty clip gives a
// level that is not a number, which fails the loudness checks.
Level Measure(const kx::AudioClip& c) {
  Level l;
  double sum = 0.0;
  const auto& s = c.Samples();
  for (size_t i = 0; i < s.size(); ++i) {
    const float v = s[i] / 32767.0f;
    l.peak = std::max(l.peak, std::abs(v));
    sum += static_cast<double>(v) * v;
    if (i > 0) {
      l.maxStep = std::max(l.maxStep, std::abs(v - s[i - 1] / 32767.0f));
    }
  }
  l.rms = static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
  return l;
}

// A maker function with the limits for its clip, in seconds; the loop flag chooses which check of
// the ending applies.
struct KitCase {
  const char* name;
  std::function<std::shared_ptr<kx::AudioClip>()> make;
  float minLength;
  float maxLength;
  bool loop;
};

TEST(GameSoundsTest, EveryClipIsAudibleUnclippedAndTheRightLength) {
  const std::vector<KitCase> cases = {
      {"pistol", Pistol, 0.2f, 0.6f, false},
      {"rifle", Rifle, 0.3f, 0.8f, false},
      {"shotgun", Shotgun, 0.4f, 1.0f, false},
      {"sniper", Sniper, 0.6f, 1.5f, false},
      {"empty click", EmptyClick, 0.02f, 0.1f, false},
      {"reload", ReloadClick, 0.2f, 0.8f, false},
      {"engine", EngineHum, 1.0f, 4.0f, true},
      {"rotor", Rotor, 1.0f, 4.0f, true},
      {"explosion", Explosion, 1.5f, 4.0f, false},
      {"thunder", Thunder, 2.5f, 6.0f, false},
      {"rain", Rain, 2.0f, 5.0f, true},
      {"grunt", PainGrunt, 0.2f, 0.6f, false},
      {"ui click", UiClick, 0.01f, 0.1f, false},
      {"music", MusicLoop, 6.0f, 12.0f, true},
  };
  for (const KitCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto clip = c.make();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_EQ(clip->SampleRate(), kx::SoundSynth::kSampleRate);
    EXPECT_GE(clip->Length(), c.minLength);
    EXPECT_LE(clip->Length(), c.maxLength);
    const Level l = Measure(*clip);
    EXPECT_GT(l.peak, 0.3f);
    EXPECT_LT(l.peak, 0.999f);  // normalised below full scale: no clipping
    EXPECT_GT(l.rms, 0.01f);
    // Made once and shared.
    EXPECT_EQ(c.make(), clip);
    const auto& s = clip->Samples();
    if (c.loop) {
      // The wrap from the last sample to the first is no bigger a jump than any inside.
      const float seam = std::abs(s.back() - s.front()) / 32767.0f;
      // With a last sample of 1000 and a first of 700 the seam is about 0.009, and some step
      // inside the clip must be at least as large.
      EXPECT_LE(seam, l.maxStep);
    } else {
      // One-shots fade out rather than stop on a click.
      EXPECT_LT(std::abs(s.back() / 32767.0f), 0.05f);
    }
  }
}

TEST(GameSoundsTest, FootstepsDifferBySurfaceAndVariant) {
  struct Name {
    const char* tag;
    FootstepSurface surface;
  };
  // Ground counts as dirt. The lower-case metal does too, which shows that names are matched by
  // case and that an unmatched one falls back to dirt.
  const Name names[] = {{"Ground", FootstepSurface::Dirt}, {"Dirt", FootstepSurface::Dirt},
                        {"Metal", FootstepSurface::Metal}, {"Concrete", FootstepSurface::Concrete},
                        {"Snow", FootstepSurface::Snow},   {"Wood", FootstepSurface::Wood},
                        {"Grass", FootstepSurface::Grass}, {"metal", FootstepSurface::Dirt}};
  for (const Name& n : names) {
    EXPECT_EQ(SurfaceFromName(n.tag), n.surface) << n.tag;
  }
  std::vector<std::vector<int16_t>> seen;
  // Counts through the surfaces by number, so Grass must stay the last of them; one added after it
  // would go untested.
  for (int s = 0; s <= static_cast<int>(FootstepSurface::Grass); ++s) {
    for (int v = 0; v < kFootstepVariants; ++v) {
      const auto clip = Footstep(static_cast<FootstepSurface>(s), v);
      EXPECT_GT(Measure(*clip).rms, 0.01f) << s << "/" << v;
      // Each clip is compared with all those before it, across surfaces as well as variants.
      for (const auto& other : seen) {
        EXPECT_NE(clip->Samples(), other) << s << "/" << v;
      }
      seen.push_back(clip->Samples());
    }
  }
  // Variants wrap, negative ones included.
  EXPECT_EQ(Footstep(FootstepSurface::Wood, 5), Footstep(FootstepSurface::Wood, 1));
  // A bare C++ remainder would leave -1 negative; here it has to come round to 3, just as 5 comes
  // round to 1.
  EXPECT_EQ(Footstep(FootstepSurface::Wood, -1), Footstep(FootstepSurface::Wood, 3));
}

}  // namespace
}  // namespace content::sounds
