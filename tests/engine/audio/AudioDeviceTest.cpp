#include "engine/audio/AudioService.h"

#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "tests/support/TestEngine.h"

namespace kx {
namespace {

// A real OpenAL device on OpenAL Soft's null output: every AL call runs, nothing is heard.
class AudioDeviceTest : public test::EngineTest {
 protected:
  void SetUp() override {
    const char* mode = std::getenv("KORVEX_AUDIO");
    _savedMode = mode ? mode : "";
    unsetenv("KORVEX_AUDIO");
    setenv("ALSOFT_DRIVERS", "null", 1);
    AudioOptions options;
    options.voices = 3;
    service = &TestEngine().AddService<AudioService>(options);
    if (!service->HasDevice()) {
      GTEST_SKIP() << "OpenAL Soft has no null output here";
    }
  }
  void TearDown() override {
    unsetenv("ALSOFT_DRIVERS");
    if (!_savedMode.empty()) {
      setenv("KORVEX_AUDIO", _savedMode.c_str(), 1);
    }
  }
  AudioSource& Source() { return TestScene().CreateObject("Source").AddComponent<AudioSource>(); }
  AudioService* service = nullptr;

 private:
  std::string _savedMode;
};

TEST_F(AudioDeviceTest, VoicesFollowTheSourceState) {
  TestScene().CreateObject("Ear").AddComponent<AudioListener>();
  EXPECT_EQ(service->VoiceCount(), 3);
  AudioSource& s = Source();
  s.SetClip(SoundSynth::Gunshot({0.5f, 0.07f, 115.0f, 0.85f, 0.35f, 23}));
  s.SetSpatialBlend(1.0f);
  s.Play();
  Step(1, 0.05f);
  EXPECT_EQ(service->FreeVoices(), 2);
  EXPECT_TRUE(Log::Errors().empty());

  // Frozen game time pauses the device voice too, and the state stands still.
  Time::SetTimeScale(0.0f);
  Step(5, 0.05f);
  EXPECT_TRUE(s.IsPlaying());
  EXPECT_NEAR(s.Time(), 0.05f, 1e-5f);
  Time::SetTimeScale(1.0f);
  Step(1, 0.05f);

  // The clip runs out on game time and its voice goes back to the pool.
  Step(20, 0.05f);
  EXPECT_FALSE(s.IsPlaying());
  EXPECT_EQ(service->FreeVoices(), 3);
}

TEST_F(AudioDeviceTest, MoreSoundsThanVoicesKeepTheirState) {
  std::vector<AudioSource*> sources;
  for (int i = 0; i < 5; ++i) {
    AudioSource& s = Source();
    s.SetClip(SoundSynth::Gunshot({2.0f, 0.5f, 45.0f, 0.1f, 0.9f, 3}));
    s.SetLoop(true);
    s.Play();
    sources.push_back(&s);
  }
  Step(2, 0.05f);
  EXPECT_EQ(service->FreeVoices(), 0);
  for (AudioSource* s : sources) {
    EXPECT_TRUE(s->IsPlaying());
  }
  // Stopped and removed sources hand their voices back; waiting sources take them.
  sources[0]->Stop();
  TestScene().Remove(sources[1]->Object());
  Step(2, 0.05f);  // the removal frees its voice at the end of the first frame
  EXPECT_EQ(service->FreeVoices(), 0);
  for (int i = 2; i < 5; ++i) {
    sources[static_cast<size_t>(i)]->Stop();
  }
  Step(1, 0.05f);
  EXPECT_EQ(service->FreeVoices(), 3);
}

TEST_F(AudioDeviceTest, OneShotsTakeTheirOwnVoices) {
  AudioSource& s = Source();
  s.PlayOneShot(SoundSynth::Gunshot({0.04f, 0.006f, 1600.0f, 0.3f, 0.0f, 5}));
  s.PlayOneShot(SoundSynth::Gunshot({0.35f, 0.05f, 150.0f, 0.75f, 0.2f, 11}));
  Step(1, 0.02f);
  EXPECT_EQ(service->FreeVoices(), 1);
  Step(30, 0.02f);
  EXPECT_EQ(s.OneShotCount(), 0);
  EXPECT_EQ(service->FreeVoices(), 3);
}

}  // namespace
}  // namespace kx
