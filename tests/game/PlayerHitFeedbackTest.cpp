/*
 * Checks the two screen signals of a hit: a red frame when the player is hurt and a white tick
 * when his round strikes a soldier. The fixture lays out a hit zone and a wall at equal range, and
 * a test then creates the feedback object, causes damage or shoots, and reads whether the two
 * images are enabled and how opaque they are. The on/off option comes from stored settings, so a
 * test that sets it must do so before creating the object.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/storage/StoredSettings.h"
#include "engine/ui/UiImage.h"
#include "game/enemies/EnemyDamagable.h"
#include "game/enemies/IEnemyHealth.h"
#include "game/flow/Layers.h"
#include "game/flow/Tags.h"
#include "game/player/PlayerHP.h"
#include "game/player/PlayerHitFeedback.h"
#include "game/weapons/PlayerBullet.h"
#include "tests/game/PlaySceneFixture.h"

namespace Korvex::test {
namespace {

using kx::Vec3;

// Stands in for a soldier behind his hit zone.
class Dummy : public kx::Component, public IEnemyHealth {
 public:
  void ApplyDamage(float, const kx::Vec3&) override { ++hits; }
  int hits = 0;
};

// The play scene with the player's health, the HUD's red frame and white tick, a soldier's
// hit zone 10 m ahead and a wall to the right.
class PlayerHitFeedbackTest : public PlaySceneTest {
 protected:
  void SetUp() override {
    Build();
    hp = &playerObject->AddComponent<PlayerHP>();
    flash = &TestScene().CreateObject("HitFlash").AddComponent<kx::UiImage>();
    flash->SetColor(kx::Vec4(1.0f, 0.0f, 0.0f, 0.0f));
    tick = &TestScene().CreateObject("HitTick").AddComponent<kx::UiImage>();
    auto& soldier = TestScene().CreateObject("Soldier");
    dummy = &soldier.AddComponent<Dummy>();
    // The collider sits on this child while the Dummy is on its parent, so a counted hit shows
    // that the zone passed the damage on.
    auto& zone = TestScene().CreateObject("Chest", &soldier.GetTransform());
    zone.SetTag(Tags::EnemyDamagable);
    zone.SetLayer(Layers::kEnemy);
    zone.GetTransform().SetPosition(Vec3(0.0f, 1.5f, 10.0f));
    zone.AddComponent<kx::SphereCollider>().SetRadius(0.3f);
    zone.AddComponent<EnemyDamagable>();
    auto& wall = TestScene().CreateObject("Wall");
    wall.SetTag(Tags::Concrete);
    wall.GetTransform().SetPosition(Vec3(10.0f, 1.5f, 0.0f));
    wall.AddComponent<kx::BoxCollider>().SetSize(Vec3(0.5f, 3.0f, 3.0f));
  }

  // Kept out of SetUp() because the stored option has to be in place before the object exists. The
  // two steps let it start up before a test causes a hit.
  PlayerHitFeedback& MakeFeedback() {
    auto& f = TestScene().CreateObject("HitFeedback").AddComponent<PlayerHitFeedback>();
    f._playerHP = hp;
    f._edgeFlash = flash;
    f._hitTick = tick;
    Step(2);
    return f;
  }
  // The start height of 1.5 m matches the zone and the wall, so both shots are level. At 200 m/s
  // the 10 m take 3 steps.
  void Shoot(const Vec3& to) {
    const Vec3 from(0.0f, 1.5f, 0.0f);
    TestScene().Remove(TestScene().Create(round, from, kx::LookRotation(to - from)), 1.0f);
  }

  PlayerHP* hp = nullptr;
  kx::UiImage* flash = nullptr;
  kx::UiImage* tick = nullptr;
  Dummy* dummy = nullptr;
  kx::ObjectTemplate round{"Round", [](kx::SceneObject& root) {
                             root.AddComponent<kx::RigidBody>().SetMass(0.02f);
                             root.AddComponent<kx::SphereCollider>().SetRadius(0.02f);
                             auto& b = root.AddComponent<PlayerBullet>();
                             b._startSpeed = 200.0f;
                             b._damage = 10.0f;
                           }};
};

TEST_F(PlayerHitFeedbackTest, AHitTakenFlashesTheEdgesRedAndTheFadeRunsInRealTime) {
  PlayerHitFeedback& f = MakeFeedback();
  EXPECT_FALSE(flash->Enabled()) << "nothing before a hit";
  hp->TakeDamage(5.0f);
  Step(1);
  ASSERT_TRUE(flash->Enabled());
  const float first = flash->Color().w;
  EXPECT_NEAR(first, f._flashAlpha, 0.05f);
  EXPECT_FALSE(tick->Enabled()) << "being hit is no hit scored";
  // The game stands still (the game-over panel): the frame still fades and goes.
  kx::Time::SetTimeScale(0.0f);
  // Game time is stopped, so a fade that used it would stay at its first value. A tenth of a
  // second in real time has to take off over a fifth of the opacity without ending the fade.
  Step(6);
  EXPECT_LT(flash->Color().w, first * 0.8f);
  EXPECT_GT(flash->Color().w, 0.0f);
  Step(30);
  EXPECT_FALSE(flash->Enabled());
  // The time scale is global state: left at zero, it would carry over into later tests.
  kx::Time::SetTimeScale(1.0f);
  // A second hit starts it afresh.
  hp->TakeDamage(5.0f);
  Step(1);
  EXPECT_TRUE(flash->Enabled());
}

TEST_F(PlayerHitFeedbackTest, ARoundThatStrikesASoldierTicksAndOneThatMissesDoesNot) {
  MakeFeedback();
  // The wall comes first because a tick stays up for a while; one left from the soldier would
  // spoil the check for a miss.
  Shoot(Vec3(10.0f, 1.5f, 0.0f));
  Step(10);
  EXPECT_FALSE(tick->Enabled()) << "the wall";
  Shoot(Vec3(0.0f, 1.5f, 10.0f));
  Step(10);
  EXPECT_EQ(dummy->hits, 1);
  EXPECT_TRUE(tick->Enabled());
  EXPECT_GT(tick->Color().w, 0.0f);
  EXPECT_FALSE(flash->Enabled());
  Step(20);
  EXPECT_FALSE(tick->Enabled());
}

TEST_F(PlayerHitFeedbackTest, TheStoredSwitchDecidesAndTurningItOffHidesAtOnce) {
  struct Case {
    int stored;  // -1: never stored
    bool on;
    const char* error;
  };
  const Case cases[] = {
      {-1, true, nullptr},
      {0, false, nullptr},
      {1, true, nullptr},
      {-3, true, "PlayerHitFeedback: the stored OptHitFeedback is -3, not 0 or 1; the option stays on."}};
  for (const Case& c : cases) {
    // Both negative cases mean different things: -1 without an error stands for a missing key, so
    // the key is deleted, while -3 is really written and has to be reported.
    if (c.stored < 0 && !c.error) {
      kx::StoredSettings::DeleteKey(PlayerHitFeedback::kStoredKey);
    } else {
      kx::StoredSettings::SetInt(PlayerHitFeedback::kStoredKey, c.stored);
    }
    kx::Log::Clear();
    PlayerHitFeedback& f = MakeFeedback();
    EXPECT_EQ(f.IsOn(), c.on) << c.stored;
    EXPECT_EQ(kx::Log::Errors(), c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{});
    hp->TakeDamage(1.0f);
    Shoot(Vec3(0.0f, 1.5f, 10.0f));
    Step(10);
    EXPECT_EQ(flash->Enabled(), c.on) << c.stored;
    EXPECT_EQ(tick->Enabled(), c.on) << c.stored;
    // No step follows, so the images have to be hidden by this call itself and not by the next
    // update.
    f.SetOn(false);
    EXPECT_FALSE(flash->Enabled());
    EXPECT_FALSE(tick->Enabled());
    // The old object must be gone before the next pass, or two of them would drive the same
    // images.
    TestScene().Remove(f.Object());
    Step(1);
  }
}

}  // namespace
}  // namespace Korvex::test
