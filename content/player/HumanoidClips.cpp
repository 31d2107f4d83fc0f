/*
 * Builds the humanoid clips that the animation controllers play. The standing, crouching, jumping,
 * falling, seated and rifle clips are keyed by hand, bone by bone, through the small helpers at
 * the top, while the gaits are handed to GaitCycle as a row of numbers and a root velocity. Each
 * hand-keyed function makes a new clip on every call, so a caller can add its own events to the
 * result, as the player's controller does. The aiming pose and the reload take their arms from one
 * shared helper, so the two meet without a jump.
 */
#include "content/player/HumanoidClips.h"

#include <initializer_list>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/HumanoidGait.h"
#include "engine/animation/HumanoidRig.h"

namespace content::clips {

namespace {

using B = kx::HumanBone;
using Clip = std::shared_ptr<kx::AnimationClip>;
using kx::Vec2;
using kx::Vec3;
// Standing height of the hips. Hip keys are absolute heights, not offsets, so a clip that starts
// or ends upright has to key this value there.
constexpr float kHip = 0.95f;

// One rotation key: time in seconds from the clip's start, angles in degrees.
struct Key {
  float time;
  Vec3 euler;
};

// Adds to whatever the bone already has, so one track can be built over several calls, as Reload
// does. The calls here give each bone its keys in rising time.
void Keys(kx::AnimationClip& c, kx::HumanBone bone, std::initializer_list<Key> keys) {
  for (const Key& k : keys) {
    c.AddEulerKey(bone, k.time, k.euler);
  }
}

// Each pair is (time, height). Sideways and forward are set to zero, so this suits only clips
// whose hips stay over the origin; Death moves them back and keys the position itself.
void HipHeights(kx::AnimationClip& c, std::initializer_list<Vec2> timeAndHeight) {
  for (const Vec2& k : timeAndHeight) {
    c.AddPositionKey(B::Hips, k.x, Vec3(0.0f, k.y, 0.0f));
  }
}

// The rifle at the right shoulder with the chest turned 25 degrees right of the aim (a
// bladed stance keeps the fore-end within the support arm's reach): the trigger hand sits
// at the right of the chest, elbow out to the side, the support hand under the fore-end.
// Keyed for arms of 0.31 m and 0.27 m; the support hand's IK makes up for other lengths.
void RifleArms(kx::AnimationClip& c, float t) {
  // Only the arms are keyed here. The caller must add the 25 degree turn, spine 10 plus chest 15,
  // and turn the head back by 25, or the rifle points off the aim.
  Keys(c, B::RightUpperArm, {{t, {-9, -50, 60}}});
  Keys(c, B::RightLowerArm, {{t, {-113, 0, 0}}});
  Keys(c, B::RightHand, {{t, {33, 83, 53}}});
  Keys(c, B::LeftUpperArm, {{t, {-47, 69, -60}}});
  Keys(c, B::LeftLowerArm, {{t, {-43, 0, 0}}});
  Keys(c, B::LeftHand, {{t, {7, -129, -14}}});
}

}  // namespace

Clip Idle() {
  auto c = std::make_shared<kx::AnimationClip>("Idle", 2.0f, true);
  // In a looping clip the last key repeats the first, so the breath has no jump where the clip
  // starts over.
  Keys(*c, B::Chest, {{0.0f, {0, 0, 0}}, {1.0f, {-2, 0, 0}}, {2.0f, {0, 0, 0}}});
  Keys(*c, B::LeftUpperArm, {{0.0f, {0, 0, -6}}, {1.0f, {0, 0, -8}}, {2.0f, {0, 0, -6}}});
  Keys(*c, B::RightUpperArm, {{0.0f, {0, 0, 6}}, {1.0f, {0, 0, 8}}, {2.0f, {0, 0, 6}}});
  Keys(*c, B::LeftLowerArm, {{0.0f, {-8, 0, 0}}});
  Keys(*c, B::RightLowerArm, {{0.0f, {-8, 0, 0}}});
  HipHeights(*c, {{0.0f, kHip}, {1.0f, kHip - 0.01f}, {2.0f, kHip}});
  return c;
}

Clip Walk() {
  // The last pair is the root velocity in m/s, x to the right and y forward.
  return kx::GaitCycle("Walk", {1.0f, 25.0f, 35.0f, 20.0f, 0.02f, 3.0f, 0.0f, false, kHip},
                       {0.0f, kWalkSpeed});
}

Clip Run() {
  return kx::GaitCycle("Run", {0.7f, 40.0f, 80.0f, 35.0f, 0.04f, 12.0f, 0.03f, false, kHip},
                       {0.0f, kRunSpeed});
}

Clip StrafeLeft() {
  return kx::GaitCycle("StrafeLeft", {1.0f, 15.0f, 25.0f, 5.0f, 0.02f, 2.0f, 0.0f, true, kHip},
                       {-kStrafeSpeed, 0.0f});
}

Clip StrafeRight() {
  // Both the second value and the sideways speed change sign against StrafeLeft; the rest is the
  // same.
  return kx::GaitCycle("StrafeRight", {1.0f, -15.0f, 25.0f, 5.0f, 0.02f, 2.0f, 0.0f, true, kHip},
                       {kStrafeSpeed, 0.0f});
}

Clip WalkBack() {
  // The forward gait with the legs swinging the other way round.
  return kx::GaitCycle("WalkBack", {1.1f, -20.0f, 30.0f, 12.0f, 0.015f, -2.0f, 0.0f, false, kHip},
                       {0.0f, -kWalkBackSpeed});
}

Clip CrouchIdle() {
  auto c = std::make_shared<kx::AnimationClip>("CrouchIdle", 2.0f, true);
  // Thigh, shin and foot pitch add up to zero (-70 + 100 - 30), which keeps the soles level.
  // Change one and another must make up for it.
  Keys(*c, B::LeftUpperLeg, {{0.0f, {-70, 0, -5}}});
  Keys(*c, B::RightUpperLeg, {{0.0f, {-70, 0, 5}}});
  Keys(*c, B::LeftLowerLeg, {{0.0f, {100, 0, 0}}});
  Keys(*c, B::RightLowerLeg, {{0.0f, {100, 0, 0}}});
  Keys(*c, B::LeftFoot, {{0.0f, {-30, 0, 0}}});
  Keys(*c, B::RightFoot, {{0.0f, {-30, 0, 0}}});
  Keys(*c, B::Spine, {{0.0f, {20, 0, 0}}, {1.0f, {22, 0, 0}}, {2.0f, {20, 0, 0}}});
  Keys(*c, B::LeftLowerArm, {{0.0f, {-30, 0, 0}}});
  Keys(*c, B::RightLowerArm, {{0.0f, {-30, 0, 0}}});
  // This height belongs to the leg angles above: bend the knees more without lowering it and the
  // feet leave the ground.
  HipHeights(*c, {{0.0f, 0.62f}});
  return c;
}

Clip CrouchWalk() {
  auto c = kx::GaitCycle("CrouchWalk", {1.2f, 15.0f, 20.0f, 8.0f, 0.015f, 20.0f, 0.3f, false, kHip},
                         {0.0f, kCrouchWalkSpeed});
  return c;
}

Clip Jump() {
  auto c = std::make_shared<kx::AnimationClip>("Jump", 1.0f, false);
  // Dips to 0.80, rises to 1.00 at take-off and dips again on landing. The player's jump events
  // sit at 0.3 and 0.85, so these keys and the events must move together.
  HipHeights(*c, {{0.0f, kHip},
                  {0.15f, kHip - 0.15f},
                  {0.3f, kHip + 0.05f},
                  {0.6f, kHip},
                  {0.85f, kHip - 0.15f},
                  {1.0f, kHip}});
  // The same bend serves the crouch before take-off and the landing, -35 at the thigh with 60 at
  // the knee; the deeper one at 0.55 tucks the legs in the air.
  for (kx::HumanBone thigh : {B::LeftUpperLeg, B::RightUpperLeg}) {
    Keys(*c, thigh,
         {{0.0f, {0, 0, 0}},
          {0.15f, {-35, 0, 0}},
          {0.3f, {0, 0, 0}},
          {0.55f, {-50, 0, 0}},
          {0.85f, {-35, 0, 0}},
          {1.0f, {0, 0, 0}}});
  }
  for (kx::HumanBone shin : {B::LeftLowerLeg, B::RightLowerLeg}) {
    Keys(*c, shin,
         {{0.0f, {0, 0, 0}},
          {0.15f, {60, 0, 0}},
          {0.3f, {5, 0, 0}},
          {0.55f, {80, 0, 0}},
          {0.85f, {60, 0, 0}},
          {1.0f, {0, 0, 0}}});
  }
  Keys(*c, B::LeftUpperArm,
       {{0.0f, {0, 0, -5}}, {0.3f, {-120, 0, -20}}, {0.85f, {-30, 0, -20}}, {1.0f, {0, 0, -5}}});
  Keys(*c, B::RightUpperArm,
       {{0.0f, {0, 0, 5}}, {0.3f, {-120, 0, 20}}, {0.85f, {-30, 0, 20}}, {1.0f, {0, 0, 5}}});
  Keys(*c, B::Spine,
       {{0.0f, {0, 0, 0}}, {0.15f, {20, 0, 0}}, {0.3f, {-5, 0, 0}}, {0.85f, {20, 0, 0}}, {1.0f, {0, 0, 0}}});
  return c;
}

Clip Death() {
  auto c = std::make_shared<kx::AnimationClip>("Death", 1.6f, false);
  // The hips sink and also slide half a metre back, so that the body ends up behind where it
  // stood.
  c->AddPositionKey(B::Hips, 0.0f, {0.0f, kHip, 0.0f});
  c->AddPositionKey(B::Hips, 0.4f, {0.0f, 0.62f, -0.1f});
  c->AddPositionKey(B::Hips, 1.0f, {0.0f, 0.15f, -0.5f});
  // Pitches onto the back by 1.0 s, lifts 4 degrees and settles again: a small bounce after the
  // hips have stopped moving.
  Keys(*c, B::Hips,
       {{0.0f, {0, 0, 0}},
        {0.4f, {-20, 0, 0}},
        {1.0f, {-90, 0, 0}},
        {1.3f, {-86, 0, 0}},
        {1.6f, {-90, 0, 0}}});
  // Left and right legs get different angles so that the fall does not look mirrored.
  Keys(*c, B::LeftUpperLeg, {{0.0f, {0, 0, 0}}, {0.4f, {-50, 0, 0}}, {1.0f, {-10, 0, -10}}});
  Keys(*c, B::RightUpperLeg, {{0.0f, {0, 0, 0}}, {0.4f, {-40, 0, 0}}, {1.0f, {-20, 0, 12}}});
  Keys(*c, B::LeftLowerLeg, {{0.0f, {0, 0, 0}}, {0.4f, {80, 0, 0}}, {1.0f, {15, 0, 0}}});
  Keys(*c, B::RightLowerLeg, {{0.0f, {0, 0, 0}}, {0.4f, {70, 0, 0}}, {1.0f, {30, 0, 0}}});
  Keys(*c, B::LeftUpperArm, {{0.0f, {0, 0, -5}}, {0.5f, {-60, 0, -40}}, {1.0f, {-10, 0, -70}}});
  Keys(*c, B::RightUpperArm, {{0.0f, {0, 0, 5}}, {0.5f, {-60, 0, 40}}, {1.0f, {-10, 0, 70}}});
  Keys(*c, B::Head, {{0.0f, {0, 0, 0}}, {0.6f, {30, 0, 0}}, {1.0f, {0, 30, 0}}});
  return c;
}

Clip Sitting() {
  auto c = std::make_shared<kx::AnimationClip>("Sitting", 3.0f, true);
  HipHeights(*c, {{0.0f, 0.53f}});
  // Thigh -90 and shin 90 cancel out, so the shins hang upright and the feet need no keys.
  Keys(*c, B::LeftUpperLeg, {{0.0f, {-90, 0, -4}}});
  Keys(*c, B::RightUpperLeg, {{0.0f, {-90, 0, 4}}});
  Keys(*c, B::LeftLowerLeg, {{0.0f, {90, 0, 0}}});
  Keys(*c, B::RightLowerLeg, {{0.0f, {90, 0, 0}}});
  Keys(*c, B::LeftUpperArm, {{0.0f, {-40, 0, -5}}});
  Keys(*c, B::RightUpperArm, {{0.0f, {-40, 0, 5}}});
  Keys(*c, B::LeftLowerArm, {{0.0f, {-30, 0, 0}}});
  Keys(*c, B::RightLowerArm, {{0.0f, {-30, 0, 0}}});
  Keys(*c, B::Chest, {{0.0f, {0, 0, 0}}, {1.5f, {-2, 0, 0}}, {3.0f, {0, 0, 0}}});
  return c;
}

Clip Reload() {
  auto c = std::make_shared<kx::AnimationClip>("Reload", 2.0f, false);
  RifleArms(*c, 0.0f);
  // The left hand goes down to the magazine, swaps it, and comes back to the barrel.
  Keys(*c, B::LeftUpperArm, {{0.4f, {-15, 20, -5}}, {1.0f, {-20, 25, -5}}, {1.4f, {-55, 35, 0}}});
  // The left hand's wrist has no keys between the two RifleArms poses; only the upper arm and
  // forearm carry it to the magazine and back.
  Keys(*c, B::LeftLowerArm, {{0.4f, {-80, 0, 0}}, {1.0f, {-70, 0, 0}}, {1.4f, {-60, 0, 0}}});
  // The trigger hand lowers the rifle a little and tips its muzzle up to bring the magazine
  // to the other hand; the chest keeps the aiming pose's turn.
  Keys(*c, B::RightUpperArm, {{0.5f, {4, -52, 39}}, {1.5f, {4, -52, 39}}});
  // The forearm keeps the aiming pose's -113, and equal keys at 0.5 and 1.5 hold the rifle still
  // during the swap.
  Keys(*c, B::RightLowerArm, {{0.5f, {-113, 0, 0}}, {1.5f, {-113, 0, 0}}});
  Keys(*c, B::RightHand, {{0.5f, {17, 44, 42}}, {1.5f, {17, 44, 42}}});
  Keys(*c, B::Spine, {{0.0f, {0, 10, 0}}, {0.5f, {8, 12, 0}}, {1.5f, {8, 12, 0}}, {2.0f, {0, 10, 0}}});
  Keys(*c, B::Chest, {{0.0f, {0, 15, 0}}});
  Keys(*c, B::Head, {{0.0f, {0, -25, 0}}});
  // Closes the clip, at its full length, in the pose it began with, which is also AimPose's; the
  // player's controller goes from here to the aim.
  RifleArms(*c, 2.0f);
  return c;
}

Clip GrenadeThrow() {
  auto c = std::make_shared<kx::AnimationClip>("GrenadeThrow", 1.2f, false);
  // Winds up to 0.4, then swings forward until 0.7, where the player's controller puts the event
  // that lets the grenade fly. Move the two together.
  Keys(*c, B::RightUpperArm,
       {{0.0f, {-20, 0, 10}}, {0.4f, {-160, 0, 20}}, {0.7f, {-60, 0, 10}}, {1.2f, {0, 0, 5}}});
  Keys(*c, B::RightLowerArm,
       {{0.0f, {-20, 0, 0}}, {0.4f, {-90, 0, 0}}, {0.7f, {-10, 0, 0}}, {1.2f, {-10, 0, 0}}});
  Keys(*c, B::LeftUpperArm,
       {{0.0f, {0, 0, -5}}, {0.4f, {-80, 0, -10}}, {0.7f, {-20, 0, -20}}, {1.2f, {0, 0, -5}}});
  // The spine twists 45 degrees, from -25 to 20, in the same 0.3 s as the arm's swing.
  Keys(*c, B::Spine, {{0.0f, {0, 0, 0}}, {0.4f, {-10, -25, 0}}, {0.7f, {15, 20, 0}}, {1.2f, {0, 0, 0}}});
  return c;
}

Clip AimPose() {
  auto c = std::make_shared<kx::AnimationClip>("AimPose", 1.0f, true);
  RifleArms(*c, 0.0f);
  // The chest turns the rest of the way; the head looks back along the aim.
  Keys(*c, B::Spine, {{0.0f, {0, 10, 0}}});
  // Spine 10 plus chest 15 make the 25 degrees that RifleArms is keyed for; the head's -25 cancels
  // them.
  Keys(*c, B::Chest, {{0.0f, {0, 15, 0}}});
  Keys(*c, B::Head, {{0.0f, {0, -25, 0}}});
  return c;
}

Clip RifleCarry() {
  auto c = std::make_shared<kx::AnimationClip>("RifleCarry", 1.0f, true);
  // Unlike AimPose, this keys no spine, chest or head, so the clip itself adds no turn to the
  // body.
  Keys(*c, B::RightUpperArm, {{0.0f, {32, -42, 25}}});
  Keys(*c, B::RightLowerArm, {{0.0f, {-127, 0, 0}}});
  Keys(*c, B::RightHand, {{0.0f, {34, 62, 59}}});
  Keys(*c, B::LeftUpperArm, {{0.0f, {-28, 61, -21}}});
  Keys(*c, B::LeftLowerArm, {{0.0f, {-42, 0, 0}}});
  Keys(*c, B::LeftHand, {{0.0f, {7, -134, 0}}});
  return c;
}

}  // namespace content::clips
