/*
 * Small controllers are built in code, given to a character, and stepped frame by frame to check
 * which state is active and what pose results. Parameters set between steps take effect in the
 * next frame, where transitions read them. Clips mostly hold one bone at a fixed angle, so a blend
 * weight can be read back as degrees through BoneAngle. Layer masks, fades, pausing and late
 * overrides are all checked this way; the blend weight function is tested directly, without a
 * character.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/animation/AnimationFixture.h"

namespace kx::test {
namespace {

using StateMachineTest = AnimationTest;

// A goes to B on the Fire trigger over the given fade, and B returns to A at once when its 1 s
// clip has played through. The spine is at 0 degrees in A and 90 in B, so the angle during a fade
// shows B's share.
std::shared_ptr<AnimationController> TwoStates(float fade) {
  auto c = std::make_shared<AnimationController>();
  c->AddFloat("Speed");
  c->AddBool("Crouch");
  c->AddTrigger("Fire");
  int base = c->AddLayer("Base");
  int a = c->AddState(base, "A", HoldClip("A", HumanBone::Spine, {0, 0, 0}));
  int b = c->AddState(base, "B", HoldClip("B", HumanBone::Spine, {90, 0, 0}));
  c->AddTransition(base, a, b).When("Fire", ConditionMode::Trigger).Duration(fade);
  c->AddTransition(base, b, a).ExitTime(1.0f).Duration(0.0f);
  return c;
}

TEST_F(StateMachineTest, ParametersByNameAndIdShareStorageAndUnknownNamesAreReported) {
  Animator& a = MakeCharacter(TwoStates(0.0f));
  a.SetFloat("Speed", 2.5f);
  EXPECT_FLOAT_EQ(a.GetFloat(Animator::StringToHash("Speed")), 2.5f);
  a.SetBool(Animator::StringToHash("Crouch"), true);
  EXPECT_TRUE(a.GetBool("Crouch"));
  a.SetBool("Crouch", false);
  EXPECT_FALSE(a.GetBool(Animator::StringToHash("Crouch")));

  // Clearing first makes the count below cover just the two bad calls: an unknown name, and a name
  // of another type.
  Log::Clear();
  a.SetFloat("Missing", 1.0f);
  a.SetFloat("Crouch", 1.0f);  // a bool is not a float
  EXPECT_EQ(Log::Errors().size(), 2u);
  // The mismatched write must also leave the bool's stored value alone.
  EXPECT_FALSE(a.GetBool("Crouch"));
}

TEST_F(StateMachineTest, TriggerFiresItsTransitionOnceAndIsConsumed) {
  Animator& a = MakeCharacter(TwoStates(0.0f));
  const uint32_t fire = Animator::StringToHash("Fire");
  Step();
  EXPECT_TRUE(a.IsInState(0, "A"));
  a.SetTrigger(fire);
  Step();
  EXPECT_TRUE(a.IsInState(0, "B"));
  // Taking the transition uses up the trigger, unlike a bool, which stays set until it is changed.
  EXPECT_FALSE(a.GetTrigger(fire));
  // B plays out and returns to A; the spent trigger must not send it back to B.
  Step(70);
  // B's clip lasts 60 frames, so 70 are enough to reach its exit time and be back in A; the 10
  // after that would expose a leftover trigger.
  EXPECT_TRUE(a.IsInState(0, "A"));
  Step(10);
  EXPECT_TRUE(a.IsInState(0, "A"));

  // A reset trigger never fires.
  a.SetTrigger(fire);
  // Set and reset happen with no frame between them, so no transition gets to see the trigger.
  a.ResetTrigger(fire);
  Step(5);
  EXPECT_TRUE(a.IsInState(0, "A"));
}

TEST_F(StateMachineTest, ConditionModesGateTransitions) {
  // One row is a condition, the parameter values fed to it, and whether the transition should be
  // taken. Rows with speed equal to a 0.5 threshold show that Greater and Less are strict.
  struct Case {
    ConditionMode mode;
    float threshold;
    float speed;
    bool crouch;
    bool fires;
  };
  const Case cases[] = {
      {ConditionMode::Greater, 0.5f, 0.6f, false, true}, {ConditionMode::Greater, 0.5f, 0.5f, false, false},
      {ConditionMode::Less, 0.5f, 0.4f, false, true},    {ConditionMode::Less, 0.5f, 0.5f, false, false},
      {ConditionMode::Equals, 2.0f, 2.0f, false, true},  {ConditionMode::Equals, 2.0f, 2.1f, false, false},
      {ConditionMode::True, 0.0f, 0.0f, true, true},     {ConditionMode::True, 0.0f, 0.0f, false, false},
      {ConditionMode::False, 0.0f, 0.0f, false, true},   {ConditionMode::False, 0.0f, 0.0f, true, false},
  };
  int n = 0;
  for (const Case& k : cases) {
    auto c = std::make_shared<AnimationController>();
    c->AddFloat("Speed");
    c->AddBool("Crouch");
    int base = c->AddLayer("Base");
    // States without a clip suffice here, because only the active state is checked and no pose is
    // needed.
    int from = c->AddState(base, "From", nullptr);
    int to = c->AddState(base, "To", nullptr);
    // True and False test the bool parameter and the other modes the float, so the parameter name
    // must follow the mode.
    const bool onBool = k.mode == ConditionMode::True || k.mode == ConditionMode::False;
    c->AddTransition(base, from, to).When(onBool ? "Crouch" : "Speed", k.mode, k.threshold).Duration(0.0f);
    // Characters of earlier cases stay in the scene and keep stepping, so each gets its own
    // controller and place. The increment here makes the case number in the failure message start
    // at 1.
    Animator& a = MakeCharacter(c, Vec3(static_cast<float>(n++) * 2.0f, 0, 0));
    a.SetFloat("Speed", k.speed);
    a.SetBool("Crouch", k.crouch);
    // A single frame is enough, since a zero duration completes the change in the frame that takes
    // it.
    Step();
    EXPECT_EQ(a.IsInState(0, "To"), k.fires) << "case " << n;
  }
}

TEST_F(StateMachineTest, ExitTimeWaitsForTheMarkEvenWhenConditionsHoldEarlier) {
  auto c = std::make_shared<AnimationController>();
  c->AddBool("Go");
  int base = c->AddLayer("Base");
  int loop = c->AddState(base, "Loop", HoldClip("L", HumanBone::Spine, {0, 0, 0}, 1.0f, true));
  int next = c->AddState(base, "Next", nullptr);
  // Both requirements must hold together: Go is true from the start, yet the change waits for 0.75
  // of the 1 s clip. Frame 40 is at 0.667 s and frame 46 at 0.767 s.
  c->AddTransition(base, loop, next).When("Go", ConditionMode::True).ExitTime(0.75f).Duration(0.0f);
  Animator& a = MakeCharacter(c);
  a.SetBool("Go", true);
  Step(40);  // 0.67 s
  EXPECT_TRUE(a.IsInState(0, "Loop"));
  Step(6);  // past 0.75 s
  EXPECT_TRUE(a.IsInState(0, "Next"));
}

TEST_F(StateMachineTest, AnyStateTransitionInterruptsAndSkipsItsOwnTarget) {
  auto c = std::make_shared<AnimationController>();
  c->AddTrigger("Die");
  c->AddTrigger("Go");
  int base = c->AddLayer("Base");
  int a0 = c->AddState(base, "A", HoldClip("A", HumanBone::Spine, {0, 0, 0}));
  int b0 = c->AddState(base, "B", HoldClip("B", HumanBone::Spine, {40, 0, 0}));
  int dead = c->AddState(base, "Dead", HoldClip("D", HumanBone::Spine, {80, 0, 0}, 1.0f, false));
  // The long fade keeps the character between A and B after 10 frames, so Die arrives in the
  // middle of a transition.
  c->AddTransition(base, a0, b0).When("Go", ConditionMode::Trigger).Duration(1.0f);
  c->AddAnyStateTransition(base, dead).When("Die", ConditionMode::Trigger).Duration(0.0f);
  Animator& a = MakeCharacter(c);
  a.SetTrigger("Go");
  Step(10);
  ASSERT_TRUE(a.IsInTransition(0));
  a.SetTrigger("Die");
  Step();
  EXPECT_TRUE(a.IsInState(0, "Dead"));
  // The zero-length change to Dead must drop the unfinished fade to B, not let it run on.
  EXPECT_FALSE(a.IsInTransition(0));
  const float deadTime = a.NormalizedTime(0);
  // Dying again while dead does not restart the state.
  a.SetTrigger("Die");
  Step(3);
  EXPECT_GT(a.NormalizedTime(0), deadTime);
}

TEST_F(StateMachineTest, CrossFadeWeightsGrowLinearlyAndBlendThePose) {
  Animator& a = MakeCharacter(TwoStates(0.4f));
  a.SetTrigger("Fire");
  Step();  // the fade starts at the end of this frame
  ASSERT_TRUE(a.IsInTransition(0));
  EXPECT_EQ(a.NextStateHash(0), Animator::StringToHash("B"));
  // 6 frames of 1/60 s into a 0.4 s fade: a quarter.
  Step(6);
  // 6/60 s over 0.4 s is 0.25, and a quarter of B's 90 degrees is 22.5. After 12 frames it is 0.5
  // and 45 degrees, and after 24 the fade is over.
  EXPECT_NEAR(a.TransitionWeight(0), 0.25f, 1e-3f);
  EXPECT_NEAR(BoneAngle(a, HumanBone::Spine), 22.5f, 0.1f);
  Step(6);
  EXPECT_NEAR(a.TransitionWeight(0), 0.5f, 1e-3f);
  EXPECT_NEAR(BoneAngle(a, HumanBone::Spine), 45.0f, 0.1f);
  Step(12);
  EXPECT_FALSE(a.IsInTransition(0));
  EXPECT_TRUE(a.IsInState(0, "B"));
  EXPECT_NEAR(BoneAngle(a, HumanBone::Spine), 90.0f, 0.1f);
}

TEST_F(StateMachineTest, UpperLayerOverridesOnlyMaskedBonesByItsWeight) {
  auto c = std::make_shared<AnimationController>();
  int base = c->AddLayer("Base");
  auto walk = std::make_shared<AnimationClip>("Legs", 1.0f, true);
  walk->AddEulerKey(HumanBone::LeftUpperLeg, 0.0f, {-30, 0, 0});
  walk->AddEulerKey(HumanBone::LeftUpperArm, 0.0f, {20, 0, 0});
  walk->AddEulerKey(HumanBone::Spine, 0.0f, {10, 0, 0});
  c->AddState(base, "Walk", walk);
  // The upper layer has full weight but is limited by its mask to the upper body, so its leg key
  // must have no effect.
  int upper = c->AddLayer("Upper", 1.0f, BoneMask::UpperBody());
  auto aim = std::make_shared<AnimationClip>("Aim", 1.0f, true);
  aim->AddEulerKey(HumanBone::LeftUpperArm, 0.0f, {-80, 0, 0});
  aim->AddEulerKey(HumanBone::LeftUpperLeg, 0.0f, {60, 0, 0});  // masked out
  c->AddState(upper, "Aim", aim);
  Animator& a = MakeCharacter(c);
  Step();
  // BoneAngle has no sign, so a rotation of -80 degrees reads as 80, and the leg's -30 as 30.
  EXPECT_NEAR(BoneAngle(a, HumanBone::LeftUpperArm), 80.0f, 0.1f);
  EXPECT_NEAR(BoneAngle(a, HumanBone::LeftUpperLeg), 30.0f, 0.1f);
  // A bone the upper clip leaves alone shows the base layer.
  EXPECT_NEAR(BoneAngle(a, HumanBone::Spine), 10.0f, 0.1f);

  a.SetLayerWeight(upper, 0.5f);
  Step();
  // 20 + 0.5 * (-80 - 20) = -30, which reads as 30.
  EXPECT_NEAR(BoneAngle(a, HumanBone::LeftUpperArm), 30.0f, 0.1f);  // halfway from +20 to -80
  a.SetLayerWeight(upper, 0.0f);
  Step();
  EXPECT_NEAR(BoneAngle(a, HumanBone::LeftUpperArm), 20.0f, 0.1f);
}

TEST(BlendWeightsTest, GradientBandIsExactAtPointsAndSumsToOne) {
  std::vector<BlendPoint> pts(5);
  // The order matters for the checks below: 0 is the centre, 1 up, 2 down, 3 left and 4 right.
  const Vec2 pos[] = {{0, 0}, {0, 1}, {0, -1}, {-1, 0}, {1, 0}};
  for (size_t i = 0; i < 5; ++i) {
    pts[i].position = pos[i];
  }
  float w[5];
  for (size_t i = 0; i < 5; ++i) {
    // One weight is written per point, so the output array must be as long as the point list. An
    // input lying on a point must give that point everything.
    AnimationController::BlendWeights(pts, pos[i], w);
    for (size_t j = 0; j < 5; ++j) {
      EXPECT_NEAR(w[j], i == j ? 1.0f : 0.0f, 1e-5f) << i << "," << j;
    }
  }
  AnimationController::BlendWeights(pts, {0.0f, 0.5f}, w);
  EXPECT_NEAR(w[0], 0.5f, 1e-5f);
  EXPECT_NEAR(w[1], 0.5f, 1e-5f);
  AnimationController::BlendWeights(pts, {0.3f, 0.4f}, w);
  float sum = 0.0f;
  for (float x : w) {
    EXPECT_GE(x, 0.0f);
    sum += x;
  }
  EXPECT_NEAR(sum, 1.0f, 1e-5f);
  // The input leans further up (0.4) than right (0.3), so the upper point must outweigh the right
  // one.
  EXPECT_GT(w[1], w[4]);
  // Since negative weights are ruled out above, a zero sum means that both the lower and the left
  // point get nothing.
  EXPECT_NEAR(w[2] + w[3], 0.0f, 1e-5f);
}

TEST_F(StateMachineTest, DisabledAnimatorAndZeroTimeScaleHoldThePose) {
  auto c = std::make_shared<AnimationController>();
  int base = c->AddLayer("Base");
  auto spin = std::make_shared<AnimationClip>("Spin", 1.0f, true);
  spin->AddEulerKey(HumanBone::Spine, 0.0f, {0, 0, 0});
  spin->AddEulerKey(HumanBone::Spine, 1.0f, {80, 0, 0});
  c->AddState(base, "Spin", spin);
  Animator& a = MakeCharacter(c);
  Step(10);
  const float t = a.NormalizedTime(0);
  const float angle = BoneAngle(a, HumanBone::Spine);
  // Makes sure the pose has left its start; otherwise holding it would prove nothing.
  EXPECT_GT(angle, 5.0f);
  Time::SetTimeScale(0.0f);
  Step(10);
  EXPECT_FLOAT_EQ(a.NormalizedTime(0), t);
  EXPECT_NEAR(BoneAngle(a, HumanBone::Spine), angle, 1e-3f);
  // Time runs again before the animator is disabled, so the second hold can come only from the
  // disabling.
  Time::SetTimeScale(1.0f);
  a.SetEnabled(false);
  Step(10);
  EXPECT_FLOAT_EQ(a.NormalizedTime(0), t);
  a.SetEnabled(true);
  Step(10);
  // Playback goes on from the held time: 10 more frames stay within the first 1 s loop, so the
  // value can only be larger.
  EXPECT_GT(a.NormalizedTime(0), t);
}

/// Bends the spine a little further than the animation, as an aiming pose does.
class SpineBender : public Component {
 public:
  // Multiplies onto whatever rotation the bone has now, so it adds up over frames unless the
  // animator writes the pose anew each time. An Animator must be on the same object.
  void OnLateUpdate() override {
    Transform& spine = *GetComponent<Animator>()->GetBoneTransform(HumanBone::Spine);
    spine.SetLocalRotation(spine.LocalRotation() * AngleAxis(10.0f, kVecRight));
  }
};

TEST_F(StateMachineTest, LateUpdateOverridesStartFromTheFreshPoseEveryFrameEvenWhenPaused) {
  auto c = std::make_shared<AnimationController>();
  c->AddState(c->AddLayer("Base"), "Hold", HoldClip("H", HumanBone::Spine, {20, 0, 0}));
  Animator& a = MakeCharacter(c);
  a.Object().AddComponent<SpineBender>();
  Step(5);
  EXPECT_NEAR(BoneAngle(a, HumanBone::Spine), 30.0f, 0.1f);
  Time::SetTimeScale(0.0f);
  Step(5);
  // 20 from the clip plus 10 from the bender. Were the pose not rewritten while paused, five
  // frames would add another 50 degrees.
  EXPECT_NEAR(BoneAngle(a, HumanBone::Spine), 30.0f, 0.1f);
  Time::SetTimeScale(1.0f);
}

}  // namespace
}  // namespace kx::test
