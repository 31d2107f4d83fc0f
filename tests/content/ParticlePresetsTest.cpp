/*
 * Holds eight particle presets to the same rules, one table row per preset with the looping flag
 * it should have, so a broken look is named in the failure trace.
 */
#include "content/effects/ParticlePresets.h"

#include <gtest/gtest.h>

namespace content::effects {
namespace {

TEST(ParticlePresetsTest, EveryLookIsAFiniteOrLoopingEffectWhosePoolKeepsUp) {
  struct Case {
    const char* name;
    kx::ParticleSettings settings;
    bool looping;
  };
  const Case cases[] = {
      {"muzzle flash", MuzzleFlash(), false},
      {"sparks", Sparks(), false},
      {"dust", Dust(), false},
      {"blood", Blood(), false},
      {"smoke", Smoke(), true},
      {"explosion", Explosion(), false},
      {"rain", Rain(), true},
      {"snow", Snow(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const kx::ParticleSettings& s = c.settings;
    EXPECT_EQ(s.looping, c.looping);
    EXPECT_GT(s.duration, 0.0f);
    EXPECT_GT(s.burst + s.rate, 0.0f);
    EXPECT_LE(s.lifetimeMin, s.lifetimeMax);
    // A pool smaller than what is alive at once leaves gaps in the effect.
    EXPECT_LE(s.burst, s.maxParticles);
    // With steady emission, rate times the longest lifetime is how many are alive together: 100 a
    // second living 2 s needs 200 places. The half absorbs rounding.
    EXPECT_LE(s.rate * s.lifetimeMax, static_cast<float>(s.maxParticles) + 0.5f);
  }
}

}  // namespace
}  // namespace content::effects
