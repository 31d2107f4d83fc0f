/*
 * Tests the building blocks that sounds are made from: seeded gunshots, filtered noise, the
 * folding of a buffer into a loop, and the conversion to a clip. The loop test runs them in the
 * order a sound would, from noise through the filter and the fold to a scaled clip.
 */
#include "engine/audio/SoundSynth.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"

namespace kx {
namespace {

using namespace SoundSynth;

TEST(SoundSynthTest, GunshotsAreDeterministicAndShapedByTheirParameters) {
  GunshotParams p;
  p.seed = 99;
  const auto a = Gunshot(p);
  const auto b = Gunshot(p);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->Samples(), b->Samples());
  EXPECT_EQ(a->SampleRate(), kSampleRate);
  // The length is a whole number of samples, so it may miss the requested one by a fraction of a
  // millisecond.
  EXPECT_NEAR(a->Length(), p.length, 1e-3f);
  p.seed = 100;
  EXPECT_NE(Gunshot(p)->Samples(), a->Samples());

  // A longer decay carries more energy into the second half of the clip.
  auto lateEnergy = [](const AudioClip& c) {
    double e = 0.0;
    for (size_t i = c.Samples().size() / 4; i < c.Samples().size(); ++i) {
      e += static_cast<double>(c.Samples()[i]) * c.Samples()[i];
    }
    return e;
  };
  GunshotParams quick;
  quick.decay = 0.03f;
  quick.tail = 0.0f;
  // Shares everything but the decay with quick, so the energy ratio depends on that alone.
  GunshotParams slow = quick;
  slow.decay = 0.15f;
  EXPECT_GT(lateEnergy(*Gunshot(slow)), 4.0 * lateEnergy(*Gunshot(quick)));
}

TEST(SoundSynthTest, AFoldedNoiseLoopHasNoSeamAndAClipIsScaledToItsPeak) {
  const size_t loop = Samples(1.0f);
  // The extra 0.1 s beyond the loop is the material FoldLoop works into it; afterwards the buffer
  // must be exactly one loop long.
  std::vector<float> s(loop + Samples(0.1f));
  Noise noise(7);
  LowPass low(300.0f);
  float maxStep = 0.0f;
  for (size_t i = 0; i < s.size(); ++i) {
    s[i] = low(noise.Next());
    if (i > 0) {
      // Measured before the fold, so the limit for the seam comes from the untouched noise.
      maxStep = std::max(maxStep, std::abs(s[i] - s[i - 1]));
    }
  }
  FoldLoop(s, loop);
  ASSERT_EQ(s.size(), loop);
  EXPECT_LE(std::abs(s.back() - s.front()), maxStep) << "the wrap jumps no more than a step inside";

  const auto clip = ToClip("Loop", s, 0.5f);
  int16_t peak = 0;
  for (int16_t v : clip->Samples()) {
    peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(v)));
  }
  // The tolerance of 0.001 is about 33 of the 32767 sample steps.
  EXPECT_NEAR(peak / 32767.0f, 0.5f, 1e-3f);
  EXPECT_EQ(clip->Channels(), 1);
}

TEST(AudioClipTest, SamplesAreClampedAndLengthCountsFrames) {
  // The values 2 and -3 lie out of range on purpose, one in each channel.
  const std::vector<float> stereo = {0.5f, -0.5f, 2.0f, -3.0f, 0.0f, 0.25f, 1.0f, -1.0f};
  const auto clip = AudioClip::FromSamples("s", stereo, 2, 4);
  EXPECT_EQ(clip->Frames(), 4u);
  EXPECT_FLOAT_EQ(clip->Length(), 1.0f);
  EXPECT_EQ(clip->Samples()[2], 32767);
  EXPECT_EQ(clip->Samples()[3], -32767);
  EXPECT_EQ(clip->Samples()[0], 16384);
}

}  // namespace
}  // namespace kx
