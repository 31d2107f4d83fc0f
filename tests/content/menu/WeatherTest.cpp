/*
 * Builds the weather object in a bare scene and watches the ambient light, the rain objects and
 * the sounds as frames pass. Make sets a marker colour before building, so a kind that leaves the
 * light alone can be told from one that sets it. The time scale is global, so the fixture puts it
 * back to 1.
 */
#include <gtest/gtest.h>

#include <vector>

#include "content/menu/Weather.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/RenderScene.h"
#include "game/menu/HavaDurumu.h"
#include "tests/support/TestEngine.h"

namespace {

class WeatherTest : public kx::test::EngineTest {
 protected:
  ~WeatherTest() override { kx::Time::SetTimeScale(1.0f); }
  kx::Vec3 Ambient() { return TestScene().System<kx::RenderScene>().Settings().ambientLight; }
  HavaDurumu& Make(int kind) {
    TestScene().System<kx::RenderScene>().Settings().ambientLight = kUntouched;
    HavaDurumu& w = content::BuildWeather(TestScene(), kind);
    Step(1);
    return w;
  }
  const kx::Vec3 kUntouched{0.11f, 0.22f, 0.33f};
};

TEST_F(WeatherTest, EachKindSetsItsLightAndRain) {
  struct Case {
    int kind;
    kx::Vec3 light;
    bool rain;
  };
  // Kind 7 sets no light: its expected colour is the marker from kUntouched.
  const Case cases[] = {{0, HavaDurumu::kClear, false},  {1, HavaDurumu::kClear, false},
                        {3, HavaDurumu::kClear, false},  {2, HavaDurumu::kRain, true},
                        {4, HavaDurumu::kBluish, false}, {7, {0.11f, 0.22f, 0.33f}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    HavaDurumu& w = Make(c.kind);
    EXPECT_EQ(Ambient(), c.light);
    EXPECT_EQ(w.rain->ActiveSelf(), c.rain);
    EXPECT_EQ(w.rainSes->ActiveSelf(), c.rain);
    EXPECT_EQ(w.rainSes->GetComponent<kx::AudioSource>()->IsPlaying(), c.rain);
    // Removed, with a frame to take effect, before the next kind is built.
    TestScene().Remove(w.Object());
    Step(1);
  }
}

TEST_F(WeatherTest, LightningFlashesFourSecondsInAndEveryCycleAfter) {
  const double start = kx::Time::GameTime();
  HavaDurumu& w = Make(2);
  const float dt = 0.05f;
  // Seconds since the scene started at which the light turned blue, over 50 s: two cycles.
  std::vector<float> flashes;
  bool white = false;
  bool blue = false;
  // About 1000 frames. Flashes near 4 s and 29.4 s fall inside the 50 s; a third, near 54.8 s,
  // would not.
  for (int i = 0; i < static_cast<int>(50.0f / dt); ++i) {
    Step(1, dt);
    const kx::Vec3 now = Ambient();
    // Counts the change to blue, so a flash lasting several frames is one entry.
    if (now == HavaDurumu::kBlueFlash && !blue) {
      flashes.push_back(static_cast<float>(kx::Time::GameTime() - start));
      EXPECT_TRUE(w.ThunderSes->IsPlaying());
    }
    blue = now == HavaDurumu::kBlueFlash;
    white = white || now == HavaDurumu::kWhiteFlash;
  }
  ASSERT_EQ(flashes.size(), 2u);
  EXPECT_NEAR(flashes[0], 4.0f, 0.1f);
  EXPECT_NEAR(flashes[1] - flashes[0], 25.4f, 0.1f);
  EXPECT_TRUE(white);
  EXPECT_EQ(Ambient(), HavaDurumu::kRain);

  // Paused, the sky stays calm.
  kx::Time::SetTimeScale(0.0f);
  const kx::Vec3 before = Ambient();
  Step(600, dt);
  EXPECT_EQ(Ambient(), before);
}

}  // namespace
