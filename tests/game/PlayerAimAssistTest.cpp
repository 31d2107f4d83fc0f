/*
 * Checks that the aim assist slows and draws the view near a soldier under touch input, and leaves
 * mouse aiming alone. The touch fixture puts a finger down during set-up; a test then drags it,
 * steps one frame and compares the turn the touch controller reports, or the view's remaining
 * angle to the soldier, with what is expected. The finger stays down throughout, so the drags of a
 * test add up. The mouse test builds the desktop scene instead and compares turns with the assist
 * on and off.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/storage/StoredSettings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "game/enemies/EnemyBehaviour.h"
#include "game/flow/Tags.h"
#include "game/input/Touchpad.h"
#include "game/player/PlayerAimAssist.h"
#include "tests/game/PlaySceneFixture.h"
#include "tests/game/StillSoldier.h"

namespace Korvex::test {
namespace {

using kx::PointerPhase;
using kx::Vec2;
using kx::Vec3;

// The touch scheme's play scene with one look area over the whole screen, a soldier 20 m
// ahead of the player, and the aim assist after the input controller.
class PlayerAimAssistTest : public PlaySceneTest {
 protected:
  void SetUp() override {
    kx::Canvas& canvas = BuildTouchScreen();
    kx::UiRect& area = kx::UiRect::Create(TestScene(), "Look", &canvas.GetTransform());
    area.Place(Vec2(0.0f), Vec2(1.0f), Vec2(0.5f), Vec2(0.0f), Vec2(0.0f));
    area.Object().AddComponent<kx::UiImage>();
    touch->_touchpads = {&area.Object().AddComponent<Touchpad>()};
    soldier = &MakeSoldier(Vec3(1.0f, 0.0f, 20.0f));
    assist = &TestScene().CreateObject("AimAssist").AddComponent<PlayerAimAssist>();
    Step(2);
    kx::Log::Clear();
    Finger(PointerPhase::Down);
    Step(1);
  }

  // Chest and head zones.
  EnemyBehaviour& MakeSoldier(const Vec3& at) { return MakeStillSoldier(TestScene(), at, {1.2f, 1.65f}); }

  void Finger(PointerPhase phase) { TestScene().System<kx::UiSystem>().InjectPointer(0, phase, _finger); }
  // The finger moves by (dx, dy) pixels; the turn it asks for is read in the next frame.
  float DragTurn(float dx, float dy, float dt = 1.0f / 60.0f) {
    // The position has to change before the event is sent, because Finger reports _finger as it
    // stands; it also carries over to the next drag.
    _finger += Vec2(dx, dy);
    Finger(PointerPhase::Move);
    Step(1, dt);
    return touch->HorizontalRotationVar();
  }
  // Degrees between the view and the soldier's middle, across (yaw) and up-down.
  float YawError() const {
    const kx::Transform& eye = kx::Camera::Main()->GetTransform();
    const Vec3 to =
        soldier->GetTransform().Position() + Vec3(0.0f, assist->_centreHeight, 0.0f) - eye.Position();
    // Both directions are reduced to a yaw from x and z, so a height difference adds nothing.
    // DeltaAngle takes the short way round: 179 and -179 degrees are 2 apart, not 358.
    const Vec3 f = eye.Forward();
    return std::fabs(
        kx::DeltaAngle(std::atan2(f.x, f.z) * kx::kRad2Deg, std::atan2(to.x, to.z) * kx::kRad2Deg));
  }

  EnemyBehaviour* soldier = nullptr;
  PlayerAimAssist* assist = nullptr;
  Vec2 _finger{900.0f, 500.0f};
};

TEST_F(PlayerAimAssistTest, TheTurnSlowsOverASoldierInPlainSightOnly) {
  const float raw = 1.22f;  // a 10-pixel drag with nothing near the view
  auto& wall = TestScene().CreateObject("Wall");
  wall.SetLayer(kx::PhysicsLayers::kDefault);
  auto& box = wall.AddComponent<kx::BoxCollider>();
  box.SetSize(Vec3(4.0f, 4.0f, 0.2f));
  struct Case {
    const char* what;
    Vec3 soldierAt;
    bool wallBetween;
    bool on;
    bool slowed;
  };
  const Case cases[] = {
      {"near the view", Vec3(1.0f, 0.0f, 20.0f), false, true, true},
      {"option off", Vec3(1.0f, 0.0f, 20.0f), false, false, false},
      {"behind a wall", Vec3(1.0f, 0.0f, 20.0f), true, true, false},
      {"well aside", Vec3(6.0f, 0.0f, 20.0f), false, true, false},
      {"beyond reach", Vec3(1.0f, 0.0f, 200.0f), false, true, false},
  };
  // Nothing turns the view back between rows, so each drag starts from where the last one ended.
  for (const Case& c : cases) {
    soldier->GetTransform().SetPosition(c.soldierAt);
    // At z = 10 the wall, 4 by 4, stands across the line from the camera to the soldier; in the
    // other rows it is parked far below the ground.
    wall.GetTransform().SetPosition(c.wallBetween ? Vec3(0.5f, 1.5f, 10.0f) : Vec3(0.0f, -50.0f, 0.0f));
    assist->SetOn(c.on);
    Step(1);
    const float turn = DragTurn(10.0f, 0.0f);
    if (c.slowed) {
      EXPECT_EQ(assist->Target(), soldier) << c.what;
      // The bounds are 0.7 and 0.3 of 1.22, about 0.85 and 0.37 degrees: plainly slowed, yet still
      // turning.
      EXPECT_LT(turn, raw * 0.7f) << c.what;
      EXPECT_GT(turn, raw * 0.3f) << c.what;
    } else {
      EXPECT_EQ(assist->Target(), nullptr) << c.what;
      EXPECT_NEAR(turn, raw, 1e-4f) << c.what;
    }
  }
  // A dead soldier draws nothing.
  soldier->GetTransform().SetPosition(Vec3(1.0f, 0.0f, 20.0f));
  wall.GetTransform().SetPosition(Vec3(0.0f, -50.0f, 0.0f));
  assist->SetOn(true);
  soldier->EnemyDie();
  Step(1);
  EXPECT_NEAR(DragTurn(10.0f, 0.0f), raw, 1e-4f);
  EXPECT_EQ(assist->Target(), nullptr);
}

TEST_F(PlayerAimAssistTest, AMovingFingerIsDrawnToHisMiddleAtTheSameRateAtAnyFrameRate) {
  std::vector<float> left;
  for (float dt : {1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 120.0f}) {
    soldier->GetTransform().SetPosition(Vec3(1.5f, 0.0f, 20.0f));
    // The view back straight ahead.
    camera->_newX = 0.0f;
    Step(60);
    // From a camera near (0.5, 1.9, -3) the soldier at (1.5, 0, 20) is atan2(1, 23), about 2.5
    // degrees, off centre.
    const float before = YawError();
    EXPECT_GT(before, 2.0f);
    // Half a second of a finger creeping upwards: no sideways drag at all.
    for (int i = 0; i < static_cast<int>(0.5f / dt + 0.5f); ++i) {
      // The loop makes 15, 30 or 60 such moves, the added 0.5 rounding the count to the nearest
      // frame.
      DragTurn(0.0f, -1.0f, dt);
    }
    left.push_back(YawError());
    EXPECT_LT(left.back(), before * 0.35f) << "dt " << dt;
  }
  // A pull of a fixed share per frame would act 15 times at 30 frames a second and 60 times at
  // 120, and the two ends would drift apart.
  EXPECT_NEAR(left[0], left[2], 0.3f);
  // A finger at rest is not moved for: the view stays where the player left it.
  Step(1);
  // Taken after one idle frame, so the last move no longer counts; the finger is still down.
  const float resting = camera->_newX;
  Step(30);
  EXPECT_EQ(camera->_newX, resting);
}

TEST_F(PlayerAimAssistTest, TheStoredSwitchIsReadAtStartAndAWrongValueIsReported) {
  struct Case {
    int stored;  // -1: never stored
    bool on;
    const char* error;
  };
  const Case cases[] = {
      {-1, true, nullptr},
      {0, false, nullptr},
      {1, true, nullptr},
      {7, true, "PlayerAimAssist: the stored OptAimAssist is 7, not 0 or 1; the option stays on."}};
  for (const Case& c : cases) {
    // The setting must be in place before the component exists, since it is read at its start.
    if (c.stored < 0) {
      kx::StoredSettings::DeleteKey(PlayerAimAssist::kStoredKey);
    } else {
      kx::StoredSettings::SetInt(PlayerAimAssist::kStoredKey, c.stored);
    }
    kx::Log::Clear();
    auto& fresh = TestScene().CreateObject("AimAssist").AddComponent<PlayerAimAssist>();
    Step(1);
    EXPECT_EQ(fresh.IsOn(), c.on) << c.stored;
    // The whole list is compared, so an extra message fails the row as a missing one does.
    EXPECT_EQ(kx::Log::Errors(), c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{})
        << c.stored;
    TestScene().Remove(fresh.Object());
    Step(1);
  }
}

// The keyboard-and-mouse scheme: the mouse aims by itself.
class PlayerAimAssistMouseTest : public PlaySceneTest {
 protected:
  void SetUp() override { Build(); }
};

TEST_F(PlayerAimAssistMouseTest, TheMouseIsNeverAssisted) {
  auto& o = TestScene().CreateObject("Soldier");
  o.SetTag(Tags::Enemy);
  o.GetTransform().SetPosition(Vec3(0.5f, 0.0f, 20.0f));
  auto& zone = TestScene().CreateObject("Zone", &o.GetTransform());
  zone.SetLayer(Layers::kEnemy);
  zone.GetTransform().SetLocalPosition(Vec3(0.0f, 1.2f, 0.0f));
  zone.AddComponent<kx::SphereCollider>().SetRadius(0.3f);
  o.AddComponent<EnemyBehaviour>().SetEnabled(false);
  auto& assist = TestScene().CreateObject("AimAssist").AddComponent<PlayerAimAssist>();
  Step(2);
  float turns[2] = {};
  for (int i = 0; i < 2; ++i) {
    assist.SetOn(i == 0);
    Mouse(3.0f, 0.0f);
    Step(1);
    turns[i] = input->HorizontalRotationVar();
    EXPECT_EQ(assist.Target(), nullptr);
  }
  // Without this check, two turns of zero would pass as equal.
  EXPECT_NE(turns[0], 0.0f);
  EXPECT_EQ(turns[0], turns[1]);
}

}  // namespace
}  // namespace Korvex::test
