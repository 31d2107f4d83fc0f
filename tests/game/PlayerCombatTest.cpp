/*
 * Drives the player's gun and grenade handling with injected keys and mouse buttons, then reads
 * back magazines, the count text, live bullets and the log. The fixture builds the play scene,
 * adds three guns and a HUD count, and reruns the player's creation step so that it finds them. A
 * test injects input, steps the scene so that the input is taken, and checks the outcome; reloads
 * and throws are carried on by messages that the test sends itself. Sixty steps make one second,
 * and the timing checks count on it.
 */
#include "engine/core/PhysicsLayers.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/enemies/EnemyBehaviour.h"
#include "game/flow/Tags.h"
#include "game/weapons/Grenade.h"
#include "game/weapons/PlayerWeapon.h"
#include "tests/game/PlaySceneFixture.h"

namespace Korvex::test {
namespace {

using K = kx::KeyCode;

// The player with three guns in hand order, a bullet count text, a grenade and a hand.
class PlayerCombatTest : public PlaySceneTest {
 protected:
  void SetUp() override {
    Build();
    kx::Scene& s = TestScene();
    auto& canvas = s.CreateObject("HUD").AddComponent<kx::Canvas>();
    countText = &kx::UiRect::Create(s, "Count", &canvas.GetTransform()).Object().AddComponent<kx::UiText>();
    hand = &s.CreateObject("Hand", &playerObject->GetTransform());
    hand->GetTransform().SetLocalPosition(kx::Vec3(0.3f, 1.4f, 0.2f));
    const char* tags[] = {"Rifle", "Pistol", "Sniper"};
    for (int i = 0; i < 3; ++i) {
      auto& g = s.CreateObject(tags[i], &hand->GetTransform());
      g.SetTag(tags[i]);
      auto& muzzle = s.CreateObject("Muzzle", &g.GetTransform());
      muzzle.GetTransform().SetLocalPosition(kx::Vec3(0.0f, 0.0f, 0.6f));
      auto& w = g.AddComponent<PlayerWeapon>();
      w._bulletPosition = &muzzle.GetTransform();
      w._bulletPrefab = &bullet;
      guns.push_back(&w);
      // The order here fixes the weapon indices: 0 is the rifle, 1 the pistol, 2 the sniper, the
      // same as in guns. Digit key 2 therefore picks index 1.
      player->_weaponSettings._allWeapons.push_back(&g);
    }
    // A magazine unlike the rifle's 30 lets the count text tell the two guns apart: with the
    // pistol in hand it reads "30/12", reserve first, magazine second.
    guns[1]->_bulletsInMag = guns[1]->_magCapacity = 12;
    player->_weaponSettings._currentWeapon = &guns[0]->Object();
    player->_weaponSettings._bulletCountText = countText;
    player->_weaponSettings._grenadePrefab = &grenade;
    player->_weaponSettings._grenadeArmParent = &hand->GetTransform();
    player->_weaponSettings._grenadePosition = &hand->GetTransform();
    auto& aimTarget = s.CreateObject("AimTarget", &mainCamera->GetTransform());
    aimTarget.GetTransform().SetLocalPosition(kx::Vec3(0.0f, 0.0f, 30.0f));
    player->_ikSettings._lookAt = &aimTarget.GetTransform();
    // The set-up that picks the gun in hand runs on creation: run it again with guns.
    player->OnCreate();
    // What the set-up logs is dropped after these two steps, so a test that compares the log's
    // errors sees its own messages alone.
    Step(2);
    kx::Log::Clear();
  }
  // Counts the bullets alive now, not the shots fired. The two figures agree only until the first
  // bullet is removed.
  int Bullets() {
    std::vector<kx::SceneObject*> out;
    TestScene().FindAllWithTag("Bullet", out);
    return static_cast<int>(out.size());
  }

  kx::ObjectTemplate bullet{"Bullet", [](kx::SceneObject& root) { root.SetTag("Bullet"); }};
  kx::ObjectTemplate grenade{"Grenade", [](kx::SceneObject& root) {
                               root.AddComponent<kx::RigidBody>().SetMass(0.4f);
                               root.AddComponent<kx::SphereCollider>().SetRadius(0.05f);
                               // Five seconds are 300 steps. The fuse tests add up their steps
                               // against this figure, so changing it moves their expected moments
                               // too.
                               root.AddComponent<Grenade>()._delay = 5.0f;
                             }};
  kx::UiText* countText = nullptr;
  kx::SceneObject* hand = nullptr;
  std::vector<PlayerWeapon*> guns;
};

TEST_F(PlayerCombatTest, SetUpShowsOnlyTheGunInHandAndItsCount) {
  EXPECT_EQ(player->CurrentWeaponIndex(), 0);
  EXPECT_TRUE(guns[0]->Object().ActiveSelf());
  EXPECT_FALSE(guns[1]->Object().ActiveSelf());
  EXPECT_EQ(countText->Text(), "30/30");
}

// Fire is held for 300 steps, or 5 s. A shot per 0.14 s is one per 8.4 steps, in practice every
// ninth, so 30 rounds take about 270 steps and the rest is spent on an empty magazine.
TEST_F(PlayerCombatTest, HeldFireEmptiesTheMagazineAtItsRateThenClicks) {
  float pitch = camera->_newY;
  _platform->Inject(kx::InputEvent::ButtonEvent(0, true));
  int shotsAt1s = -1;
  for (int f = 0; f < 300; ++f) {
    Step(1);
    // This is the sixtieth step. Shots on steps 1, 10, 19 and so on up to 55 make seven, inside
    // the 6 to 8 allowed. Counted much later, the oldest bullets would be gone and the figures
    // would part.
    if (f == 59) {
      shotsAt1s = 30 - guns[0]->BulletsInMag();
      EXPECT_EQ(Bullets(), shotsAt1s) << "one bullet a shot, each living 1 s";
    }
  }
  EXPECT_GE(shotsAt1s, 6);
  EXPECT_LE(shotsAt1s, 8) << "one shot per 0.14 s on frame updates";
  EXPECT_EQ(guns[0]->BulletsInMag(), 0);
  EXPECT_EQ(countText->Text(), "30/0");
  EXPECT_LT(camera->_newY, pitch) << "the shots kicked the view up";
  float kicked = camera->_newY;
  Step(60);
  EXPECT_FLOAT_EQ(camera->_newY, kicked) << "dry clicks give no recoil";
  EXPECT_TRUE(input->_reloadUI->ActiveSelf()) << "the empty magazine asks for a reload";
}

TEST_F(PlayerCombatTest, AShotWithNoTargetLeavesAlongTheMuzzleNotTowardsTheOrigin) {
  // A zero point means that nothing was aimed at. Taken as a real target, it would turn the bullet
  // towards the world origin.
  guns[0]->Fire(kx::Vec3(0.0f));
  std::vector<kx::SceneObject*> out;
  TestScene().FindAllWithTag("Bullet", out);
  ASSERT_EQ(out.size(), 1u);
  // The muzzle takes the gun's no-target angles: (-90, 0, 0), straight up.
  EXPECT_GT(glm::dot(out[0]->GetTransform().Forward(), kx::Vec3(0, 1, 0)), 0.999f);
}

TEST_F(PlayerCombatTest, ReloadMovesRoundsFromTheReserveWhenTheClipEnds) {
  // With 12 of 30 rounds left, the reload takes 18 from the reserve of 30 and leaves 12 there,
  // hence "12/30" at the end.
  guns[0]->_bulletsInMag = 12;
  Tap(K::R);
  Step(1);
  EXPECT_TRUE(player->_isReloading);
  EXPECT_FALSE(guns[0]->CanShoot());
  Tap(K::Alpha2);
  Step(1);
  EXPECT_EQ(player->CurrentWeaponIndex(), 0) << "no gun change during a reload";
  // The key press just starts the reload; the rounds move when this message arrives.
  playerObject->SendMessage("FinishedReloading");
  EXPECT_FALSE(player->_isReloading);
  EXPECT_EQ(guns[0]->BulletsInMag(), 30);
  EXPECT_EQ(guns[0]->BulletsAmount(), 12);
  EXPECT_EQ(countText->Text(), "12/30");
  // A full magazine: the request is taken and nothing happens.
  Tap(K::R);
  Step(1);
  EXPECT_FALSE(player->_isReloading);
}

TEST_F(PlayerCombatTest, DigitKeysChangeGunsWithinTheList) {
  Tap(K::Alpha2);
  Step(1);
  EXPECT_EQ(player->CurrentWeaponIndex(), 1);
  EXPECT_FALSE(guns[0]->Object().ActiveSelf());
  EXPECT_TRUE(guns[1]->Object().ActiveSelf());
  EXPECT_EQ(countText->Text(), "30/12");
  Tap(K::Alpha5);  // past the list
  Step(1);
  EXPECT_EQ(player->CurrentWeaponIndex(), 1);
  EXPECT_TRUE(kx::Log::Contains("PlayerBehaviour: Sound is not settuped."))
      << "the change sound was asked for";
}

// Follows one throw through its stages, whose order matters: the key press puts a grenade in the
// hand, GrenadeStartFlying detaches it and lets physics move it, and GrenadeThrown ends the
// throwing state.
TEST_F(PlayerCombatTest, AGrenadeRidesInTheHandAndFliesWhenThrown) {
  Press(K::G);
  Step(1);
  ASSERT_TRUE(player->IsThrowingGrenade());
  kx::SceneObject* g = player->_currentGrenade.Get();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->GetTransform().Parent(), &hand->GetTransform());
  EXPECT_TRUE(g->GetComponent<kx::RigidBody>()->IsKinematic());
  _platform->Inject(kx::InputEvent::ButtonEvent(0, true));
  Step(5);
  EXPECT_EQ(guns[0]->BulletsInMag(), 30) << "no fire while throwing";
  Release(K::G);
  Step(1);
  playerObject->SendMessage("GrenadeStartFlying");
  EXPECT_EQ(g->GetTransform().Parent(), nullptr);
  EXPECT_FALSE(g->GetComponent<kx::RigidBody>()->IsKinematic());
  kx::Vec3 start = g->GetTransform().Position();
  Step(10);
  EXPECT_GT(glm::distance(g->GetTransform().Position(), start), 1.0f);
  playerObject->SendMessage("GrenadeThrown");
  EXPECT_FALSE(player->IsThrowingGrenade());
}

TEST_F(PlayerCombatTest, AThrowFromAHandInsideTheCapsuleLeavesTheStandingPlayerWhereHeIs) {
  // The hand sits inside the capsule, as a real throwing hand does.
  auto& inner = TestScene().CreateObject("LeftHand", &playerObject->GetTransform());
  inner.GetTransform().SetLocalPosition(kx::Vec3(-0.15f, 1.3f, 0.1f));
  player->_weaponSettings._grenadeArmParent = &inner.GetTransform();
  player->_weaponSettings._grenadePosition = &inner.GetTransform();
  const kx::Vec3 start = playerObject->GetTransform().Position();
  Press(K::G);
  Step(30);
  kx::Ref<kx::SceneObject> g = player->_currentGrenade;
  ASSERT_TRUE(g);
  Release(K::G);
  Step(1);
  playerObject->SendMessage("GrenadeStartFlying");
  Step(60);
  playerObject->SendMessage("GrenadeThrown");
  Step(30);
  const kx::Vec3 moved = playerObject->GetTransform().Position() - start;
  EXPECT_LT(glm::length(kx::Vec3(moved.x, 0.0f, moved.z)), 0.01f) << "the grenade did not shove him";
  ASSERT_TRUE(g);
  EXPECT_GT(glm::distance(g->GetTransform().Position(), start), 2.0f) << "it flew";
  EXPECT_EQ(g->Layer(), kx::PhysicsLayers::kDefault) << "once clear it is an ordinary body again";
  // Its five-second fuse ran from the moment it was made in the hand, not from the throw.
  Step(60 * 2 + 50);
  // The grenade has lived 30 + 1 + 60 + 30 + 170 = 291 steps here, just short of its 300. Twenty
  // more make 311. Had the fuse begun at the throw, 280 would have passed by then and it would
  // still exist.
  EXPECT_TRUE(g);
  Step(20);
  EXPECT_FALSE(g);
}

TEST_F(PlayerCombatTest, AGrenadeHeldPastItsFuseGoesOffInTheHandAndTheThrowThenFinishes) {
  auto& soldier = TestScene().CreateObject("Soldier");
  soldier.SetTag(Tags::Enemy);
  soldier.GetTransform().SetPosition(playerObject->GetTransform().Position() + kx::Vec3(0.0f, 0.0f, 3.0f));
  soldier.AddComponent<kx::SphereCollider>().SetRadius(0.5f);
  auto& enemy = soldier.AddComponent<EnemyBehaviour>();
  enemy.SetEnabled(false);  // only its death is under test
  const kx::Vec3 start = playerObject->GetTransform().Position();
  Press(K::G);
  Step(1);
  kx::Ref<kx::SceneObject> g = player->_currentGrenade;
  ASSERT_TRUE(g);
  // With the step above this makes 306, past the 300 of the fuse, and the key is down all along.
  Step(60 * 5 + 5);
  EXPECT_FALSE(g) << "it went off in the hand";
  EXPECT_FALSE(enemy.IsAlive());
  EXPECT_TRUE(player->IsAlive());
  EXPECT_LT(glm::distance(playerObject->GetTransform().Position(), start), 0.01f);
  EXPECT_TRUE(player->IsThrowingGrenade()) << "the throw waits for its release";
  Release(K::G);
  Step(1);
  // Both messages still come although the grenade is gone. The player has to take them without an
  // error and leave the throwing state, so that the next request below can succeed.
  playerObject->SendMessage("GrenadeStartFlying");
  playerObject->SendMessage("GrenadeThrown");
  EXPECT_FALSE(player->IsThrowingGrenade());
  EXPECT_TRUE(kx::Log::Errors().empty());
  Press(K::G);
  Step(1);
  EXPECT_TRUE(player->_currentGrenade) << "free again for the next one";
}

TEST_F(PlayerCombatTest, AGrenadeRequestWithoutGrenadePartsIsReportedAndDropped) {
  struct Case {
    const char* missing;
    const char* error;
  };
  const Case cases[] = {
      {"template", "PlayerBehaviour: GrenadePrefab is not set; no grenade is thrown."},
      {"arm", "PlayerBehaviour: GrenadeArmParent is not set; no grenade is thrown."},
      {"position", "PlayerBehaviour: GrenadePosition is not set; no grenade is thrown."},
  };
  // Each pass sets all three parts and leaves out one, so the part missing from the pass before is
  // back.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.missing);
    PlayerWeaponSettings& w = player->_weaponSettings;
    w._grenadePrefab = std::string_view(c.missing) == "template" ? nullptr : &grenade;
    w._grenadeArmParent = std::string_view(c.missing) == "arm" ? nullptr : &hand->GetTransform();
    w._grenadePosition = std::string_view(c.missing) == "position" ? nullptr : &hand->GetTransform();
    kx::Log::Clear();
    Tap(K::G);
    Step(1);
    EXPECT_EQ(kx::Log::Errors(), std::vector<std::string>{c.error});
    EXPECT_FALSE(player->IsThrowingGrenade()) << "not stuck in a throw without a grenade";
    EXPECT_FALSE(player->_currentGrenade);
    _platform->Inject(kx::InputEvent::ButtonEvent(0, true));
    Step(1);
    _platform->Inject(kx::InputEvent::ButtonEvent(0, false));
    EXPECT_LT(guns[0]->BulletsInMag(), 30) << "the gun still fires";
    // The magazine is refilled and half a second passes, well over the 0.14 s between shots, so
    // the next pass starts with a full gun that is ready to fire.
    guns[0]->_bulletsInMag = 30;
    Step(30);
  }
}

TEST_F(PlayerCombatTest, ScopeOnAGunWithoutOneIsConsumedAndDoesNothing) {
  _platform->Inject(kx::InputEvent::ButtonEvent(1, true));
  Step(1);
  EXPECT_FALSE(player->IsScoping());
  EXPECT_FALSE(input->_isScopePressed);
}

TEST_F(PlayerCombatTest, DeathInACarSetsNoDeathTrigger) {
  player->SetIsDrivingCar(true);
  // No step follows the call, so the trigger is read as Die() left it, before an animator update
  // could consume it.
  player->Die();
  EXPECT_FALSE(animator->GetTrigger(kx::Animator::StringToHash("Died")));
  EXPECT_FALSE(player->IsAlive());
  EXPECT_FALSE(animator->GetBool("IsAiming"));
}

}  // namespace
}  // namespace Korvex::test
