/*
 * Checks the touch controls by placing fingers on a built screen and reading what the controller
 * makes of them. Fingers go through the UI system to a joystick and two look areas; the controller
 * collects their values once a frame, so a Step follows each finger event. Other tests call the
 * button handlers directly and check which control groups, labels and indicators are shown. SetUp
 * wires all references before its first Step, because the controller reads the gun in hand and the
 * control groups when it starts.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"
#include "game/flow/Tags.h"
#include "game/input/Touchpad.h"
#include "game/input/VirtualJoystick.h"
#include "game/menu/SaveLoad.h"
#include "game/weapons/PlayerWeapon.h"
#include "tests/game/PlaySceneFixture.h"

namespace Korvex::test {
namespace {

using kx::PointerPhase;
using kx::Vec2;

// The play scene with the touch scheme: a joystick lower left, two look areas (right half
// first, then the whole screen), the on-foot, driving and shared control groups, the
// grenade button with its label and indicator, and three guns, the second (scoped) in hand.
class MobileInputTest : public PlaySceneTest {
 protected:
  void SetUp() override {
    kx::Canvas& canvas = BuildTouchScreen();
    // Places a control by its anchor corners, pivot, position and size, and adds an image. Anchors
    // that span an area with a size of 0 make the control fill that area.
    auto element = [&](kx::Transform& parent, const Vec2& min, const Vec2& max, const Vec2& pivot,
                       const Vec2& at, const Vec2& size) -> kx::UiRect& {
      kx::UiRect& r = kx::UiRect::Create(TestScene(), "Control", &parent);
      r.Place(min, max, pivot, at, size);
      r.Object().AddComponent<kx::UiImage>();
      return r;
    };
    // Look areas before the joystick: the later sibling is on top where they overlap.
    kx::UiRect& whole =
        element(canvas.GetTransform(), Vec2(0.0f), Vec2(1.0f), Vec2(0.5f), Vec2(0.0f), Vec2(0.0f));
    kx::UiRect& right =
        element(canvas.GetTransform(), Vec2(0.5f, 0.0f), Vec2(1.0f), Vec2(0.5f), Vec2(0.0f), Vec2(0.0f));
    // The pivot is the lower right corner, placed at (400, 100). With a size of 200 the pad covers
    // x 200 to 400 and y 100 to 300.
    kx::UiRect& pad = element(canvas.GetTransform(), Vec2(0.0f), Vec2(0.0f), Vec2(1.0f, 0.0f), Vec2(400, 100),
                              Vec2(200, 200));
    kx::UiRect& knob =
        element(pad.GetTransform(), Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), Vec2(80, 80));
    joystick = &pad.Object().AddComponent<VirtualJoystick>();
    joystick->_imgBackground = pad.Object().GetComponent<kx::UiImage>();
    joystick->_imgJoystick = knob.Object().GetComponent<kx::UiImage>();
    rightPad = &right.Object().AddComponent<Touchpad>();
    wholePad = &whole.Object().AddComponent<Touchpad>();
    touch->_joystick = joystick;
    // The order matters: the areas are read in turn, and the first pressed one decides the turn.
    touch->_touchpads = {rightPad, wholePad};

    onFoot = &TestScene().CreateObject("FireButton");
    inCar = &TestScene().CreateObject("Pedals");
    shared = &TestScene().CreateObject("PauseButton");
    scope = &TestScene().CreateObject("ScopeButton");
    touch->_playerOutCarObjects = {onFoot};
    touch->_playerInCarObjects = {inCar};
    touch->_independentGameObjects = {shared};
    touch->_scopeButton = scope;
    grenadeButton = &TestScene().CreateObject("GrenadeButton");
    grenadeLabel =
        &element(grenadeButton->GetTransform(), Vec2(0.0f), Vec2(0.0f), Vec2(0.0f), Vec2(0.0f), Vec2(10, 10))
             .Object()
             .AddComponent<kx::UiText>();
    indicator = &TestScene().CreateObject("GrenadeIndicator");
    // Hidden from the start, so seeing it later proves that a throw brought it up.
    indicator->SetActive(false);
    touch->bombaGame = grenadeButton;
    touch->bombaText = grenadeLabel;
    touch->bombaAttimi = indicator;

    for (int i = 0; i < 3; ++i) {
      kx::SceneObject& gun = TestScene().CreateObject("Gun");
      auto& weapon = gun.AddComponent<PlayerWeapon>();
      // The second gun alone has a scope, and it is the one in hand when the scene starts.
      weapon._scopeSettings._isScopeAvailable = i == 1;
      player->WeaponSettings()._allWeapons.emplace_back(&gun);
      if (i == 1) {
        player->SetCurrentWeaponBehaviour(&weapon);
        player->SetCurrentWeaponIndex(1);
      }
    }
    // The controller's first frame, run only now that everything it looks up is in place. Clearing
    // the log afterwards keeps start messages out of the tests.
    Step(1);
    kx::Log::Clear();
  }

  void Finger(int id, PointerPhase phase, const Vec2& at) {
    TestScene().System<kx::UiSystem>().InjectPointer(id, phase, at);
  }

  // These point at objects the scene owns and are valid once SetUp has run.
  VirtualJoystick* joystick = nullptr;
  Touchpad* rightPad = nullptr;
  Touchpad* wholePad = nullptr;
  kx::SceneObject* onFoot = nullptr;
  kx::SceneObject* inCar = nullptr;
  kx::SceneObject* shared = nullptr;
  kx::SceneObject* scope = nullptr;
  kx::SceneObject* grenadeButton = nullptr;
  kx::UiText* grenadeLabel = nullptr;
  kx::SceneObject* indicator = nullptr;
};

TEST_F(MobileInputTest, StartShowsTheOnFootSetAndTheScopeOfTheGunInHand) {
  EXPECT_TRUE(onFoot->ActiveSelf());
  EXPECT_FALSE(inCar->ActiveSelf());
  EXPECT_TRUE(touch->_isScopeAvailable);
  EXPECT_TRUE(scope->ActiveSelf());
  // Taken from the player's gun at the start; without that the next-gun button would count on from
  // the wrong gun.
  EXPECT_EQ(touch->WeaponIndex, 1);
}

TEST_F(MobileInputTest, TheJoystickWalksAndRunsAndTheFirstPressedLookAreaTurns) {
  // The pad's centre is at (300, 200) on screen.
  Finger(0, PointerPhase::Down, Vec2(301, 199));
  Step(1);
  // 31.25 px to the side reads 0.5, while 170 px upwards is past the limit and reads 1. The side
  // value stays at 0.5, so each axis is capped by itself. A full push forward also switches
  // running on.
  Finger(0, PointerPhase::Move, Vec2(300 + 31.25f, 200 + 170));
  Step(1);
  EXPECT_NEAR(touch->HorizontalMovementVar(), 0.5f, 1e-4f);
  EXPECT_NEAR(touch->VerticalMovementVar(), 1.0f, 1e-4f);
  EXPECT_TRUE(touch->IsRun());

  // A finger on the left half lands on the whole-screen area only: the right one, first in
  // the list, is not pressed and zeroes the turn before the whole-screen one sets it.
  Finger(1, PointerPhase::Down, Vec2(900, 600));
  Step(1);
  Finger(1, PointerPhase::Move, Vec2(910, 600));
  Step(1);
  // The turn is the pixels moved since the last frame x 20 x 0.0061: 10 px give 1.22.
  EXPECT_NEAR(touch->HorizontalRotationVar(), 1.22f, 1e-5f);
  // A resting finger turns nothing; a steady drag turns every frame.
  Step(1);
  // The finger is still down but has not moved, so its difference is 0; the turn depends on
  // movement and not on the distance from where it landed.
  EXPECT_EQ(touch->HorizontalRotationVar(), 0.0f);
  Finger(1, PointerPhase::Move, Vec2(920, 600));
  Step(1);
  EXPECT_NEAR(touch->HorizontalRotationVar(), 1.22f, 1e-5f);
  // A finger on the right half wins over the other area.
  Finger(2, PointerPhase::Down, Vec2(1500, 600));
  Step(1);
  Finger(2, PointerPhase::Move, Vec2(1500, 620));
  Step(1);
  EXPECT_NEAR(touch->VerticalRotationVar(), 20.0f * 20.0f * 0.0061f, 1e-4f);

  Finger(0, PointerPhase::Up, Vec2(331, 370));
  Step(1);
  // Lifting the finger lets the stick go back: no drift stays behind, and running ends with it.
  EXPECT_EQ(touch->VerticalMovementVar(), 0.0f);
  EXPECT_FALSE(touch->IsRun());
}

TEST_F(MobileInputTest, AutoFireFollowsTheAimRayOnlyOverEnemies) {
  touch->_isAutoShoot = true;
  kx::SceneObject& target = TestScene().CreateObject("Target");
  const kx::Transform& cam = mainCamera->GetTransform();
  target.GetTransform().SetPosition(cam.Position() + cam.Forward() * 10.0f);
  // Turned to face the camera, 10 m ahead, so the aim ray from the screen centre hits it squarely.
  target.GetTransform().SetRotation(cam.Rotation());
  target.AddComponent<kx::BoxCollider>().SetSize(kx::Vec3(4.0f, 4.0f, 0.5f));
  target.SetTag("Concrete");
  // A press by hand, which auto fire overwrites in the next frame because the ray meets something
  // that is no enemy.
  touch->FirePressedTrue();
  Step(1);
  EXPECT_FALSE(touch->FirePressed()) << "the fire button is overruled off enemies";
  // The same object in the same place; the tag alone makes the difference.
  target.SetTag(Tags::EnemyDamagable);
  Step(1);
  EXPECT_TRUE(touch->FirePressed());
}

TEST_F(MobileInputTest, TheGrenadeCounterCountsDownAndHidesItsButton) {
  touch->GrenadeStart();
  touch->GrenadeThrow();
  EXPECT_TRUE(touch->IsGrenadeThrowingStart());
  EXPECT_TRUE(touch->IsGrenadeThrow());
  // The counter starts at 2, so the first throw leaves 1 and the second 0, which also hides the
  // button.
  EXPECT_EQ(grenadeLabel->Text(), "1");
  EXPECT_TRUE(grenadeButton->ActiveSelf());
  Step(1);
  EXPECT_TRUE(indicator->ActiveSelf());
  touch->GrenadeThrow();
  EXPECT_EQ(grenadeLabel->Text(), "0");
  EXPECT_FALSE(grenadeButton->ActiveSelf());
  // 190 frames, a little over the 180 that make 3 s, counted from the second throw.
  Step(60 * 3 + 10);
  EXPECT_FALSE(indicator->ActiveSelf()) << "the indicator shows for 3 s after the last release";
}

TEST_F(MobileInputTest, NextGunWrapsAndTheControlSetsFollowCarAndPause) {
  // The last of three guns: 2 + 1 runs past the end and wraps to 0.
  touch->WeaponIndex = 2;
  touch->UpdateWeaponIndex();
  EXPECT_EQ(touch->WeaponIndex, 0);
  EXPECT_TRUE(touch->IsChangeWeaponPressed());

  touch->CarFwdActivate();
  touch->CarBwdActivate();
  touch->CarBwdDeactivate();
  // Both pedals write the same value, so letting go of the reverse pedal clears it even though
  // forward was never released.
  EXPECT_EQ(touch->VerticalCarMovementVar(), 0.0f) << "the pedals overwrite each other";

  // The prompt is up when the player gets in, so getting in has to take it down.
  touch->ShowAvailableCarUI();
  touch->PlayerGetInCar();
  player->SetIsDrivingCar(true);
  EXPECT_TRUE(inCar->ActiveSelf());
  EXPECT_FALSE(onFoot->ActiveSelf());
  EXPECT_FALSE(touch->AvailableCarUI()->ActiveSelf()) << "no get-in prompt for the driver";
  // Toggles the pause; the control groups are compared after a frame has passed.
  touch->StopResume();
  Step(1);
  EXPECT_FALSE(shared->ActiveSelf());
  EXPECT_FALSE(inCar->ActiveSelf());
  touch->StopResume();
  Step(1);
  EXPECT_TRUE(shared->ActiveSelf());
  EXPECT_TRUE(inCar->ActiveSelf()) << "resumed while driving: the driving set comes back";
  // Resuming must choose by whether the player is driving; showing all the groups again would put
  // the on-foot buttons over the pedals.
  EXPECT_FALSE(onFoot->ActiveSelf());

  player->SetIsDrivingCar(false);
  touch->PlayerGetOutCar();
  EXPECT_TRUE(onFoot->ActiveSelf());
  EXPECT_TRUE(scope->ActiveSelf()) << "the scope button follows the gun held at the start";
}

// Has no SetUp, so each test can set the fixture's flags before it calls Build.
class MobileInputStartTest : public PlaySceneTest {};

TEST_F(MobileInputStartTest, AutoFireComesFromTheSavedPreferences) {
  SaveLoad::SetIsAutoShoot(true);
  touchInput = true;
  Build();
  // Set between Build and the first Step, since the saved preference is read when the controller
  // starts.
  touch->_saveData = true;
  Step(1);
  EXPECT_TRUE(touch->_isAutoShoot);
}

TEST_F(MobileInputStartTest, WithoutAPlayerItSaysSoAndLeavesTheScopeButton) {
  touchInput = true;
  // Has to come before Build, which decides there whether the scene gets a player.
  withPlayer = false;
  Build();
  kx::SceneObject& scopeButton = TestScene().CreateObject("ScopeButton");
  touch->_scopeButton = &scopeButton;
  Step(1);
  EXPECT_TRUE(kx::Log::Contains("MobileInputController: No Player with PlayerBehaviour script was found."));
  // Without a player there is no gun to ask about a scope, so the button is neither shown nor
  // hidden.
  EXPECT_TRUE(scopeButton.ActiveSelf()) << "left as the scene set it";
}

}  // namespace
}  // namespace Korvex::test
