/*
 * Checks the head bob as a height offset on an object under the camera pivot. Scripted input
 * supplies the movement, the player's scoping flag opens the gate, and each frame advances a phase
 * held in _timer that a sine turns into height. The expected values rest on a phase step of 0.2
 * radians per frame at 60 frames per second and an amplitude of 0.002. The adapter links the bob
 * to the flow controller, so pausing and ending the game reach it without a frame in between.
 */
#include <cmath>

#include "game/flow/HeadBobGN.h"
#include "game/flow/Tags.h"
#include "game/player/HeadBob.h"
#include "game/weapons/PlayerWeapon.h"
#include "tests/game/PlaySceneFixture.h"
#include "tests/game/ScriptedInput.h"

namespace Korvex::test {
namespace {

// The play scene with scripted input and a head bob on an object under the camera pivot,
// paused through its adapter.
class HeadBobTest : public PlaySceneTest {
 protected:
  void SetUp() override {
    scripted = &BuildWithScriptedInput();
    kx::Scene& s = TestScene();
    bobObject = &s.CreateObject("ScopeRig", &pivot->GetTransform());
    bobObject->GetTransform().SetLocalPosition(kx::Vec3(0.1f, 0.2f, 0.3f));
    bob = &bobObject->AddComponent<HeadBob>();
    bobObject->AddComponent<HeadBobGN>();
    Step(2);
  }
  // The offset from the start height of 0.2 given in SetUp, so 0 means at rest.
  float Height() const { return bobObject->GetTransform().LocalPosition().y - 0.2f; }
  void Move(float h, float v) {
    scripted->_horizontalMovementVar = h;
    scripted->_verticalMovementVar = v;
  }

  ScriptedInput* scripted = nullptr;
  kx::SceneObject* bobObject = nullptr;
  HeadBob* bob = nullptr;
};

TEST_F(HeadBobTest, ItBobsOnlyWhileScopingAndMoving) {
  Move(0.0f, 1.0f);
  Step(10);
  EXPECT_FLOAT_EQ(Height(), 0.0f) << "outside the scope view nothing moves";
  EXPECT_FLOAT_EQ(bob->_timer, 0.0f);

  player->_isScoping = true;
  Step(1);
  EXPECT_FLOAT_EQ(Height(), 0.0f) << "the first step is at phase 0";
  Step(8);
  // Nine steps: the height uses the phase before the last one, 8 x 0.2.
  EXPECT_NEAR(Height(), std::sin(1.6f) * 0.002f, 1e-6f);
  EXPECT_NEAR(bob->_timer, 1.8f, 1e-5f);
  // 32 steps in all: 32 x 0.2 = 6.4 passes a full turn of about 6.283, so the phase wraps to about
  // 0.117.
  Step(23);
  EXPECT_LT(bob->_timer, 6.2831855f) << "the phase is kept within one turn";

  Move(0.0f, 0.0f);
  Step(1);
  EXPECT_FLOAT_EQ(Height(), 0.0f) << "standing still puts the start height back";
  EXPECT_FLOAT_EQ(bob->_timer, 0.0f);
  EXPECT_NEAR(bobObject->GetTransform().LocalPosition().x, 0.1f, 1e-6f) << "x and z are left as they are";
  EXPECT_NEAR(bobObject->GetTransform().LocalPosition().z, 0.3f, 1e-6f);
}

TEST_F(HeadBobTest, TheAmplitudeFollowsTheInputUpToFull) {
  struct Case {
    float h, v, scale;
  };
  // Half input gives half the wave, a diagonal of 0.8 and 0.8 is capped at 1, and a negative input
  // counts by its size.
  const Case cases[] = {{0.0f, 0.5f, 0.5f}, {0.8f, 0.8f, 1.0f}, {-1.0f, 0.0f, 1.0f}};
  player->_isScoping = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "h " << c.h << " v " << c.v);
    // A frame of standing still resets the phase to 0, so every case measures the same point of
    // the wave.
    Move(0.0f, 0.0f);
    Step(1);
    Move(c.h, c.v);
    Step(9);  // the eighth phase of 0.2 radians, the wave near its top
    EXPECT_NEAR(Height(), std::sin(1.6f) * 0.002f * c.scale, 1e-6f);
  }
}

TEST_F(HeadBobTest, TheWaveTakesTheSameTimeAtAnyFrameRate) {
  player->_isScoping = true;
  Move(0.0f, 1.0f);
  for (float fps : {30.0f, 60.0f, 144.0f}) {
    SCOPED_TRACE(testing::Message() << fps << " frames per second");
    bob->_timer = 0.0f;
    // Half a second is 30 tuned frames: six radians of phase.
    Step(static_cast<int>(fps / 2.0f), 1.0f / fps);
    EXPECT_NEAR(bob->_timer, 6.0f, 1e-3f);
  }
}

TEST_F(HeadBobTest, APauseOrTheEndOfTheGameHoldsItStill) {
  player->_isScoping = true;
  Move(0.0f, 1.0f);
  Step(5);
  gameManager->StopGame();
  // Checked before any Step: the adapter passes the pause on within the StopGame call.
  EXPECT_TRUE(bob->_isGamePaused);
  const float held = Height();
  const float phase = bob->_timer;
  Step(10);
  EXPECT_FLOAT_EQ(Height(), held);
  EXPECT_FLOAT_EQ(bob->_timer, phase);
  gameManager->ResumeGame();
  EXPECT_FALSE(bob->_isGamePaused);
  // Three steps take the phase from 1.0 to 1.6, still short of the wrap, so a plain greater-than
  // is enough.
  Step(3);
  EXPECT_GT(bob->_timer, phase);
  gameManager->EndGame();
  EXPECT_TRUE(bob->_isGamePaused) << "the head bob stays still after the end of the game";
}

struct AdapterCase {
  const char* name;
  bool withGameManager;
  bool withHeadBob;
  const char* line;
};

// Uses the plain play scene, because HeadBobTest already sets up a bob with a working adapter.
TEST_F(PlaySceneTest, TheHeadBobAdapterSaysWhatItIsMissing) {
  const AdapterCase cases[] = {
      {"no flow controller", false, true, "HeadBobGN: has not found GameManager in the game."},
      {"no head bob on its object", true, false, "HeadBobGN: no HeadBob found on Bobless."},
  };
  Build();
  Step(1);
  for (const AdapterCase& c : cases) {
    SCOPED_TRACE(c.name);
    kx::Log::Clear();
    // The adapter finds the controller by its tag, so taking the tag away hides it; the second
    // case puts it back.
    gameManager->Object().SetTag(c.withGameManager ? Tags::GameManager : "Untagged");
    auto& o = TestScene().CreateObject(c.withHeadBob ? "Bobbing" : "Bobless");
    if (c.withHeadBob) {
      o.AddComponent<HeadBob>();
    }
    auto& adapter = o.AddComponent<HeadBobGN>();
    Step(1);
    EXPECT_EQ(kx::Log::Errors().size(), 1u);
    EXPECT_TRUE(kx::Log::Contains(c.line));
    // False in both cases: without a controller the adapter leaves the reference unset even though
    // a HeadBob is there.
    EXPECT_EQ(static_cast<bool>(adapter._headBob), c.withGameManager && c.withHeadBob);
  }
}

}  // namespace
}  // namespace Korvex::test
