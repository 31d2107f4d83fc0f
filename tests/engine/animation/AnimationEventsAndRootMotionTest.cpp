/*
 * Characters are run through whole frames with Step, and the tests compare what came out with the
 * arithmetic of the clip. Event tests attach an EventRecorder beside the animator, so a mark on
 * the clip's timeline becomes an entry naming the operation and the frame. Root motion tests read
 * the object's position afterwards, either moved directly or carried by a CharacterCapsule.
 * SingleState supplies most of the controllers, while the blend test builds its own.
 */
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterCapsule.h"
#include "tests/engine/animation/AnimationFixture.h"

namespace kx::test {
namespace {

using EventsTest = AnimationTest;
using RootMotionTest = AnimationTest;

// With no transitions or parameters, nothing can cut the clip short, so elapsed time alone decides
// where it stands.
std::shared_ptr<AnimationController> SingleState(std::shared_ptr<AnimationClip> clip) {
  auto c = std::make_shared<AnimationController>();
  int base = c->AddLayer("Base");
  c->AddState(base, "Only", std::move(clip));
  return c;
}

TEST_F(EventsTest, EventFiresOncePerLoopAtItsTime) {
  auto clip = HoldClip("Cycle", HumanBone::Spine, {0, 0, 0}, 1.0f, true);
  // The mark sits between 30/60 = 0.5 s and 31/60 = 0.517 s, away from a frame boundary where
  // rounding could move it into a neighbouring frame.
  clip->AddEvent(0.505f, "Step");
  Animator& a = MakeCharacter(SingleState(clip));
  auto& rec = a.Object().AddComponent<EventRecorder>();
  // Frame n covers (n-1)/60 .. n/60 s; the mark lies inside frame 31.
  Step(30);
  EXPECT_EQ(rec.Count("Step"), 0);
  Step();
  ASSERT_EQ(rec.Count("Step"), 1);
  // Read right after the firing frame, this anchors the next check: a 1 s loop is 60 frames, so
  // the second call must carry exactly this count plus 60.
  const int64_t first = Time::FrameCount();
  Step(60);
  ASSERT_EQ(rec.Count("Step"), 2);
  EXPECT_EQ(rec.calls[1], "Step@" + std::to_string(first + 60));
  Step(120);
  EXPECT_EQ(rec.Count("Step"), 4);
}

TEST_F(EventsTest, FrameJumpingPastEventsFiresEachOnce) {
  auto clip = HoldClip("Cycle", HumanBone::Spine, {0, 0, 0}, 1.0f, true);
  clip->AddEvent(0.2f, "Step");
  clip->AddEvent(0.3f, "Land");
  Animator& a = MakeCharacter(SingleState(clip));
  auto& rec = a.Object().AddComponent<EventRecorder>();
  Step(1, 0.1f);
  EXPECT_EQ(rec.calls.size(), 0u);
  Step(1, 0.5f);  // 0.1 .. 0.6 s covers both marks
  EXPECT_EQ(rec.Count("Step"), 1);
  EXPECT_EQ(rec.Count("Land"), 1);
  // 0.6 .. 2.65 s (split by the engine into frames or not) passes each mark twice more.
  Step(1, 2.05f);
  // The span holds 1.2 and 2.2 s for Step, 1.3 and 2.3 s for Land, giving 1 + 2 = 3 calls each.
  EXPECT_EQ(rec.Count("Step"), 3);
  EXPECT_EQ(rec.Count("Land"), 3);
}

TEST_F(EventsTest, OneShotStateFiresItsEndEventOnceAndNothingWhilePaused) {
  auto clip = HoldClip("Once", HumanBone::Spine, {0, 0, 0}, 0.5f, false);
  // The mark equals the clip's length, so the end point must count as passed. The later 120 frames
  // run 1.5 s beyond it and must not fire it again.
  clip->AddEvent(0.5f, "Land");
  Animator& a = MakeCharacter(SingleState(clip));
  auto& rec = a.Object().AddComponent<EventRecorder>();
  Time::SetTimeScale(0.0f);
  Step(60);
  EXPECT_EQ(rec.calls.size(), 0u);
  Time::SetTimeScale(1.0f);
  Step(120);
  EXPECT_EQ(rec.Count("Land"), 1);
}

TEST_F(RootMotionTest, DistanceIsClipSpeedTimesTime) {
  // Pairs a clip with its expected velocity in the character's own space. A gait takes (x, z), so
  // {0, 4} there is {0, 0, 4} here.
  struct Case {
    std::shared_ptr<AnimationClip> clip;
    Vec3 velocity;
  };
  GaitShape sideways;
  sideways.sideways = true;
  GaitShape crouched;
  crouched.hipDrop = 0.3f;
  const Case cases[] = {
      {TestGait("Walk"), {0, 0, kTestWalkSpeed}},
      {TestGait("Run", GaitShape{}, {0.0f, 4.0f}), {0, 0, 4.0f}},
      {TestGait("StrafeLeft", sideways, {-1.5f, 0.0f}), {-1.5f, 0, 0}},
      {TestGait("StrafeRight", sideways, {1.5f, 0.0f}), {1.5f, 0, 0}},
      {TestGait("WalkBack", GaitShape{}, {0.0f, -1.2f}), {0, 0, -1.2f}},
      {TestGait("CrouchWalk", crouched, {0.0f, 1.0f}), {0, 0, 1.0f}},
  };
  std::vector<Animator*> animators;
  for (size_t i = 0; i < std::size(cases); ++i) {
    Animator& a = MakeCharacter(SingleState(cases[i].clip), Vec3(10.0f * static_cast<float>(i), 0, 0));
    // Turned 90 degrees: the clip's forward becomes world +x.
    a.GetTransform().SetRotation(AngleAxis(90.0f, kVecUp));
    animators.push_back(&a);
  }
  Step(150);  // 2.5 s, several loops of every clip
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Vec3 start(10.0f * static_cast<float>(i), 0, 0);
    // Walk covers 1.5 * 2.5 = 3.75 m along world +x after the turn; StrafeLeft's -x becomes +z, so
    // it ends 3.75 m along +z.
    const Vec3 expected = start + AngleAxis(90.0f, kVecUp) * cases[i].velocity * 2.5f;
    const Vec3 got = animators[i]->GetTransform().Position();
    EXPECT_NEAR(got.x, expected.x, 1e-3f) << cases[i].clip->Name();
    EXPECT_NEAR(got.y, expected.y, 1e-3f) << cases[i].clip->Name();
    EXPECT_NEAR(got.z, expected.z, 1e-3f) << cases[i].clip->Name();
  }
}

TEST_F(RootMotionTest, TurningClipCurvesThePathAndSwitchOffKeepsThePlace) {
  auto turn = std::make_shared<AnimationClip>("Turn", 1.0f, true);
  // Moves 2 m/s forward while turning 90 degrees per second, so 4 s make 360 degrees and bring
  // both place and heading back to the start.
  turn->SetRootMotionVelocity({0.0f, 2.0f}, 90.0f);
  Animator& a = MakeCharacter(SingleState(turn));
  Animator& still = MakeCharacter(SingleState(TestGait()), Vec3(5, 0, 0));
  still.SetApplyRootMotion(false);
  Step(240);  // 4 s: a full circle of radius 2 / (pi / 2)
  EXPECT_NEAR(glm::length(a.GetTransform().Position()), 0.0f, 0.05f);
  EXPECT_NEAR(Angle(a.GetTransform().Rotation(), kQuatIdentity), 0.0f, 0.5f);
  // Compared exactly, since with root motion off the transform must not be written even by a
  // rounding error.
  EXPECT_EQ(still.GetTransform().Position(), Vec3(5, 0, 0));
  // The motion is still reported for callers that move the object themselves.
  EXPECT_NEAR(glm::length(still.DeltaPosition()), kTestWalkSpeed / 60.0f, 1e-4f);
}

TEST_F(RootMotionTest, BlendMixesTheClipsMotion) {
  GaitShape sideways;
  sideways.sideways = true;
  auto c = std::make_shared<AnimationController>();
  c->AddFloat("Forward");
  c->AddFloat("Strafe");
  int base = c->AddLayer("Base");
  // Strafe is the horizontal blend axis and Forward the vertical one, so the input (0, 0.5) lies
  // midway between idle and walk.
  c->AddBlendState(base, "Move", "Strafe", "Forward",
                   {{TestIdle(), {0, 0}},
                    {TestGait(), {0, 1}},
                    {TestGait("StrafeRight", sideways, {1.5f, 0.0f}), {1, 0}},
                    {TestGait("StrafeLeft", sideways, {-1.5f, 0.0f}), {-1, 0}},
                    {TestGait("WalkBack", GaitShape{}, {0.0f, -1.2f}), {0, -1}}});
  Animator& a = MakeCharacter(c);
  a.SetFloat("Forward", 0.5f);
  Step(60);
  // Blended clips share one normalised time: the cycle lasts the weighted mean of idle's
  // 2 s and walk's 1 s, and half of walk's stride is covered per cycle.
  const float cycle = 0.5f * 2.0f + 0.5f * 1.0f;
  // The result is 0.5 * 1.5 / 1.5 = 0.5 m in one second, not the 0.75 m that averaging the two
  // speeds would give.
  EXPECT_NEAR(a.GetTransform().Position().z, 0.5f * kTestWalkSpeed * 1.0f / cycle, 1e-3f);
  EXPECT_NEAR(a.GetTransform().Position().x, 0.0f, 1e-4f);
}

TEST_F(RootMotionTest, CharacterCapsuleCarriesTheMotionAndStopsAtAWall) {
  SceneObject& ground = TestScene().CreateObject("Ground");
  ground.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
  // Centred at y = -0.5 and 1 m thick, the ground has its top at y = 0, where the character
  // stands.
  ground.AddComponent<BoxCollider>().SetSize({40.0f, 1.0f, 40.0f});
  SceneObject& wall = TestScene().CreateObject("Wall");
  wall.GetTransform().SetPosition({0.0f, 1.5f, 3.0f});
  wall.AddComponent<BoxCollider>().SetSize({10.0f, 3.0f, 1.0f});  // front face at z = 2.5

  Animator& a = MakeCharacter(SingleState(TestGait()));
  auto& capsule = a.Object().AddComponent<CharacterCapsule>();
  capsule.SetRadius(0.3f);
  capsule.SetHeight(1.8f);
  // The capsule's bottom is at 0.92 - 1.8 / 2 = 0.02 m, just clear of the ground.
  capsule.SetCenter({0.0f, 0.92f, 0.0f});
  Step(60);
  EXPECT_NEAR(a.GetTransform().Position().z, kTestWalkSpeed, 0.05f);
  EXPECT_NEAR(glm::length(capsule.Velocity()), kTestWalkSpeed, 0.05f);
  Step(120);  // would reach z = 4.5 unhindered
  const float z = a.GetTransform().Position().z;
  // The capsule's centre must stop one radius before the wall, at 2.5 - 0.3 = 2.2. The bounds
  // allow 1 cm of overlap and a gap of up to 15 cm.
  EXPECT_LT(z, 2.5f - 0.3f + 0.01f);
  EXPECT_GT(z, 2.5f - 0.3f - 0.15f);
}

}  // namespace
}  // namespace kx::test
