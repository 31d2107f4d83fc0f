/*
 * Follows the scoped guns of the play rig from key and button input to what the player sees.
 * Injected events pick a gun and hold the right button, a step or two lets the rig react, and then
 * player, gun, reticle and body are checked against each other. A second fixture puts the reticle
 * alone in a scene, where it has to log what it lacks and show nothing.
 */
#include "content/ui/ScopeReticle.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UiRect.h"
#include "game/camera/TPSCamera.h"
#include "game/weapons/PlayerWeapon.h"
#include "tests/content/PlayYard.h"

namespace {

using K = kx::KeyCode;

// The play rig's scope view: the scoped guns on their hands rig, the picture of each.
class ScopeViewTest : public content::test::PlayYardTest {
 protected:
  // Nothing steps here, so the caller has to run Step before it checks what the button did.
  void Button(int b, bool down) { platform->Inject(kx::InputEvent::ButtonEvent(b, down)); }
  void ChangeGun(K digit) {
    Key(digit, true);
    Step(1);
    Key(digit, false);
    Step(1);
  }
  Korvex::PlayerWeapon& Gun(const char* name) {
    return *TestScene().FindWithTag(name)->GetComponent<Korvex::PlayerWeapon>();
  }
  content::ScopeReticle& Reticle() {
    return *TestScene().Find("ScopeCanvas")->GetComponent<content::ScopeReticle>();
  }
  kx::SceneObject& Body() const { return player->GetTransform().Find("Body")->Object(); }
};

TEST_F(ScopeViewTest, EveryScopedGunHasItsHandsRigItsZoomAndItsPicture) {
  int scoped = 0;
  for (const auto& g : player->_weaponSettings._allWeapons) {
    const auto& scope = g->GetComponent<Korvex::PlayerWeapon>()->ScopeSettings();
    if (!scope.IsScopeAvailable()) {
      continue;
    }
    SCOPED_TRACE(g->Name());
    ++scoped;
    EXPECT_TRUE(scope.UseCustomHands());
    ASSERT_NE(scope.Hands(), nullptr);
    EXPECT_FALSE(scope.Hands()->ActiveSelf()) << "the hands show only in the rig";
    EXPECT_NE(scope.WeaponParent(), nullptr);
    EXPECT_NE(scope.WeaponLocalPositionRotation(), nullptr);
    EXPECT_NE(scope.CameraPosition(), nullptr);
    EXPECT_EQ(scope.Renderers().size(), 2u);
    // A narrower field of view than the normal one is what makes the scope magnify.
    EXPECT_LT(scope.FieldOfView(), player->CameraBehaviour()->PlayerSettings().NormalFieldOfView());
  }
  EXPECT_GE(scoped, 2) << "the sniper and the marksman rifles";
  EXPECT_EQ(Reticle()._pictures.size(), static_cast<size_t>(scoped));
}

TEST_F(ScopeViewTest, TheRightButtonOnTheSniperRifleShowsItsPictureOnTheRigAndHidesTheBody) {
  // Tried first with a gun that has no scope, then let go, so that the sniper rifle gets a press
  // of its own.
  Button(1, true);
  Step(2);
  EXPECT_FALSE(player->IsScoping()) << "the assault rifle has no scope";
  EXPECT_EQ(Reticle().Shown(), nullptr);
  Button(1, false);
  Step(1);

  ChangeGun(K::Alpha9);
  Korvex::PlayerWeapon& sniper = Gun("SniperRifle");
  ASSERT_EQ(player->CurrentWeaponBehaviour(), &sniper);
  Button(1, true);
  Step(2);
  ASSERT_TRUE(player->IsScoping());
  EXPECT_TRUE(sniper.IsScoping()) << "on the hands";
  EXPECT_TRUE(sniper.ScopeSettings().Hands()->ActiveSelf());
  EXPECT_FALSE(Body().ActiveSelf());
  EXPECT_FALSE(sniper.GetComponent<kx::MeshRenderer>()->CastShadows());
  ASSERT_NE(Reticle().Shown(), nullptr);
  EXPECT_TRUE(Reticle().Shown()->Object().ActiveInHierarchy());

  // A change of gun in the scope leaves it, and the picture goes with it.
  ChangeGun(K::Alpha8);
  // Button 1 is still held down, so it is the change of gun that closes the scope and not a
  // release.
  EXPECT_FALSE(player->IsScoping());
  EXPECT_EQ(Reticle().Shown(), nullptr);
  EXPECT_TRUE(Body().ActiveSelf());
  EXPECT_FALSE(sniper.IsScoping());
  EXPECT_TRUE(sniper.GetComponent<kx::MeshRenderer>()->CastShadows());
}

class ScopeReticleAloneTest : public kx::test::EngineTest {};

TEST_F(ScopeReticleAloneTest, WithoutItsPartnersItSaysSoAndShowsNothing) {
  // Only the reticle is added: there is no player, canvas or camera for it to find.
  auto& reticle = TestScene().CreateObject("ScopeCanvas").AddComponent<content::ScopeReticle>();
  Step(2);
  EXPECT_TRUE(kx::Log::Contains(
      "ScopeReticle: needs the player, a canvas and a main camera; no scope picture is shown."));
  EXPECT_EQ(reticle.Shown(), nullptr);
}

}  // namespace
