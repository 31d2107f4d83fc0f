/*
 * Drives the player, camera, guns and HUD on a flat yard by injecting input events and stepping
 * frames, then reads the outcome from components and on-screen texts. The PlayYardTest base builds
 * the scene, steps it twice and fills in platform, player and gm before a test body starts.
 * Injected input shows its effect after a following Step, so the tests inject, step and then
 * check. Keys stay down until a release is injected, and several tests rely on that. One further
 * fixture adds a probe component to check the order in which subsystems run.
 */
#include "engine/animation/Animator.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/platform/InputEvent.h"
#include "engine/platform/PlatformService.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/camera/TPSCamera.h"
#include "game/flow/GameManager.h"
#include "game/input/InputController.h"
#include "game/player/PlayerAim.h"
#include "game/player/PlayerBehaviour.h"
#include "game/weapons/PlayerWeapon.h"
#include "tests/content/PlayYard.h"
#include "tests/support/TestEngine.h"

namespace {

using K = kx::KeyCode;

// The play rig on a flat yard: the player walks by root motion, the camera follows, the
// pause panel comes and goes.
class PlayRigTest : public content::test::PlayYardTest {
 protected:
  kx::Vec3 PlayerPosition() const { return player->GetTransform().Position(); }
};

// Runs at the default order, like the world's soldiers and props.
class WorldProbe : public kx::Component {};

class PlayRigOrderTest : public content::test::PlayYardTest {
 protected:
  // The base calls this after the rig is built but inside the same build scope. The probe is
  // therefore created last, yet the test expects it in the middle of the chain, so creation order
  // alone cannot satisfy it.
  void BuildMore(kx::Scene& s) override { s.CreateObject("Probe").AddComponent<WorldProbe>(); }
};

TEST_F(PlayRigOrderTest, SubsystemsRunInTheirBandsWhateverTheyWereBuiltIn) {
  // Input, camera, player, the world, then the HUD and the flow controller, in every pass.
  const auto& all = TestScene().AllComponents();
  // The pointer argument is null and only carries the type T to look for. The result is the
  // position of the first component that casts to T, or -1 when there is none.
  auto at = [&all]<class T>(T*) {
    for (size_t i = 0; i < all.size(); ++i) {
      if (dynamic_cast<T*>(all[i])) {
        return static_cast<int>(i);
      }
    }
    return -1;
  };
  const int chain[] = {
      at(static_cast<Korvex::InputController*>(nullptr)), at(static_cast<Korvex::TPSCamera*>(nullptr)),
      at(static_cast<Korvex::PlayerBehaviour*>(nullptr)), at(static_cast<WorldProbe*>(nullptr)),
      at(static_cast<Korvex::PlayerAim*>(nullptr)),       at(static_cast<Korvex::GameManager*>(nullptr))};
  for (size_t i = 0; i < std::size(chain); ++i) {
    // A missing subsystem gives -1, which would pass as smaller than its successor, so presence is
    // asserted before the order is compared.
    ASSERT_GE(chain[i], 0) << "link " << i;
    if (i > 0) {
      EXPECT_LT(chain[i - 1], chain[i]) << "link " << i;
    }
  }
}

TEST_F(PlayRigTest, EveryCrosshairBarLiesOnADarkOutlineDrawnUnderIt) {
  // White bars alone vanish against snow and bright sky.
  kx::SceneObject* crosshair = TestScene().Find("Crosshair");
  ASSERT_NE(crosshair, nullptr);
  ASSERT_EQ(crosshair->GetTransform().ChildCount(), 2u) << "the white and the red one";
  // Each crosshair must hold four bars and four outlines. A child not named "Bar" counts as an
  // outline, and the two lists are paired by index, so the outlines have to be created in the same
  // order as their bars.
  for (kx::Transform* aimTransform : crosshair->GetTransform().Children()) {
    kx::SceneObject* aim = &aimTransform->Object();
    SCOPED_TRACE(aim->Name());
    std::vector<kx::UiImage*> bars, outlines;
    for (kx::Transform* child : aim->GetTransform().Children()) {
      auto* image = child->Object().GetComponent<kx::UiImage>();
      (child->Object().Name() == "Bar" ? bars : outlines).push_back(image);
    }
    ASSERT_EQ(bars.size(), 4u);
    ASSERT_EQ(outlines.size(), 4u);
    for (size_t i = 0; i < bars.size(); ++i) {
      auto& bar = *bars[i]->Object().GetComponent<kx::UiRect>();
      auto& outline = *outlines[i]->Object().GetComponent<kx::UiRect>();
      EXPECT_LT(outline.GetTransform().SiblingIndex(), bar.GetTransform().SiblingIndex()) << "drawn first";
      EXPECT_EQ(outline.AnchoredPosition(), bar.AnchoredPosition());
      // The size difference covers both sides together: 4 more units of width about the same
      // position leave 2 on the left and 2 on the right. The smaller axis decides.
      const kx::Vec2 margin = outline.SizeDelta() - bar.SizeDelta();
      EXPECT_GE(std::min(margin.x, margin.y), 4.0f) << "two units round every side";
      const kx::Vec4 c = outlines[i]->Color();
      // The three colour channels together stay below 0.6, an average under 0.2, while the alpha
      // keeps the outline at least half opaque.
      EXPECT_LT(c.x + c.y + c.z, 0.6f);
      EXPECT_GE(c.w, 0.5f);
    }
  }
}

TEST_F(PlayRigTest, BuildsWithoutErrorsAndStandsOnTheGround) {
  // The message indexes the first error, but gtest evaluates it only when the check fails, so an
  // empty list is not indexed.
  EXPECT_TRUE(kx::Log::Errors().empty()) << kx::Log::Errors()[0];
  EXPECT_TRUE(player->IsGrounded());
  EXPECT_NEAR(PlayerPosition().y, 0.0f, 0.05f);
}

TEST_F(PlayRigTest, WalkingForwardMovesByRootMotionInTheFacingDirection) {
  Key(K::W, true);
  Step(180);  // 3 s
  kx::Vec3 p = PlayerPosition();
  EXPECT_GT(p.z, 2.5f) << "walked forward (+z)";
  EXPECT_LT(std::fabs(p.x), 0.5f);
  // W is still held here, so adding Shift turns the walk into a run. The next 120 frames are 2 s,
  // and more than 5 m in them means an average above 2.5 m/s.
  float walked = p.z;
  Key(K::LeftShift, true);
  Step(120);
  EXPECT_GT(PlayerPosition().z - walked, 2.0f * 2.5f) << "running is faster than walking";
  EXPECT_TRUE(player->IsRunning());
}

TEST_F(PlayRigTest, TheCharacterTurnsWithTheCamera) {
  platform->Inject(kx::InputEvent::MouseEvent(200.0f, 0.0f));
  Step(60);
  auto* pivot = TestScene().Find("Pivot");
  ASSERT_NE(pivot, nullptr);
  // Wrapping to the range around zero makes a left turn negative: a yaw of 350 reads as -10 and
  // fails, where the raw angle would pass.
  EXPECT_GT(kx::WrapAngle180(player->GetTransform().EulerAngles().y), 5.0f);
  // The difference of the two yaws is taken as an angle, so headings on either side of the 0/360
  // seam still count as close.
  EXPECT_NEAR(kx::DeltaAngle(player->GetTransform().EulerAngles().y, pivot->GetTransform().EulerAngles().y),
              0.0f, 0.01f);
  Key(K::W, true);
  Step(120);
  kx::Vec3 p = PlayerPosition();
  EXPECT_GT(p.x, 0.5f) << "walks where it faces";
}

TEST_F(PlayRigTest, EscapeShowsThePausePanelAndFreezesTheGame) {
  // Press and release go in before one Step. Without the release the key would still be down, and
  // the later Escape would not be a fresh press.
  Key(K::Escape, true);
  Key(K::Escape, false);
  Step(1);
  auto* panel = gm->_pauseObject.Get();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->ActiveSelf());
  kx::Vec3 before = PlayerPosition();
  Key(K::W, true);
  Step(60);
  // Exact equality is intended: W is held for a whole second, and even a tiny drift would mean
  // that the player still moves while paused.
  EXPECT_EQ(PlayerPosition(), before);
  Key(K::Escape, true);
  Key(K::Escape, false);
  Step(1);
  EXPECT_FALSE(panel->ActiveSelf());
}

TEST_F(PlayRigTest, TheKeyHelpShowsThePadBindingsWhileAPadIsInUseAndTheCarsWhileDriving) {
  auto* help = TestScene().Find("KeyHelp")->GetComponentInChildren<kx::UiText>();
  ASSERT_NE(help, nullptr);
  Step(1);
  // Searching backwards from position 0 can match only at the start of the text, so a result of 0
  // means "begins with".
  EXPECT_EQ(help->Text().rfind("WASD move", 0), 0u) << help->Text();
  platform->Inject(kx::InputEvent::PadAxisEvent(kx::PadAxis::LeftY, -1.0f));
  Step(1);
  EXPECT_EQ(help->Text().rfind("L stick move", 0), 0u) << help->Text();
  // The stick was not returned to centre, so this shows that the device used last decides the help
  // text, not whether the pad is still deflected.
  Key(K::W, true);
  Step(1);
  EXPECT_EQ(help->Text().rfind("WASD move", 0), 0u) << help->Text();
  // In a car the help tells the car's keys, and the pad's when the pad is used.
  player->SetIsDrivingCar(true);
  Step(1);
  EXPECT_EQ(help->Text().rfind("W S throttle", 0), 0u) << help->Text();
  platform->Inject(kx::InputEvent::PadAxisEvent(kx::PadAxis::LeftY, 1.0f));
  Step(1);
  EXPECT_EQ(help->Text().rfind("RT gas", 0), 0u) << help->Text();
  // The pad was the last device used in the car, so leaving it brings back the pad's walking help
  // and not the keyboard's.
  player->SetIsDrivingCar(false);
  Step(1);
  EXPECT_EQ(help->Text().rfind("L stick move", 0), 0u) << help->Text();
}

}  // namespace

namespace {

TEST_F(PlayRigTest, TheGunsFireReloadByTheClipAndChangeWithDigits) {
  auto* count = TestScene().Find("BulletCount")->GetComponentInChildren<kx::UiText>();
  auto* name = TestScene().Find("GunName")->GetComponentInChildren<kx::UiText>();
  ASSERT_NE(count, nullptr);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(player->CurrentWeaponIndex(), 3);
  EXPECT_EQ(count->Text(), "90/30");
  EXPECT_EQ(name->Text(), "Assault rifle");
  platform->Inject(kx::InputEvent::ButtonEvent(0, true));
  Step(60);
  platform->Inject(kx::InputEvent::ButtonEvent(0, false));
  Step(1);
  auto* gun = player->CurrentWeaponBehaviour();
  // Holding the button for 60 frames must leave 21 to 29 rounds, so between one and nine shots
  // were fired from the full 30.
  EXPECT_LT(gun->BulletsInMag(), 30);
  EXPECT_GT(gun->BulletsInMag(), 20);
  // R starts the reload; the reload clip's own event ends it.
  Key(K::R, true);
  Key(K::R, false);
  Step(1);
  ASSERT_TRUE(player->_isReloading);
  // The limit of 240 frames, 4 s, makes a reload that does not end fail the check below instead of
  // hanging the test.
  for (int i = 0; i < 240 && player->_isReloading; ++i) {
    Step(1);
  }
  EXPECT_FALSE(player->_isReloading) << "FinishedReloading came from the clip";
  EXPECT_EQ(gun->BulletsInMag(), 30);
  Key(K::Alpha1, true);
  Key(K::Alpha1, false);
  Step(1);
  // Digits count from 1 and weapon indices from 0, so key 1 selects index 0.
  EXPECT_EQ(player->CurrentWeaponIndex(), 0);
  EXPECT_EQ(count->Text(), "48/12");
  EXPECT_EQ(name->Text(), "Pistol") << "the name follows the gun in hand";
}

}  // namespace
