/*
 * Turns a handful of gait numbers into a looping keyframed clip. The limbs are keyed around base
 * angles, with left and right half a period apart, and the first and last keys of each moving bone
 * match so the loop closes without a jump. The hips are keyed only in height; travel comes solely
 * from the root-motion velocity.
 */
#include "engine/animation/HumanoidGait.h"

#include <initializer_list>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/HumanoidRig.h"

namespace kx {

namespace {

using B = HumanBone;

struct Key {
  float time;
  Vec3 euler;
};

void Keys(AnimationClip& c, HumanBone bone, std::initializer_list<Key> keys) {
  for (const Key& k : keys) {
    c.AddEulerKey(bone, k.time, k.euler);
  }
}

}  // namespace

std::shared_ptr<AnimationClip> GaitCycle(const char* name, const GaitShape& g, const Vec2& velocity) {
  auto c = std::make_shared<AnimationClip>(name, g.period, true);
  const float p = g.period;
  const float s = g.legSwing;
  // Swing turns about z for strafing and about x otherwise; a negative x angle brings the leg
  // forward.
  auto leg = [&](float a) { return g.sideways ? Vec3(0.0f, 0.0f, a) : Vec3(a, 0.0f, 0.0f); };
  // Crouched gaits keep the thighs raised and the shins folded under them.
  const float thighBase = g.hipDrop > 0.1f ? -55.0f : 0.0f;
  const float shinBase = g.hipDrop > 0.1f ? 80.0f : 5.0f;
  Keys(*c, B::LeftUpperLeg,
       {{0.0f, leg(-s) + Vec3(thighBase, 0, 0)},
        {0.5f * p, leg(s) + Vec3(thighBase, 0, 0)},
        {p, leg(-s) + Vec3(thighBase, 0, 0)}});
  Keys(*c, B::RightUpperLeg,
       {{0.0f, leg(s) + Vec3(thighBase, 0, 0)},
        {0.5f * p, leg(-s) + Vec3(thighBase, 0, 0)},
        {p, leg(s) + Vec3(thighBase, 0, 0)}});
  // The knee bends most at three quarters, while this thigh swings from back to front: 5 + 35 = 40
  // degrees by default. The right knee does the same at one quarter.
  Keys(*c, B::LeftLowerLeg,
       {{0.0f, {shinBase, 0, 0}},
        {0.25f * p, {shinBase, 0, 0}},
        {0.75f * p, {shinBase + g.kneeLift, 0, 0}},
        {p, {shinBase, 0, 0}}});
  Keys(*c, B::RightLowerLeg,
       {{0.0f, {shinBase, 0, 0}},
        {0.25f * p, {shinBase + g.kneeLift, 0, 0}},
        {0.75f * p, {shinBase, 0, 0}},
        {p, {shinBase, 0, 0}}});
  // Cancels the base bend of thigh and shin to level the foot: -(0 + 5) = -5 upright, -(-55 + 80)
  // = -25 crouched. Swing and knee lift are not compensated.
  const float footBase = -(thighBase + shinBase);
  Keys(*c, B::LeftFoot, {{0.0f, {footBase, 0, 0}}});
  Keys(*c, B::RightFoot, {{0.0f, {footBase, 0, 0}}});
  // Each arm swings against the leg on its own side.
  Keys(*c, B::LeftUpperArm,
       {{0.0f, {g.armSwing, 0, -5}}, {0.5f * p, {-g.armSwing, 0, -5}}, {p, {g.armSwing, 0, -5}}});
  Keys(*c, B::RightUpperArm,
       {{0.0f, {-g.armSwing, 0, 5}}, {0.5f * p, {g.armSwing, 0, 5}}, {p, {-g.armSwing, 0, 5}}});
  Keys(*c, B::LeftLowerArm, {{0.0f, {-20, 0, 0}}});
  Keys(*c, B::RightLowerArm, {{0.0f, {-20, 0, 0}}});
  Keys(*c, B::Spine, {{0.0f, {g.lean, 0, 0}}});
  const float h = g.hipHeight - g.hipDrop;
  // Two rises per cycle, one for each step: lowest when the legs are spread, highest as they pass.
  // The defaults give 0.93 m and 0.97 m.
  for (const Vec2& k : {Vec2(0.0f, h - g.bob), Vec2(0.25f * p, h + g.bob), Vec2(0.5f * p, h - g.bob),
                        Vec2(0.75f * p, h + g.bob), Vec2(p, h - g.bob)}) {
    c->AddPositionKey(B::Hips, k.x, Vec3(0.0f, k.y, 0.0f));
  }
  c->SetRootMotionVelocity(velocity);
  return c;
}

}  // namespace kx
