#include "engine/audio/AudioSource.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/Listener.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "tests/support/TestEngine.h"

namespace kx {
namespace {

std::shared_ptr<AudioClip> Tone(float seconds, int rate = 1000) {
  std::vector<float> s(static_cast<size_t>(seconds * static_cast<float>(rate)), 0.25f);
  return AudioClip::FromSamples("tone", s, 1, rate);
}

// Sources with no sound device: the state the game sees must be the same as with one.
class SilentAudioTest : public test::EngineTest {
 protected:
  SilentAudioTest() {
    AudioOptions options;
    options.silent = true;
    TestEngine().AddService<AudioService>(options);
  }
  ~SilentAudioTest() override { Listener::SetVolume(1.0f); }
  AudioSource& Source(const std::string& name = "Source") {
    return TestScene().CreateObject(name).AddComponent<AudioSource>();
  }
  // Frames until the source stops, at 0.1 s each (-1: still playing after limit frames).
  int FramesUntilStopped(AudioSource& s, int limit = 200) {
    for (int frame = 1; frame <= limit; ++frame) {
      Step(1, 0.1f);
      if (!s.IsPlaying()) {
        return frame;
      }
    }
    return -1;
  }
};

TEST_F(SilentAudioTest, SaysOnceThatSoundIsSilent) {
  EXPECT_FALSE(TestEngine().Service<AudioService>()->HasDevice());
  EXPECT_TRUE(Log::Contains("Audio: no sound device; sound is silent."));
}

TEST_F(SilentAudioTest, SourcePlaysForTheClipLengthOverPitch) {
  struct Case {
    float length;
    float pitch;
    int frames;  // 0.1 s frames until it stops
  };
  const Case cases[] = {
      {1.0f, 1.0f, 10}, {1.0f, 2.0f, 5}, {1.0f, 0.5f, 20}, {0.35f, 1.0f, 4}, {2.0f, 1.25f, 16}};
  for (const Case& c : cases) {
    AudioSource& s = Source();
    s.SetClip(Tone(c.length));
    s.SetPitch(c.pitch);
    EXPECT_FALSE(s.IsPlaying());
    s.Play();
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_EQ(FramesUntilStopped(s), c.frames) << c.length << " s at pitch " << c.pitch;
    TestScene().Remove(s.Object());
  }
}

TEST_F(SilentAudioTest, LoopKeepsPlayingAndWrapsItsTime) {
  AudioSource& s = Source();
  s.SetClip(Tone(1.0f));
  s.SetLoop(true);
  s.Play();
  Step(25, 0.1f);
  EXPECT_TRUE(s.IsPlaying());
  // Each wrap lands exactly: no creeping offset.
  EXPECT_NEAR(s.Time(), 0.5f, 1e-6f);
  // Turning the loop off lets it run out at the end of this pass.
  s.SetLoop(false);
  EXPECT_EQ(FramesUntilStopped(s), 5);
  // Play starts again from the beginning.
  s.Play();
  Step(3, 0.1f);
  EXPECT_NEAR(s.Time(), 0.3f, 1e-4f);
}

TEST_F(SilentAudioTest, OneShotsOverlapAndRunOutOnTheirOwn) {
  AudioSource& s = Source();
  s.SetPitch(2.0f);
  s.PlayOneShot(Tone(0.4f));
  s.PlayOneShot(Tone(1.0f), 0.5f);
  EXPECT_EQ(s.OneShotCount(), 2);
  EXPECT_TRUE(s.IsPlaying());
  Step(2, 0.1f);  // 0.4 s at pitch 2 is over
  EXPECT_EQ(s.OneShotCount(), 1);
  Step(3, 0.1f);
  EXPECT_EQ(s.OneShotCount(), 0);
  EXPECT_FALSE(s.IsPlaying());

  // A full source drops its oldest one-shot for the new one.
  for (int i = 0; i < AudioSource::kMaxOneShots; ++i) {
    s.PlayOneShot(Tone(1.0f));
    Step(1, 0.01f);
  }
  s.PlayOneShot(Tone(0.1f));
  EXPECT_EQ(s.OneShotCount(), AudioSource::kMaxOneShots);
  Step(1, 0.06f);  // the newest short one ends (0.12 s at pitch 2); the others go on
  EXPECT_EQ(s.OneShotCount(), AudioSource::kMaxOneShots - 1);
  s.Stop();
  EXPECT_EQ(s.OneShotCount(), 0);
}

TEST_F(SilentAudioTest, PauseAndTimeScaleZeroFreezeTheSound) {
  AudioSource& s = Source();
  s.SetClip(Tone(1.0f));
  s.Play();
  Step(3, 0.1f);
  Time::SetTimeScale(0.0f);
  Step(50, 0.1f);
  EXPECT_TRUE(s.IsPlaying());
  EXPECT_NEAR(s.Time(), 0.3f, 1e-4f);
  Time::SetTimeScale(1.0f);

  s.Pause();
  Step(5, 0.1f);
  EXPECT_FALSE(s.IsPlaying());
  EXPECT_NEAR(s.Time(), 0.3f, 1e-4f);
  s.UnPause();
  EXPECT_EQ(FramesUntilStopped(s), 7);
}

TEST_F(SilentAudioTest, ListenerVolumeAndDistanceSetTheGain) {
  SceneObject& ear = TestScene().CreateObject("Ear");
  ear.AddComponent<AudioListener>();
  AudioSource& s = Source();
  s.SetClip(Tone(10.0f));
  s.SetVolume(0.8f);
  s.SetDistances(2.0f, 40.0f);
  s.Play();

  struct Case {
    float blend;
    float distance;
    float listenerVolume;
    float gain;
  };
  const Case cases[] = {
      {0.0f, 100.0f, 1.0f, 0.8f},          // 2D: distance does not matter
      {1.0f, 1.0f, 1.0f, 0.8f},            // inside the minimum distance
      {1.0f, 10.0f, 1.0f, 0.8f * 0.2f},    // min / distance
      {1.0f, 400.0f, 1.0f, 0.8f * 0.05f},  // held at the maximum distance
      {0.5f, 10.0f, 1.0f, 0.8f * 0.6f},   {1.0f, 10.0f, 0.5f, 0.8f * 0.2f * 0.5f}, {0.0f, 0.0f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    s.SetSpatialBlend(c.blend);
    s.GetTransform().SetPosition(Vec3(0.0f, 0.0f, c.distance));
    Listener::SetVolume(c.listenerVolume);
    Step(1, 0.01f);
    EXPECT_NEAR(s.EffectiveGain(), c.gain, 1e-5f) << c.blend << " at " << c.distance;
    // A muted listener does not stop anything.
    EXPECT_TRUE(s.IsPlaying());
  }
  Listener::SetVolume(3.0f);
  EXPECT_EQ(Listener::Volume(), 1.0f);
}

TEST_F(SilentAudioTest, PlayOnCreateAndDisabling) {
  AudioSource* s = nullptr;
  {
    SceneBuildScope build(TestScene());
    // Settings made while the scene is built are in place when the source is enabled.
    s = &Source("Ambient");
    s->SetClip(Tone(1.0f));
    s->SetLoop(true);
    s->SetPlayOnCreate(true);
  }
  EXPECT_TRUE(s->IsPlaying());
  Step(3, 0.1f);
  s->Object().SetActive(false);
  EXPECT_FALSE(s->IsPlaying());
  Step(3, 0.1f);
  s->Object().SetActive(true);
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_NEAR(s->Time(), 0.0f, 1e-6f);
}

TEST_F(SilentAudioTest, NoClipMeansNothingPlays) {
  AudioSource& s = Source();
  s.Play();
  s.PlayOneShot(nullptr);
  EXPECT_FALSE(s.IsPlaying());
  Step(1, 0.1f);
  EXPECT_FALSE(s.IsPlaying());
}

}  // namespace
}  // namespace kx
