/*
 * Checks what enemy fire does to the player: health lost, the bar, the direction markers, and the
 * shutdown of HUD, banner and capsule on death. Most tests go through Fire(), which launches a
 * real bullet from the enemy gun, and then step the scene until it has landed. The gun is also the
 * bullet's recorded shooter, and the marker's angle depends on where that was. Other tests skip
 * the flight and set the input's target tag, call the angle function or run the editor validation
 * directly. Health starts at 100 and a bullet costs 30 unless told otherwise.
 */
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSlider.h"
#include "game/ads/BannerAdsNew.h"
#include "game/player/PlayerAim.h"
#include "game/player/PlayerHP.h"
#include "game/player/PlayerHitMarker.h"
#include "game/weapons/EnemyBullet.h"
#include "game/weapons/PlayerWeapon.h"
#include "tests/game/PlaySceneFixture.h"

namespace Korvex::test {
namespace {

// The play scene with the player's health, hit marker and crosshairs, and an enemy gun
// 20 m ahead of the player that the tests fire from.
class PlayerHealthTest : public PlaySceneTest {
 protected:
  void SetUp() override {
    Build();
    kx::Scene& s = TestScene();
    auto& canvas = s.CreateObject("HUD").AddComponent<kx::Canvas>();
    auto& bar = kx::UiRect::Create(s, "HealthBar", &canvas.GetTransform());
    slider = &bar.Object().AddComponent<kx::UiSlider>();
    // The range goes first so that 100 already lies inside it when the value is set.
    slider->SetRange(0.0f, 100.0f);
    slider->SetValue(100.0f);
    markers = &kx::UiRect::Create(s, "Markers", &canvas.GetTransform());
    hidden = &kx::UiRect::Create(s, "Crosshair", &canvas.GetTransform()).Object();
    peaceful =
        &kx::UiRect::Create(s, "Peaceful", &canvas.GetTransform()).Object().AddComponent<kx::UiImage>();
    enemyAim =
        &kx::UiRect::Create(s, "EnemyAim", &canvas.GetTransform()).Object().AddComponent<kx::UiImage>();
    banner = &s.CreateObject("Banner").AddComponent<BannerAdsNew>();

    auto& pain = playerObject->AddComponent<kx::AudioSource>();
    std::vector<float> grunt(22050, 0.1f);
    pain.SetClip(kx::AudioClip::FromSamples("Pain", grunt, 1, 22050));
    hp = &playerObject->AddComponent<PlayerHP>();
    hp->_healthBarSlider = slider;
    hp->_painSound = &pain;
    hp->_disappearingUI = {hidden};
    hp->script = banner;
    marker = &playerObject->AddComponent<PlayerHitMarker>();
    marker->_damageImgParent = &markers->GetTransform();
    marker->_damageImgPrefab = &markerTemplate;
    aim = &s.CreateObject("Aim").AddComponent<PlayerAim>();
    aim->_peacefulAim = peaceful;
    aim->_enemyAim = enemyAim;

    gun = &s.CreateObject("EnemyGun");
    // At 150 m/s the 20 m to the player take 0.13 s, or 8 steps, so the 20 steps the tests wait
    // after a shot are ample.
    gun->GetTransform().SetPosition(kx::Vec3(0.0f, 1.2f, 20.0f));
    Step(2);
    kx::Log::Clear();
  }

  // An enemy bullet fired from the gun towards a point.
  EnemyBullet& Fire(const kx::Vec3& at, float damage = 30.0f) {
    kx::Vec3 from = gun->GetTransform().Position();
    // Replaced on every call because the damage can differ. The damage is captured by value, since
    // the template keeps this function after Fire() has returned.
    bulletTemplate.build = [damage](kx::SceneObject& root) {
      root.AddComponent<kx::RigidBody>().SetMass(0.02f);
      root.AddComponent<kx::SphereCollider>().SetRadius(0.02f);
      auto& b = root.AddComponent<EnemyBullet>();
      b._startSpeed = 150.0f;
      b._damage = damage;
    };
    auto& o = TestScene().Create(bulletTemplate, from, kx::LookRotation(at - from));
    auto& b = *o.GetComponent<EnemyBullet>();
    b.SetMasterOfBullet(&gun->GetTransform());
    // The bullet's longest life is 2 s, or 120 steps. One that is gone sooner was removed by
    // something it struck.
    TestScene().Remove(o, 2.0f);
    return b;
  }
  kx::Vec3 Chest() const { return playerObject->GetTransform().Position() + kx::Vec3(0.0f, 1.2f, 0.0f); }
  size_t MarkerCount() const { return markers->GetTransform().ChildCount(); }
  // Reads the first marker, so there has to be one: check MarkerCount() before calling it.
  float MarkerRoll() const { return markers->GetTransform().Children().front()->EulerAngles().z; }

  kx::ObjectTemplate markerTemplate{"Marker", [](kx::SceneObject& root) {
                                      root.AddComponent<kx::UiRect>();
                                      root.AddComponent<kx::UiImage>();
                                    }};
  kx::ObjectTemplate bulletTemplate{"EnemyBullet", nullptr};
  kx::UiSlider* slider = nullptr;
  kx::UiRect* markers = nullptr;
  kx::SceneObject* hidden = nullptr;
  kx::UiImage* peaceful = nullptr;
  kx::UiImage* enemyAim = nullptr;
  BannerAdsNew* banner = nullptr;
  PlayerHP* hp = nullptr;
  PlayerHitMarker* marker = nullptr;
  PlayerAim* aim = nullptr;
  kx::SceneObject* gun = nullptr;
};

TEST_F(PlayerHealthTest, AnEnemyBulletCostsItsDamageAndShowsOneMarker) {
  Fire(Chest());
  Step(20);
  EXPECT_FLOAT_EQ(hp->_hp, 70.0f);
  EXPECT_FLOAT_EQ(slider->Value(), 70.0f);
  EXPECT_EQ(MarkerCount(), 1u);
  Step(60);
  EXPECT_EQ(MarkerCount(), 0u) << "a marker lasts one second";
}

TEST_F(PlayerHealthTest, AGunRemovedWhileItsBulletFliesLeavesTheHitAndAMarkerPointingBackAlongTheShot) {
  gun->GetTransform().SetPosition(kx::Vec3(20.0f, 1.2f, 0.0f));  // to the player's right
  Fire(Chest());
  // After two steps the bullet has flown about 5 m of its 20, so the gun vanishes while the shot
  // is still in the air.
  Step(2);
  TestScene().Remove(*gun);  // its soldier is gone; the round flies on
  Step(20);
  EXPECT_FLOAT_EQ(hp->_hp, 70.0f);
  ASSERT_EQ(MarkerCount(), 1u);
  EXPECT_NEAR(kx::DeltaAngle(MarkerRoll(), -90.0f), 0.0f, 0.5f) << "pointing right, where the shot came from";
  EXPECT_TRUE(kx::Log::Errors().empty()) << "a soldier dying mid-shot is play, not a fault";
}

TEST_F(PlayerHealthTest, WhatValidationClearedIsSkippedAndTheHitsStillCount) {
  kx::ObjectTemplate noImage{"NoImage", [](kx::SceneObject& root) { root.AddComponent<kx::UiRect>(); }};
  auto& notUi = TestScene().CreateObject("NotUi");
  marker->_damageImgPrefab = &noImage;
  hp->_disappearingUI = {hidden, &notUi};
  marker->OnValidate();
  hp->OnValidate();
  // Validation has reported and cleared the wrong references by now. With those messages dropped,
  // the log at the end holds one error for each of the four hits, the killing one included.
  kx::Log::Clear();
  for (int i = 0; i < 4; ++i) {
    Fire(Chest());
    Step(20);
  }
  EXPECT_FLOAT_EQ(hp->_hp, -20.0f);
  EXPECT_FALSE(player->IsAlive());
  EXPECT_FALSE(hidden->ActiveSelf()) << "the listed element that is left is hidden";
  EXPECT_FALSE(banner->bannerView->Visible());
  EXPECT_FLOAT_EQ(slider->Value(), 0.0f);
  EXPECT_EQ(MarkerCount(), 0u);
  EXPECT_EQ(
      kx::Log::Errors(),
      std::vector<std::string>(4, "PlayerHitMarker: DamageImgPrefab is not set; no hit marker is shown."));
}

// Health runs 100, 70, 40, 10, -20. Three hits leave the player alive, and the last value is not
// held at zero; the bar alone stops there.
TEST_F(PlayerHealthTest, FourHitsOfThirtyKillTheCharacter) {
  for (int i = 0; i < 4; ++i) {
    Fire(Chest());
    Step(20);
  }
  EXPECT_FLOAT_EQ(hp->_hp, -20.0f);
  EXPECT_FALSE(player->IsAlive());
  EXPECT_FLOAT_EQ(slider->Value(), 0.0f) << "the bar shows its minimum";
  EXPECT_FALSE(hidden->ActiveSelf());
  EXPECT_FALSE(banner->bannerView->Visible());
  EXPECT_FALSE(capsule->Enabled()) << "no more moves or hits";
  EXPECT_TRUE(gameOverPanel->ActiveSelf()) << "the adapter ended the game";
}

// A bullet covers 150 / 60 = 2.5 m in a step and the wall is 2 cm thick, so a test of its position
// at each step would pass over the wall. The hit has to be found along the path between steps.
TEST_F(PlayerHealthTest, AnEnemyBulletStopsAtAWallAndIsGone) {
  auto& wall = TestScene().CreateObject("Wall");
  wall.GetTransform().SetPosition(kx::Vec3(0.0f, 1.0f, 10.0f));
  wall.AddComponent<kx::BoxCollider>().SetSize(kx::Vec3(4.0f, 4.0f, 0.02f));  // thinner than a step's flight
  kx::Ref<EnemyBullet> b = &Fire(Chest());
  Step(20);
  EXPECT_FALSE(b) << "removed at once";
  EXPECT_FLOAT_EQ(hp->_hp, 100.0f);
}

TEST_F(PlayerHealthTest, ABulletThatMissesIsRemovedAtTheEndOfItsLife) {
  // The target has the gun's own height and depth, so the shot goes straight sideways and never
  // nears the player. One second gives 150 m, and the 5 m of tolerance are two steps of flight.
  // The checks at 60 and 130 steps lie on either side of the 120-step life.
  kx::Ref<EnemyBullet> b = &Fire(kx::Vec3(50.0f, 1.2f, 20.0f));
  Step(60);
  ASSERT_TRUE(b);
  float flown = glm::distance(b->GetTransform().Position(), gun->GetTransform().Position());
  EXPECT_NEAR(flown, 150.0f * 1.0f, 5.0f);
  Step(70);
  EXPECT_FALSE(b);
}

TEST_F(PlayerHealthTest, MarkersPointAtTheShooter) {
  struct Case {
    kx::Vec3 shooter;
    float playerYaw;
    float roll;
  };
  const Case cases[] = {
      {{0, 0, 10}, 0.0f, 0.0f},     // ahead: up
      {{10, 0, 0}, 0.0f, -90.0f},   // to the right: pointing right
      {{0, 0, -10}, 0.0f, 180.0f},  // behind
      {{-10, 0, 0}, 0.0f, 90.0f},   // to the left
      {{10, 0, 0}, 90.0f, 0.0f},    // ahead of a player facing +x
  };
  // The cases fit the player's yaw minus the shooter's bearing from +z: a shooter at +x has
  // bearing 90, which gives -90 for yaw 0 and 0 for yaw 90. DeltaAngle makes 180 and -180 count as
  // equal.
  for (const auto& c : cases) {
    float roll = PlayerHitMarker::MarkerRoll(c.shooter, kx::Vec3(0.0f), c.playerYaw);
    EXPECT_NEAR(kx::DeltaAngle(roll, c.roll), 0.0f, 1e-3f) << c.shooter.x << "," << c.shooter.z;
  }
}

TEST_F(PlayerHealthTest, TheCrosshairFollowsWhatIsUnderIt) {
  input->_hitObjectTag = "EnemyDamagable";
  // Stops the input from overwriting the tag set by hand, which would otherwise not last through
  // the step.
  input->SetCanUpdateVariables(false);
  Step(1);
  EXPECT_TRUE(enemyAim->Object().ActiveSelf());
  EXPECT_FALSE(peaceful->Object().ActiveSelf());
  input->_hitObjectTag = "Ground";
  Step(1);
  EXPECT_FALSE(enemyAim->Object().ActiveSelf());
  EXPECT_TRUE(peaceful->Object().ActiveSelf());
  // The fields are set directly and Die() is not called, so nothing else that death brings about
  // plays a part here.
  player->_isRunning = true;
  player->_isAlive = false;  // the player's update would recompute running; freeze it
  Step(1);
  EXPECT_TRUE(peaceful->Object().ActiveSelf()) << "after death the crosshairs keep their state";
}

TEST_F(PlayerHealthTest, EditorValidationClearsWrongReferences) {
  auto& notUi = TestScene().CreateObject("NotUi");
  hp->_disappearingUI = {hidden, &notUi};
  marker->_damageImgParent = &notUi.GetTransform();
  hp->OnValidate();
  marker->OnValidate();
  EXPECT_EQ(kx::Log::Errors(),
            (std::vector<std::string>{"PlayerHP: DisappearingUI element 1 has to be a UI element.",
                                      "PlayerHitMarker: DamageImgParent has to be a UI element."}));
  // A wrong element is emptied in its place and the list keeps its length, so the index named in
  // the error still matches the entry.
  EXPECT_FALSE(hp->_disappearingUI[1]);
  EXPECT_TRUE(hp->_disappearingUI[0]);
  EXPECT_FALSE(marker->_damageImgParent);
}

}  // namespace
}  // namespace Korvex::test
