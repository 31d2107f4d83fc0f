/*
 * Two ways of driving transforms are tested here. In the first, a component sets hand and head
 * targets from the animator's IK callback, and the resulting bone positions are compared with
 * those targets. In the second, a ClipPlayer plays clips on a plain object's child without any
 * controller. Tests change the targets between steps, and the next frame's IK pass picks them up.
 */
#include <gtest/gtest.h>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/ClipPlayer.h"
#include "tests/engine/animation/AnimationFixture.h"

namespace kx::test {
namespace {

using IkTest = AnimationTest;
using ClipPlayerTest = AnimationTest;

/// Pulls the right hand to a goal with a weight in the IK pass, and aims the head.
class HandReacher : public Component {
 public:
  // Targets and weights are handed over again in each pass, so changing a field is all a test has
  // to do. The counters record that the pass ran and for which layer.
  void OnIkPass(int layer) override {
    Animator& a = *GetComponent<Animator>();
    ++passes;
    lastLayer = layer;
    a.SetIKPosition(AvatarGoal::RightHand, goal);
    a.SetIKPositionWeight(AvatarGoal::RightHand, weight);
    if (look) {
      a.SetLookAtPosition(lookTarget);
      a.SetLookAtWeight(1.0f, 0.0f, 1.0f);
    }
  }
  Vec3 goal{0.0f};
  float weight = 1.0f;
  bool look = false;
  Vec3 lookTarget{0.0f};
  int passes = 0;
  int lastLayer = -1;
};

// The last layer argument turns the IK pass on; layers added without it get no callback, as the
// look-at test checks.
std::shared_ptr<AnimationController> IkController() {
  auto c = std::make_shared<AnimationController>();
  int base = c->AddLayer("Base", 1.0f, BoneMask::All(), true);
  c->AddState(base, "Idle", TestIdle());
  return c;
}

TEST_F(IkTest, HandReachesReachableGoalsAndHalfWeightGoesHalfway) {
  Animator& a = MakeCharacter(IkController(), Vec3(3, 0, 1));
  auto& reach = a.Object().AddComponent<HandReacher>();
  Transform& hand = *a.GetBoneTransform(HumanBone::RightHand);
  Transform& shoulder = *a.GetBoneTransform(HumanBone::RightUpperArm);
  Step();
  ASSERT_EQ(reach.passes, 1);
  EXPECT_EQ(reach.lastLayer, 0);

  // Goals around the shoulder, inside the reach of 0.54 m, including straight down.
  const Vec3 offsets[] = {{0.1f, -0.2f, 0.35f},  {0.0f, 0.0f, 0.45f}, {0.3f, 0.1f, 0.1f},
                          {-0.25f, -0.1f, 0.2f}, {0.0f, -0.5f, 0.0f}, {0.0f, 0.4f, 0.2f}};
  for (const Vec3& off : offsets) {
    reach.weight = 1.0f;
    // Goals are in world space, so the offset is added to the shoulder's current position. The
    // longest offset is 0.5 m straight down, still within reach.
    reach.goal = shoulder.Position() + off;
    Step();
    EXPECT_LT(glm::length(hand.Position() - reach.goal), 0.003f) << off.x << "," << off.y << "," << off.z;
    // The segments keep their lengths.
    EXPECT_NEAR(glm::length(a.GetBoneTransform(HumanBone::RightLowerArm)->Position() - shoulder.Position()),
                0.28f, 1e-3f);
  }

  reach.weight = 0.0f;
  Step();
  // With zero weight the hand shows the pure animation. The idle pose is still, so this position
  // stays valid as the starting point for the half-weight check, which expects the mean of it and
  // the goal.
  const Vec3 animated = hand.Position();
  reach.goal = shoulder.Position() + Vec3(0.0f, 0.0f, 0.45f);
  reach.weight = 0.5f;
  Step();
  EXPECT_LT(glm::length(hand.Position() - (animated + reach.goal) * 0.5f), 0.003f);

  // Out of reach: the arm points at the goal, fully stretched.
  reach.weight = 1.0f;
  reach.goal = shoulder.Position() + Vec3(0.0f, 0.0f, 2.0f);
  Step();
  const Vec3 dir = glm::normalize(hand.Position() - shoulder.Position());
  EXPECT_GT(glm::dot(dir, kVecForward), 0.999f);
}

TEST_F(IkTest, LookAtTurnsTheHeadAndIsSkippedWithoutAnIkLayer) {
  Animator& a = MakeCharacter(IkController());
  auto& reach = a.Object().AddComponent<HandReacher>();
  reach.weight = 0.0f;
  reach.look = true;
  Step();
  Transform& head = *a.GetBoneTransform(HumanBone::Head);
  // Measured from the head itself, so that equal x and z offsets give exactly 45 degrees.
  reach.lookTarget = head.Position() + Vec3(1.0f, 0.0f, 1.0f);  // 45 degrees to the right
  Step();
  EXPECT_LT(Angle(head.Forward(), glm::normalize(reach.lookTarget - head.Position())), 1.0f);

  auto plain = std::make_shared<AnimationController>();
  plain->AddState(plain->AddLayer("Base"), "Idle", TestIdle());
  Animator& b = MakeCharacter(plain, Vec3(4, 0, 0), "NoIk");
  auto& none = b.Object().AddComponent<HandReacher>();
  Step(3);
  EXPECT_EQ(none.passes, 0);
}

TEST_F(ClipPlayerTest, PlaysLoopsAndOneShotsOnChildTransforms) {
  SceneObject& heli = TestScene().CreateObject("Heli");
  SceneObject& rotor = TestScene().CreateObject("Rotor", &heli.GetTransform());
  auto spin = std::make_shared<AnimationClip>("Spin", 0.4f, true);
  // Keys a third of a turn apart, so that each span turns the short way.
  for (int i = 0; i <= 3; ++i) {
    // Keys fall at 0, 0.133, 0.267 and 0.4 s with 0, 120, 240 and 360 degrees. A single span from
    // 0 to 360 would join two equal rotations and not turn at all.
    spin->AddEulerKey("Rotor", 0.4f * static_cast<float>(i) / 3.0f, {0, 120.0f * static_cast<float>(i), 0});
  }
  auto slide = std::make_shared<AnimationClip>("Open", 0.5f, false);
  slide->AddPositionKey("Rotor", 0.0f, {0, 0, 0});
  slide->AddPositionKey("Rotor", 0.5f, {2, 0, 0});
  slide->AddEvent(0.5f, "Land");
  auto& player = heli.AddComponent<ClipPlayer>();
  // The clip added first is the default, so Spin has to come before Open.
  player.AddClip(spin);
  player.AddClip(slide);
  auto& rec = heli.AddComponent<EventRecorder>();
  // The default clip starts by itself.
  Step(6);  // 0.1 s: a quarter turn
  EXPECT_TRUE(player.IsPlaying("Spin"));
  EXPECT_NEAR(Angle(rotor.GetTransform().LocalRotation(), AngleAxis(90.0f, kVecUp)), 0.0f, 0.5f);
  // Brings the total to 0.5 s, past the 0.4 s length, so still playing means that the clip has
  // looped.
  Step(24);
  EXPECT_TRUE(player.IsPlaying());

  ASSERT_TRUE(player.Play("Open"));
  Step(15);
  // 15 frames are 0.25 s, half of the slide, so x is halfway to 2.
  EXPECT_NEAR(rotor.GetTransform().LocalPosition().x, 1.0f, 1e-3f);
  EXPECT_TRUE(player.IsPlaying());
  Step(20);
  EXPECT_FALSE(player.IsPlaying());
  // After 35 frames (0.583 s) the one-shot clip has stopped, and the child keeps the last key's
  // position instead of going back.
  EXPECT_NEAR(rotor.GetTransform().LocalPosition().x, 2.0f, 1e-5f);
  EXPECT_EQ(rec.Count("Land"), 1);
  Step(10);
  EXPECT_EQ(rec.Count("Land"), 1);
  // An unknown clip name is reported through the return value.
  EXPECT_FALSE(player.Play("Missing"));
}

}  // namespace
}  // namespace kx::test
