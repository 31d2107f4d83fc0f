/*
 * Checks a helicopter that flies a straight leg, turns half round on the spot and starts the next
 * leg, with canGoForward telling which of the two it is doing. The tests fly it frame by frame
 * until that flag flips, then compare time, distance and heading with 40 m/s, 300 m and 40 degrees
 * per second. The flag is tested before the frame's movement, which is why each stage overshoots
 * by up to two frames. A second group checks the adapter that pauses and resumes the motor sound
 * with the game.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/vehicles/Helicopter.h"
#include "game/vehicles/HelicopterGN.h"
#include "tests/game/PlaySceneFixture.h"
#include "tests/support/TestEngine.h"

namespace Korvex::test {
namespace {

constexpr float kDt = 1.0f / 60.0f;

class HelicopterTest : public kx::test::EngineTest {
 protected:
  // Each call that asks for a rotor repoints the shared rotor member; a call without one leaves it
  // on the earlier helicopter.
  Helicopter& Add(float heading, bool withRotor) {
    kx::SceneObject& o = TestScene().CreateObject("Heli");
    o.GetTransform().SetPosition({0.0f, 80.0f, 0.0f});
    o.GetTransform().SetEulerAngles({0.0f, heading, 0.0f});
    auto& heli = o.AddComponent<Helicopter>();
    if (withRotor) {
      rotor = &TestScene().CreateObject("Rotor", &o.GetTransform());
      rotor->GetTransform().SetLocalPosition({0.0f, 2.0f, 0.5f});
      heli._rotor = kx::Ref<kx::SceneObject>(rotor);
    }
    return heli;
  }
  float Heading(const Helicopter& h) const { return h.GetTransform().EulerAngles().y; }
  kx::SceneObject* rotor = nullptr;
};

TEST_F(HelicopterTest, AStraightLegEndsPastItsLengthAndMovesOneMoreFrame) {
  Helicopter& heli = Add(0.0f, true);
  int frames = 0;
  // The frame limit keeps a helicopter that never turns from hanging the test; the leg needs about
  // 450 frames.
  while (heli.canGoForward && frames < 1000) {
    Step(1, kDt);
    ++frames;
  }
  ASSERT_FALSE(heli.canGoForward);
  EXPECT_NEAR(frames * kDt, 7.5f, 2.0f * kDt);
  // The check saw more than 300 m, then the same frame flew on.
  float flown = heli.GetTransform().Position().z;
  // One frame covers 40 / 60 = 0.667 m, so the leg ends between about 300.67 m and 301.33 m.
  EXPECT_GT(flown, 300.0f + 40.0f * kDt - 1e-3f);
  EXPECT_LE(flown, 300.0f + 2.0f * 40.0f * kDt + 1e-3f);
  EXPECT_NEAR(heli.GetTransform().Position().x, 0.0f, 1e-3f);
  EXPECT_NEAR(heli._rotationY, 0.0f, 1e-3f);
  Step(1, kDt);
  EXPECT_NEAR(heli.GetTransform().Position().z, flown, 1e-4f) << "turning on the spot";
  EXPECT_NEAR(Heading(heli), 40.0f * kDt, 1e-3f);
}

TEST_F(HelicopterTest, EveryTurnEndsJustPastAHalfTurnWhereverTheHeadingWraps) {
  struct Case {
    float start;
    float endsAbove;
  };
  // 10 + 180 is 190 with no wrap, while 300 + 180 = 480 comes round to 120, crossing 360 on the
  // way.
  const Case cases[] = {{10.0f, 190.0f}, {300.0f, 120.0f}};
  std::vector<int> lengths;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    Helicopter& heli = Add(c.start, false);
    heli.canGoForward = false;
    float before = c.start;
    int frames = 0;
    while (!heli.canGoForward && frames < 1000) {
      // Taken before the Step, so after the loop it holds the heading from which the last frame
      // decided to end the turn.
      before = Heading(heli);
      Step(1, kDt);
      ++frames;
    }
    ASSERT_TRUE(heli.canGoForward);
    EXPECT_GT(before, c.endsAbove) << "the heading seen by the last check";
    EXPECT_NEAR(frames * kDt, 4.5f, 2.0f * kDt);
    // Wrapping the difference keeps the overshoot a small positive angle, here between about 0.67
    // and 1.33 degrees.
    float past = kx::WrapAngle360(Heading(heli) - c.endsAbove);
    EXPECT_GT(past, 40.0f * kDt - 1e-3f);
    EXPECT_LE(past, 2.0f * 40.0f * kDt + 1e-3f);
    // The next leg is measured from where the turn ended, otherwise its 300 m would count from the
    // old start.
    EXPECT_EQ(heli._startPoint, heli.GetTransform().Position());
    lengths.push_back(frames);
    TestScene().Remove(heli.Object());
  }
  EXPECT_EQ(lengths[0], lengths[1]);
}

TEST_F(HelicopterTest, TheRotorSpinsOnItsHubAndWithoutOneOnlyTheFlightRuns) {
  Helicopter& heli = Add(0.0f, true);
  Step(1, kDt);
  // 440 degrees per second make about 7.33 degrees in one frame.
  EXPECT_NEAR(kx::Angle(rotor->GetTransform().LocalRotation(), kx::kQuatIdentity), 440.0f * kDt, 1e-2f);
  EXPECT_NEAR(glm::length(rotor->GetTransform().LocalPosition() - kx::Vec3(0.0f, 2.0f, 0.5f)), 0.0f, 1e-5f);
  // Has to come before the helicopter without a rotor is added, since that one logs an error.
  EXPECT_TRUE(kx::Log::Errors().empty());

  Helicopter& bare = Add(0.0f, false);
  Step(1, kDt);
  EXPECT_TRUE(kx::Log::Contains("Helicopter: no rotor is set on Heli; it flies with its rotor still."));
  EXPECT_NEAR(bare.GetTransform().Position().z, 40.0f * kDt, 1e-4f);
  (void)heli;
}

TEST_F(HelicopterTest, NothingMovesWhileTheGameIsStopped) {
  Helicopter& heli = Add(30.0f, true);
  Step(1, kDt);
  kx::Vec3 at = heli.GetTransform().Position();
  kx::Quat spin = rotor->GetTransform().LocalRotation();
  kx::Time::SetTimeScale(0.0f);
  Step(30, kDt);
  EXPECT_EQ(heli.GetTransform().Position(), at);
  EXPECT_EQ(rotor->GetTransform().LocalRotation(), spin);
  // Switches from flying to turning, so the second half shows that the turn stands still at time
  // scale 0 too.
  heli.canGoForward = false;
  Step(30, kDt);
  EXPECT_NEAR(Heading(heli), 30.0f, 1e-3f);
}

class HelicopterGNTest : public PlaySceneTest {
 protected:
  HelicopterGN& AddAdapter() {
    kx::SceneObject& o = TestScene().CreateObject("Heli");
    sound = &o.AddComponent<kx::AudioSource>();
    // 2205 samples at 22050 Hz last only 0.1 s; looping keeps the sound from ending by itself, so
    // a change in IsPlaying comes from the adapter.
    std::vector<float> hum(2205, 0.1f);
    sound->SetClip(kx::AudioClip::FromSamples("Hum", hum, 1, 22050));
    sound->SetLoop(true);
    auto& gn = o.AddComponent<HelicopterGN>();
    gn._motorSound = kx::Ref<kx::AudioSource>(sound);
    return gn;
  }
  kx::AudioSource* sound = nullptr;
};

TEST_F(HelicopterGNTest, PauseSilencesTheRotorAndResumePlaysItAgain) {
  Build();
  AddAdapter();
  sound->Play();
  Step(1);
  gameManager->StopGame();
  EXPECT_FALSE(sound->IsPlaying());
  gameManager->ResumeGame();
  EXPECT_TRUE(sound->IsPlaying());
  gameManager->EndGame();
  EXPECT_TRUE(sound->IsPlaying()) << "the end of the game leaves the rotor as it is";
  // The message is evaluated only when the check fails, so indexing the first error never touches
  // an empty list.
  EXPECT_TRUE(kx::Log::Errors().empty()) << kx::Log::Errors()[0];
}

TEST_F(HelicopterGNTest, WithoutAFlowControllerItLogsAndNeverRegisters) {
  Build();
  // Untagged before the adapter's first frame, which is when it looks for the controller.
  gameManager->Object().SetTag("Untagged");
  AddAdapter();
  sound->Play();
  Step(1);
  EXPECT_TRUE(kx::Log::Contains("HelicopterGN: has not found GameManager in the game."));
  // Called on the controller directly, so the game does stop; the sound plays on because nothing
  // was registered to hear it.
  gameManager->StopGame();
  EXPECT_TRUE(sound->IsPlaying());
}

}  // namespace
}  // namespace Korvex::test
