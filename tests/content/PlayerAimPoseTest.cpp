/*
 * Measures how the player's skeleton holds the guns: the angle of the barrel to the aim target,
 * the gap between left hand and grip, and the gun's height against the shoulder. Tests change the
 * gun, the view or the gait through injected input, step the scene and then read bone and gun
 * transforms. Most let the pose settle for some frames first; the turning test measures after each
 * single frame.
 */
#include <algorithm>

#include "engine/animation/HumanoidRig.h"
#include "engine/core/Scene.h"
#include "engine/platform/InputEvent.h"
#include "engine/platform/PlatformService.h"
#include "game/player/PlayerBehaviour.h"
#include "game/weapons/PlayerWeapon.h"
#include "tests/content/PlayYard.h"
#include "tests/support/TestEngine.h"

namespace {

using K = kx::KeyCode;

// The play rig's player with its nine guns, seen the way the camera sees it.
class PlayerAimPoseTest : public content::test::PlayYardTest {
 protected:
  void SetUp() override {
    // The base must run first, because it finds the player that the rig is read from.
    PlayYardTest::SetUp();
    rig = player->GetComponent<kx::HumanoidRig>();
  }
  void Look(float dy, int frames) {
    for (int i = 0; i < frames; ++i) {
      // The movement is injected anew before each step, so the view turns gradually: 20 frames of
      // 6 units add up to 120.
      platform->Inject(kx::InputEvent::MouseEvent(0.0f, dy));
      Step(1);
    }
  }
  // Looked up on each call, so it follows the gun in hand after a weapon change.
  kx::Transform& Gun() const { return player->CurrentWeaponBehaviour()->GetTransform(); }
  kx::Vec3 Bone(kx::HumanBone b) const { return rig->Bone(b).Position(); }
  // Degrees between the barrel and the line from the muzzle to the aim target.
  float BarrelOffAim() const {
    const kx::Vec3 muzzle = player->CurrentWeaponBehaviour()->_bulletPosition->Position();
    return kx::Angle(Gun().Forward(), player->_ikSettings.LookAt()->Position() - muzzle);
  }
  float LeftHandOffGrip() const {
    return glm::distance(Bone(kx::HumanBone::LeftHand),
                         player->CurrentWeaponBehaviour()->LeftHandIk()->Position());
  }

  kx::HumanoidRig* rig = nullptr;
};

TEST_F(PlayerAimPoseTest, EveryGunIsHeldAtTheShoulderAimedAtTheCrosshairWithBothHands) {
  const K digits[] = {K::Alpha1, K::Alpha2, K::Alpha3, K::Alpha4, K::Alpha5,
                      K::Alpha6, K::Alpha7, K::Alpha8, K::Alpha9};
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(testing::Message() << "gun " << i);
    Key(digits[i], true);
    Step(1);
    Key(digits[i], false);
    // Half a second lets the change of gun finish before the pose is measured.
    Step(30);
    ASSERT_EQ(player->CurrentWeaponIndex(), i);
    ASSERT_TRUE(player->IsAiming());
    EXPECT_LT(BarrelOffAim(), 2.0f);
    EXPECT_LT(LeftHandOffGrip(), 0.02f) << "the support hand reaches the grip";
    const float shoulder = Bone(kx::HumanBone::RightUpperArm).y;
    EXPECT_NEAR(Gun().Position().y, shoulder, 0.12f) << "held at shoulder height";
  }
}

TEST_F(PlayerAimPoseTest, LookingUpAndDownTiltsTheUpperBodyAndKeepsTheAim) {
  Step(30);
  // The settled level pose is the baseline that both the upward and the downward view are compared
  // with.
  const kx::Vec3 levelHead = Bone(kx::HumanBone::Head);
  struct View {
    const char* name;
    float mouse;
  };
  for (const View& v : {View{"up", -6.0f}, View{"down", 6.0f}}) {
    SCOPED_TRACE(v.name);
    Look(v.mouse, 20);
    Step(30);
    // The angle between the barrel and its projection on the ground has no sign, so one threshold
    // serves both up and down.
    const float pitch = kx::Angle(Gun().Forward(), kx::ProjectOnPlane(Gun().Forward(), kx::kVecUp));
    EXPECT_GT(pitch, 15.0f) << "the view really turned";
    EXPECT_LT(BarrelOffAim(), 2.0f);
    EXPECT_LT(LeftHandOffGrip(), 0.02f);
    EXPECT_GT(glm::distance(Bone(kx::HumanBone::Head), levelHead), 0.03f) << "the chest bent with the view";
    // The opposite movement over as many frames brings the view back to level, so the next case
    // does not start from this tilt.
    Look(-v.mouse, 20);
    Step(30);
  }
}

TEST_F(PlayerAimPoseTest, WhileTheViewTurnsTheGunKeepsUpInTheSameFrame) {
  Step(30);
  float worst = 0.0f;
  for (int i = 0; i < 20; ++i) {
    // Ten frames look up, then ten turn sideways. The worst error of all twenty counts, so a lag
    // in a single frame is enough to fail.
    platform->Inject(kx::InputEvent::MouseEvent(i < 10 ? 0.0f : 6.0f, i < 10 ? -6.0f : 0.0f));
    Step(1);
    worst = std::max(worst, BarrelOffAim());
  }
  EXPECT_LT(worst, 1.5f) << "the chest turns to where the camera put the aim target this frame";
}

TEST_F(PlayerAimPoseTest, RunningCarriesTheGunLowPointingAhead) {
  Key(K::W, true);
  Key(K::LeftShift, true);
  Step(60);
  ASSERT_TRUE(player->IsRunning());
  ASSERT_FALSE(player->IsAiming());
  const kx::Vec3 barrel = Gun().Forward();
  const kx::Vec3 ahead = player->GetTransform().Forward();
  // For unit vectors 0.6 allows about 53 degrees off straight ahead, while the -0.2 below demands
  // at least about 11 degrees of downward slope.
  EXPECT_GT(glm::dot(barrel, ahead), 0.6f) << "roughly forward";
  EXPECT_LT(barrel.y, -0.2f) << "pointing down, never into the sky";
  EXPECT_LT(Gun().Position().y, Bone(kx::HumanBone::RightUpperArm).y - 0.15f) << "below the shoulder";
  EXPECT_LT(LeftHandOffGrip(), 0.03f);
}

}  // namespace
