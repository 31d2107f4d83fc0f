/*
 * Checks generated sounds by measuring their samples, since nobody listens to them in a test.
 * Measure reduces a clip to its peak, loudness and largest step, and a table of named clips is
 * held against limits for these and for length. Further tests compare sample data or clip pointers
 * to tell whether a sound was made anew, repeated exactly or shared. The last test checks how
 * AudioClip converts floating point samples, which the measurements build on.
 */
#include "engine/audio/SoundKit.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"

namespace kx {
namespace {

struct Level {
  float peak = 0.0f;
  float rms = 0.0f;
  float maxStep = 0.0f;  // largest jump between neighbouring samples
};

// Scales the 16-bit samples by 32767, so full scale reads as 1, and gathers all three values in
// one pass. The clip must not be empty, because the mean divides by the sample count. Steps are
// taken between neighbours in the array, which are neighbours in time only for a mono clip.
Level Measure(const AudioClip& c) {
  Level l;
  double sum = 0.0;
  const auto& s = c.Samples();
  for (size_t i = 0; i < s.size(); ++i) {
    const float v = s[i] / 32767.0f;
    l.peak = std::max(l.peak, std::abs(v));
    // Summed in double, as a clip of several seconds adds up a great many small squares.
    sum += static_cast<double>(v) * v;
    if (i > 0) {
      l.maxStep = std::max(l.maxStep, std::abs(v - s[i - 1] / 32767.0f));
    }
  }
  l.rms = static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
  return l;
}

// Lengths are in seconds and both limits are inclusive. The loop flag picks the check on the
// clip's end: a smooth wrap, or a fade to near silence.
struct KitCase {
  const char* name;
  std::function<std::shared_ptr<AudioClip>()> make;
  float minLength;
  float maxLength;
  bool loop;
};

TEST(SoundKitTest, EveryClipIsAudibleUnclippedAndTheRightLength) {
  const std::vector<KitCase> cases = {
      {"pistol", SoundKit::Pistol, 0.2f, 0.6f, false},
      {"rifle", SoundKit::Rifle, 0.3f, 0.8f, false},
      {"shotgun", SoundKit::Shotgun, 0.4f, 1.0f, false},
      {"sniper", SoundKit::Sniper, 0.6f, 1.5f, false},
      {"empty click", SoundKit::EmptyClick, 0.02f, 0.1f, false},
      {"reload", SoundKit::ReloadClick, 0.2f, 0.8f, false},
      {"engine", SoundKit::EngineHum, 1.0f, 4.0f, true},
      {"rotor", SoundKit::Rotor, 1.0f, 4.0f, true},
      {"explosion", SoundKit::Explosion, 1.5f, 4.0f, false},
      {"thunder", SoundKit::Thunder, 2.5f, 6.0f, false},
      {"rain", SoundKit::Rain, 2.0f, 5.0f, true},
      {"grunt", SoundKit::PainGrunt, 0.2f, 0.6f, false},
      {"ui click", SoundKit::UiClick, 0.01f, 0.1f, false},
      {"music", SoundKit::MusicLoop, 6.0f, 12.0f, true},
  };
  for (const KitCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto clip = c.make();
    // Stops here on null, because the lines below dereference the clip.
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_EQ(clip->SampleRate(), SoundKit::kSampleRate);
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
      EXPECT_LE(seam, l.maxStep);
    } else {
      // One-shots fade out rather than stop on a click.
      EXPECT_LT(std::abs(s.back() / 32767.0f), 0.05f);
    }
  }
}

TEST(SoundKitTest, GunshotsAreDeterministicAndShapedByTheirParameters) {
  GunshotParams p;
  p.seed = 99;
  const auto a = SoundKit::Gunshot(p);
  const auto b = SoundKit::Gunshot(p);
  // Two calls give two separate clips with identical samples, unlike the named clips above, which
  // are shared.
  EXPECT_NE(a, b);
  EXPECT_EQ(a->Samples(), b->Samples());
  p.seed = 100;
  EXPECT_NE(SoundKit::Gunshot(p)->Samples(), a->Samples());

  // A longer decay carries more energy into the second half of the clip.
  auto lateEnergy = [](const AudioClip& c) {
    double e = 0.0;
    // Starts a quarter of the way in, so the loud onset does not hide the difference in decay.
    for (size_t i = c.Samples().size() / 4; i < c.Samples().size(); ++i) {
      e += static_cast<double>(c.Samples()[i]) * c.Samples()[i];
    }
    return e;
  };
  GunshotParams quick;
  quick.decay = 0.03f;
  quick.tail = 0.0f;
  // Copied from quick, so decay is the one parameter that differs and both clips have the same
  // length to sum over.
  GunshotParams slow = quick;
  slow.decay = 0.15f;
  EXPECT_GT(lateEnergy(*SoundKit::Gunshot(slow)), 4.0 * lateEnergy(*SoundKit::Gunshot(quick)));
}

TEST(SoundKitTest, FootstepsDifferBySurfaceAndVariant) {
  struct Name {
    const char* tag;
    FootstepSurface surface;
  };
  // The last two rows pin the fallback: an unknown name gives Ground, and so does a known one in
  // the wrong case.
  const Name names[] = {{"Ground", FootstepSurface::Ground},     {"Metal", FootstepSurface::Metal},
                        {"Concrete", FootstepSurface::Concrete}, {"Snow", FootstepSurface::Snow},
                        {"Wood", FootstepSurface::Wood},         {"Grass", FootstepSurface::Ground},
                        {"metal", FootstepSurface::Ground}};
  for (const Name& n : names) {
    EXPECT_EQ(SoundKit::SurfaceFromName(n.tag), n.surface) << n.tag;
  }
  std::vector<std::vector<int16_t>> seen;
  for (int s = 0; s < 5; ++s) {
    for (int v = 0; v < 4; ++v) {
      const auto clip = SoundKit::Footstep(static_cast<FootstepSurface>(s), v);
      EXPECT_GT(Measure(*clip).rms, 0.01f) << s << "/" << v;
      // Compares with all earlier clips, across surfaces as well as variants: 5 * 4 = 20 clips
      // make 190 pairs.
      for (const auto& other : seen) {
        EXPECT_NE(clip->Samples(), other) << s << "/" << v;
      }
      seen.push_back(clip->Samples());
    }
  }
  // Variants wrap, negative ones included.
  EXPECT_EQ(SoundKit::Footstep(FootstepSurface::Wood, 5), SoundKit::Footstep(FootstepSurface::Wood, 1));
  // With four variants, -1 must land on 3. The % operator alone would leave -1 in C++, so this
  // guards the handling of negative numbers.
  EXPECT_EQ(SoundKit::Footstep(FootstepSurface::Wood, -1), SoundKit::Footstep(FootstepSurface::Wood, 3));
}

TEST(AudioClipTest, SamplesAreClampedAndLengthCountsFrames) {
  // Interleaved left and right: 8 values in 2 channels are 4 frames, which last 1 second at a rate
  // of 4.
  const std::vector<float> stereo = {0.5f, -0.5f, 2.0f, -3.0f, 0.0f, 0.25f, 1.0f, -1.0f};
  const auto clip = AudioClip::FromSamples("s", stereo, 2, 4);
  EXPECT_EQ(clip->Frames(), 4u);
  EXPECT_FLOAT_EQ(clip->Length(), 1.0f);
  EXPECT_EQ(clip->Samples()[2], 32767);
  // -3 is held at -1 and becomes -32767, so the range is symmetric and -32768 is not used here.
  EXPECT_EQ(clip->Samples()[3], -32767);
  // 0.5 * 32767 = 16383.5, so this expects rounding and not truncation.
  EXPECT_EQ(clip->Samples()[0], 16384);
}

}  // namespace
}  // namespace kx
