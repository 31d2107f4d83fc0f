/*
 * Checks when the player holds the aiming pose, how the chest turns towards the aim target and
 * when the left hand grips the gun. Set-up adds a humanoid rig, a gun with a grip and a target to
 * the play scene, then runs the player's own set-up again so that it meets them. The tests put the
 * player in a state by scripted input, by calling its methods or by setting its flags, step some
 * frames, and measure the pose flag or the bones against the expected result.
 */
#include <memory>
#include <string>

#include "engine/animation/AnimationController.h"
#include "engine/animation/Animator.h"
#include "engine/animation/HumanoidRig.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/flow/Tags.h"
#include "game/input/InputController.h"
#include "game/weapons/PlayerWeapon.h"
#include "tests/game/PlaySceneFixture.h"
#include "tests/game/ScriptedInput.h"

namespace Korvex::test {
namespace {

// The player parameters on a bare base layer, and an upper layer that asks for the IK pass.
std::shared_ptr<kx::AnimationController> ControllerWithIkPass() {
  auto c = std::make_shared<kx::AnimationController>();
  AnimationParameters names;
  for (const std::string* f : {&names._verticalMovementFloat, &names._horizontalMovementFloat}) {
    c->AddFloat(*f);
  }
  for (const std::string* b : {&names._runBool, &names._aimingBool, &names._jumpBool, &names._groundedBool,
                               &names._crouchBool, &names._carBool}) {
    c->AddBool(*b);
  }
  for (const std::string* t : {&names._reloadTrigger, &names._standGrenadeTrigger,
                               &names._standThrowGrenadeTrigger, &names._dieTrigger}) {
    c->AddTrigger(*t);
  }
  c->AddLayer("Base");
  c->AddState(0, "Idle", nullptr);
  // AddLayer returns the index that the state below needs. The last argument asks for the IK pass,
  // in which the left hand is put on the grip.
  int upper = c->AddLayer("UpperBody", 1.0f, kx::BoneMask::UpperBody(), true);
  c->AddState(upper, "Relaxed", nullptr);
  return c;
}

// The play scene with scripted input, an invisible humanoid rig standing in its rest pose
// (arms down), and one gun held in front of the chest whose support-hand grip the left
// arm can reach.
class PlayerAimingTest : public PlaySceneTest {
 protected:
  void SetUp() override {
    scripted = &BuildWithScriptedInput();
    kx::Scene& s = TestScene();
    scripted->_runSupported = true;

    rig = &kx::HumanoidRig::Build(*playerObject);
    // Replaces the one-layer controller that Build installed, which does not ask for an IK pass.
    animator->SetController(ControllerWithIkPass());

    auto& canvas = s.CreateObject("HUD").AddComponent<kx::Canvas>();
    auto& count = kx::UiRect::Create(s, "Count", &canvas.GetTransform()).Object().AddComponent<kx::UiText>();
    auto& gunObject = s.CreateObject("Rifle", &playerObject->GetTransform());
    gunObject.SetTag("Rifle");
    gunObject.GetTransform().SetLocalPosition(kx::Vec3(0.1f, 1.25f, 0.2f));
    auto& grip = s.CreateObject("LeftHandIk", &gunObject.GetTransform());
    grip.GetTransform().SetLocalPosition(kx::Vec3(-0.15f, -0.05f, 0.15f));
    grip.GetTransform().SetLocalRotation(kx::Euler(0.0f, -30.0f, 90.0f));
    gun = &gunObject.AddComponent<PlayerWeapon>();
    gun->_bulletsInMag = 10;
    gun->_leftHandIk = &grip.GetTransform();
    // Build leaves the player without a gun, so the list, the current gun and the label for the
    // bullet count are all filled here.
    player->_weaponSettings._allWeapons.push_back(&gunObject);
    player->_weaponSettings._currentWeapon = &gunObject;
    player->_weaponSettings._bulletCountText = &count;

    target = &s.CreateObject("AimTarget");
    target->GetTransform().SetPosition(kx::Vec3(0.0f, 1.5f, 30.0f));
    player->_ikSettings._lookAt = &target->GetTransform();
    // Set-up runs on creation: run it again now that the input model and the gun exist.
    player->OnCreate();
    Step(2);
    kx::Log::Clear();
  }

  kx::Transform& Chest() const { return rig->Bone(kx::HumanBone::Chest); }
  kx::Transform& LeftHand() const { return rig->Bone(kx::HumanBone::LeftHand); }
  // The chest's world rotation when the spine is left to the (rest-pose) animation.
  kx::Quat AnimatedChest() const { return rig->Bone(kx::HumanBone::Spine).Rotation(); }
  // The rotation that points the chest's forward at the target, turned by an offset.
  kx::Quat TurnedChest(const kx::Vec3& offset) const {
    // Multiplying on the right applies the offset in the chest's own axes, after it has been
    // pointed at the target; on the left it would turn about the world's axes.
    return kx::LookRotation(target->GetTransform().Position() - Chest().Position()) * kx::Euler(offset);
  }

  ScriptedInput* scripted = nullptr;
  kx::HumanoidRig* rig = nullptr;
  PlayerWeapon* gun = nullptr;
  kx::SceneObject* target = nullptr;
};

// One row of the pose table. The jump flag makes a real jump through the input and leaves the
// ground; jumpAnimation calls StartJumping while standing on it; aiming is the expected result.
struct PoseCase {
  const char* name;
  float forward;
  bool run;
  bool jump;
  bool jumpAnimation;
  bool reloadInTheAir;
  bool aiming;
};

TEST_F(PlayerAimingTest, ThePoseIsOffOnlyWhenRunningWithHalfInputOrReloading) {
  // Together the rows say that running with forward input at 0.5 or at 1 drops the pose while 0.3
  // does not, and that being in a jump or its animation keeps it. A reload drops it even in the
  // air.
  const PoseCase cases[] = {
      {"walking forward at full input", 1.0f, false, false, false, false, true},
      {"running with forward input 0.3", 0.3f, true, false, false, false, true},
      {"running with forward input 0.5", 0.5f, true, false, false, false, false},
      {"running at full input", 1.0f, true, false, false, false, false},
      {"running inside the jump animation", 1.0f, true, false, true, false, true},
      {"running and airborne after a jump", 1.0f, true, true, false, false, true},
      {"reloading in the air", 1.0f, true, true, false, true, false},
  };
  // Must be the name that AnimationParameters gives its aiming bool, since the controller was
  // built from those names.
  const uint32_t aimingBool = kx::Animator::StringToHash("IsAiming");
  for (const PoseCase& c : cases) {
    SCOPED_TRACE(c.name);
    scripted->_verticalMovementVar = c.forward;
    scripted->_isRun = c.run;
    Step(5);
    if (c.jump) {
      scripted->_isJumpPressed = true;
      // Past the 0.25 s jump window, so that running is allowed again in the air.
      Step(20);
      ASSERT_FALSE(player->IsGrounded());
    }
    if (c.jumpAnimation) {
      player->StartJumping();
      Step(1);
    }
    if (c.reloadInTheAir) {
      scripted->_isReloadPressed = true;
      Step(2);
      ASSERT_TRUE(player->_isReloading);
      ASSERT_FALSE(player->IsGrounded());
    }
    // The run input stays on during the reload, yet the reload ends the running.
    EXPECT_EQ(player->IsRunning(), c.run && !c.reloadInTheAir);
    EXPECT_EQ(player->IsAiming(), c.aiming);
    EXPECT_EQ(animator->GetBool(aimingBool), c.aiming) << "the controller's bool follows";

    // Back on the ground, standing, magazine reloaded, for the next case.
    player->FinishedJumping();
    scripted->_verticalMovementVar = 0.0f;
    scripted->_isRun = false;
    if (player->_isReloading) {
      player->FinishedReloading();
      gun->_bulletsInMag = 10;
    }
    // Ninety frames give the player time to land, which the assertion then confirms before the
    // next row relies on it.
    Step(90);
    ASSERT_TRUE(player->IsGrounded());
  }
}

TEST_F(PlayerAimingTest, TheChestPointsAtTheAimTargetWhereverItIs) {
  player->_ikSettings._spine = &Chest();
  player->_ikSettings._spineRotation = kx::Vec3(0.0f, 25.0f, 0.0f);
  // The high target and the one to the right are each roughly 50 degrees off straight ahead, so a
  // turn limited to small angles would fail.
  const kx::Vec3 targets[] = {
      {0.0f, 1.5f, 30.0f},   // ahead
      {0.0f, 25.0f, 20.0f},  // high up
      {0.0f, -6.0f, 8.0f},   // down at the ground
      {12.0f, 1.0f, 10.0f},  // off to the right
  };
  for (const kx::Vec3& at : targets) {
    SCOPED_TRACE(testing::Message() << "target " << at.x << ", " << at.y << ", " << at.z);
    target->GetTransform().SetPosition(at);
    Step(1);
    ASSERT_TRUE(player->IsAiming());
    EXPECT_LT(kx::Angle(Chest().Rotation(), TurnedChest(kx::Vec3(0.0f, 25.0f, 0.0f))), 1.0f)
        << "forward at the target, then turned by the offset about its own axes";
    // Removing the offset on the right leaves the pure look rotation, whose forward must lie along
    // the line to the target. This checks the aim without TurnedChest, which the check above leans
    // on.
    const kx::Vec3 unturned =
        Chest().Rotation() * glm::inverse(kx::Euler(0.0f, 25.0f, 0.0f)) * kx::kVecForward;
    EXPECT_LT(kx::Angle(unturned, at - Chest().Position()), 1.0f);
  }
}

// One row of flags and whether the spine should turn: true when aiming, or when scoping with
// customHands off.
struct SpineCase {
  const char* name;
  bool aiming;
  bool scoping;
  bool customHands;
  bool turned;
};

TEST_F(PlayerAimingTest, TheSpineIsTurnedWhileAimingOrScopingWithoutCustomHands) {
  player->_ikSettings._spine = &Chest();
  player->_ikSettings._spineRotation = kx::Vec3(0.0f, 25.0f, 0.0f);
  player->_ikSettings._spineRotationAiming = kx::Vec3(5.0f, 10.0f, 0.0f);
  // Up and to the left, so that a turned chest ends well away from the rest pose and the two
  // outcomes cannot be confused.
  target->GetTransform().SetPosition(kx::Vec3(-10.0f, 8.0f, 20.0f));
  // Paused, the per-frame update leaves the flags as set here; the late update still runs.
  player->SetIsGameStopped(true);
  const SpineCase cases[] = {
      {"aiming", true, false, false, true},
      {"aiming with a custom-hands scope up", true, true, true, true},
      {"scoping without custom hands, not aiming", false, true, false, true},
      {"scoping with custom hands, not aiming", false, true, true, false},
      {"neither", false, false, false, false},
  };
  for (const SpineCase& c : cases) {
    SCOPED_TRACE(c.name);
    player->_isAiming = c.aiming;
    player->_isScoping = c.scoping;
    gun->_scopeSettings._useCustomHands = c.customHands;
    Step(1);
    if (c.turned) {
      // Scoping alone picks the offset: the row that aims with a custom-hands scope up also
      // expects _spineRotationAiming.
      const kx::Vec3 offset =
          c.scoping ? player->_ikSettings._spineRotationAiming : player->_ikSettings._spineRotation;
      EXPECT_LT(kx::Angle(Chest().Rotation(), TurnedChest(offset)), 1.0f);
    } else {
      // In the rest pose the chest adds no rotation to the spine's, so an unturned chest matches
      // the spine bone.
      EXPECT_LT(kx::Angle(Chest().Rotation(), AnimatedChest()), 0.01f) << "the animated spine stays";
    }
  }
}

TEST_F(PlayerAimingTest, TheLeftHandLeavesTheGripForAReloadAndReturnsAfterIt) {
  const kx::Transform& grip = *gun->LeftHandIk();
  // Evaluated afresh at each call: the hand must be within 0.01 of the grip's position and within
  // 1 degree of its rotation.
  auto onGrip = [&] {
    return glm::distance(LeftHand().Position(), grip.Position()) < 0.01f &&
           kx::Angle(LeftHand().Rotation(), grip.Rotation()) < 1.0f;
  };
  Step(1);
  EXPECT_TRUE(onGrip()) << "the left hand holds the grip while the arms hang in the animation";

  scripted->_isReloadPressed = true;
  Step(1);
  ASSERT_TRUE(player->_isReloading);
  Step(1);
  EXPECT_GT(glm::distance(LeftHand().Position(), grip.Position()), 0.2f) << "the animation moves the hand";

  player->FinishedReloading();
  Step(1);
  EXPECT_TRUE(onGrip()) << "back on the grip in the next IK pass";

  player->_isThrowingGrenade = true;
  Step(1);
  EXPECT_FALSE(onGrip()) << "a throw lets go of the grip too";
}

// One row of the state table. The enter function puts the player into the state; as a plain
// function pointer it takes lambdas without captures, so player and gun are passed in.
struct StateCase {
  const char* name;
  void (*enter)(PlayerBehaviour&, PlayerWeapon&);
  bool aiming;
  bool spineTurned;
  bool handOnGrip;
};

TEST_F(PlayerAimingTest, ThePoseSpineAndGripFollowTheCharactersState) {
  player->_ikSettings._spine = &Chest();
  player->_ikSettings._spineRotation = kx::Vec3(0.0f, 25.0f, 0.0f);
  player->_ikSettings._spineRotationAiming = kx::Vec3(5.0f, 10.0f, 0.0f);
  // Held against the chest, as the hands hold it, the gun turns with the spine and its grip
  // stays in the left arm's reach.
  gun->GetTransform().SetParent(&Chest());
  gun->_scopeSettings._isScopeAvailable = true;
  // The hand is not tied to the pose: driving and death clear the pose and the spine turn but
  // leave the hand on the grip, while reloading and throwing clear all three.
  const StateCase cases[] = {
      {"standing with the gun up", [](PlayerBehaviour&, PlayerWeapon&) {}, true, true, true},
      {"scoped without custom hands", [](PlayerBehaviour& p, PlayerWeapon&) { p.ScopeOn(); }, true, true,
       true},
      {"reloading", [](PlayerBehaviour& p, PlayerWeapon&) { p._isReloading = true; }, false, false, false},
      {"throwing a grenade", [](PlayerBehaviour& p, PlayerWeapon&) { p._isThrowingGrenade = true; }, false,
       false, false},
      // The car entry clears the pose; the per-frame update leaves it cleared while driving.
      {"driving",
       [](PlayerBehaviour& p, PlayerWeapon&) {
         p.SetIsDrivingCar(true);
         p.SetIsAiming(false);
       },
       false, false, true},
      {"dead", [](PlayerBehaviour& p, PlayerWeapon&) { p.Die(); }, false, false, true},
  };
  const kx::Transform& grip = *gun->LeftHandIk();
  for (const StateCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.enter(*player, *gun);
    Step(2);
    EXPECT_EQ(player->IsAiming(), c.aiming);
    const kx::Vec3 offset =
        player->IsScoping() ? player->_ikSettings._spineRotationAiming : player->_ikSettings._spineRotation;
    if (c.spineTurned) {
      EXPECT_LT(kx::Angle(Chest().Rotation(), TurnedChest(offset)), 1.0f);
    } else {
      EXPECT_LT(kx::Angle(Chest().Rotation(), AnimatedChest()), 0.01f) << "the animated spine stays";
    }
    EXPECT_EQ(glm::distance(LeftHand().Position(), grip.Position()) < 0.01f, c.handOnGrip);
    // Back to standing free with the gun up.
    if (player->IsScoping()) {
      player->ScopeOff();
    }
    // Clears the states of all rows, whichever one ran, so that none leaks into the next; the life
    // flag is put back by hand.
    player->_isReloading = player->_isThrowingGrenade = false;
    player->SetIsDrivingCar(false);
    player->_isAlive = true;
    Step(2);
  }
}

}  // namespace
}  // namespace Korvex::test
