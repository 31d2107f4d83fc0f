/*
 * Pins down the conventions of the math library with values that can be worked out by hand:
 * handedness, Euler order, angle wrapping, clamping and the screen's orientation. Angles are in
 * degrees throughout. The tests share nothing but a vector comparison with a tolerance.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/math/Math.h"

namespace {

using namespace kx;

void ExpectVec(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(EulerTest, AxesOfSingleAngles) {
  // Left-handed: a positive yaw turns forward toward +x, a positive pitch tilts it down.
  ExpectVec(Euler(0, 90, 0) * kVecForward, Vec3(1, 0, 0));
  // Pitch 30 gives y = -sin 30 = -0.5 and z = cos 30 = √3/2.
  ExpectVec(Euler(30, 0, 0) * kVecForward, Vec3(0, -0.5f, std::sqrt(3.0f) / 2));
  ExpectVec(Euler(0, 0, 90) * kVecRight, Vec3(0, 1, 0));
}

TEST(EulerTest, RollThenPitchThenYaw) {
  // Hand-computed: roll 90 turns right into up; pitch 90 then tips up onto -forward... here
  // up (0,1,0) under pitch 90 becomes (0,0,1); yaw 90 turns that to (1,0,0).
  ExpectVec(Euler(90, 90, 90) * kVecRight, Vec3(1, 0, 0));
  // forward under roll stays forward; pitch 45 → (0,-0.7071,0.7071); yaw 90 → (0.7071,-0.7071,0).
  ExpectVec(Euler(45, 90, 30) * kVecForward, Vec3(0.70711f, -0.70711f, 0));
}

TEST(EulerTest, ReadBackIsInZeroTo360) {
  struct Case {
    Vec3 in;
    Vec3 out;
  };
  // Negative angles come back with 360 added, and 370 loses a full turn. The pitch of 80 lies
  // close to the pole at 90, where yaw and roll become hard to tell apart.
  const Case cases[] = {
      {{10, 20, 30}, {10, 20, 30}}, {{-10, -20, -30}, {350, 340, 330}}, {{0, 370, 0}, {0, 10, 0}},
      {{80, 200, 5}, {80, 200, 5}}, {{0, -90, 0}, {0, 270, 0}},
  };
  for (const auto& c : cases) {
    ExpectVec(ToEuler(Euler(c.in)), c.out, 2e-3f);
  }
}

TEST(InterpolationTest, LerpsClampTheirFactor) {
  EXPECT_FLOAT_EQ(Lerp(2.0f, 4.0f, 0.25f), 2.5f);
  EXPECT_FLOAT_EQ(Lerp(2.0f, 4.0f, 7.0f), 4.0f);
  EXPECT_FLOAT_EQ(Lerp(2.0f, 4.0f, -1.0f), 2.0f);
  // The unclamped form extrapolates: 2 + (4 - 2) * 2 = 6.
  EXPECT_FLOAT_EQ(LerpUnclamped(2.0f, 4.0f, 2.0f), 6.0f);
  ExpectVec(Lerp(Vec3(0), Vec3(10, 0, 0), 1.5f), Vec3(10, 0, 0));
  Quat a = Euler(0, 0, 0), b = Euler(0, 90, 0);
  EXPECT_NEAR(Angle(Slerp(a, b, 3.0f), b), 0.0f, 1e-2f);
  EXPECT_NEAR(Angle(Slerp(a, b, 0.5f), Euler(0, 45, 0)), 0.0f, 1e-2f);
  EXPECT_NEAR(Angle(Nlerp(a, b, 10.0f), b), 0.0f, 1e-2f);
}

TEST(InterpolationTest, AnglesTakeTheShortWay) {
  EXPECT_FLOAT_EQ(DeltaAngle(350.0f, 10.0f), 20.0f);
  EXPECT_FLOAT_EQ(DeltaAngle(10.0f, 350.0f), -20.0f);
  // An exact half turn could go either way; the positive one is the rule.
  EXPECT_FLOAT_EQ(DeltaAngle(0.0f, 180.0f), 180.0f);
  // The result is not wrapped: 350 plus half of the 20 degree difference is 360, not 0.
  EXPECT_FLOAT_EQ(LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
  EXPECT_FLOAT_EQ(MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
  EXPECT_FLOAT_EQ(MoveTowards(1.0f, 2.0f, 5.0f), 2.0f);
  EXPECT_FLOAT_EQ(MoveTowards(1.0f, -2.0f, 0.5f), 0.5f);
  // The target is 5 away, so a step of 2.5 lands halfway.
  ExpectVec(MoveTowards(Vec3(0), Vec3(3, 4, 0), 2.5f), Vec3(1.5f, 2.0f, 0));
}

TEST(InterpolationTest, SmoothDampIsCriticallyDamped) {
  // The velocity is passed by reference and carries the motion from call to call, so it must start
  // at zero and be kept for the whole run.
  float v = 0.0f, x = 0.0f;
  float prev = x;
  bool monotonic = true;
  // 120 steps of 1/60 s are 2 s, ten times the smooth time of 0.2 s.
  for (int i = 0; i < 120; ++i) {
    x = SmoothDamp(x, 1.0f, v, 0.2f, 1.0f / 60.0f);
    monotonic = monotonic && x >= prev && x <= 1.0f;
    prev = x;
  }
  EXPECT_TRUE(monotonic) << "never overshoots";
  EXPECT_NEAR(x, 1.0f, 1e-3f);
  // After one smooth time it has covered most of the way (about 60% for omega = 2/T).
  float v2 = 0.0f, y = 0.0f;
  // Twelve steps make up 0.2 s. The critically damped curve then stands at 1 - 3e^-2, about 0.59,
  // which the bounds below enclose.
  for (int i = 0; i < 12; ++i) {
    y = SmoothDamp(y, 1.0f, v2, 0.2f, 1.0f / 60.0f);
  }
  EXPECT_GT(y, 0.5f);
  EXPECT_LT(y, 0.7f);
}

TEST(RotationTest, LookRotationAndScreenRays) {
  Quat q = LookRotation(Vec3(1, 0, 0));
  ExpectVec(q * kVecForward, Vec3(1, 0, 0));
  ExpectVec(q * kVecUp, Vec3(0, 1, 0));
  ExpectVec(ToEuler(q), Vec3(0, 90, 0), 1e-3f);
  // Straight up still gives a valid basis.
  ExpectVec(LookRotation(Vec3(0, 1, 0)) * kVecForward, Vec3(0, 1, 0));

  // The 90 degree field of view is the vertical one, and screen y grows upward: y = 50 is the
  // middle of the 100 pixel height and y = 100 the top edge.
  CameraView cam;
  cam.position = Vec3(0, 1, 0);
  cam.rotation = Euler(0, 90, 0);
  cam.fieldOfView = 90.0f;
  cam.screenWidth = 200;
  cam.screenHeight = 100;
  Ray centre = ScreenPointToRay(cam, Vec2(100, 50));
  ExpectVec(centre.direction, Vec3(1, 0, 0));
  // Top edge of a 90° view is 45° up.
  Ray top = ScreenPointToRay(cam, Vec2(100, 100));
  ExpectVec(top.direction, glm::normalize(Vec3(1, 1, 0)));
  // Projecting a point on the ray must return the pixel the ray came from, at whatever distance
  // the point lies.
  Vec3 back = WorldToScreenPoint(cam, cam.position + top.direction * 10.0f);
  EXPECT_NEAR(back.x, 100.0f, 1e-2f);
  EXPECT_NEAR(back.y, 100.0f, 1e-2f);
}

TEST(RotationTest, FromToAndSignedAngles) {
  ExpectVec(FromToRotation(Vec3(0, 0, 1), Vec3(1, 0, 0)) * Vec3(0, 0, 1), Vec3(1, 0, 0));
  // Opposite vectors have a zero cross product and so no unique axis; any half turn that lands on
  // the target will do.
  ExpectVec(FromToRotation(Vec3(0, 0, 1), Vec3(0, 0, -1)) * Vec3(0, 0, 1), Vec3(0, 0, -1));
  EXPECT_NEAR(SignedAngle(Vec3(0, 0, 1), Vec3(1, 0, 0), kVecUp), 90.0f, 1e-3f);
  EXPECT_NEAR(SignedAngle(Vec3(0, 0, 1), Vec3(-1, 0, 0), kVecUp), -90.0f, 1e-3f);
  EXPECT_NEAR(Angle(Vec3(1, 0, 0), Vec3(1, 1, 0)), 45.0f, 1e-3f);
  // A zero vector has no direction; the angle is defined as 0 instead of a division by zero
  // length.
  EXPECT_FLOAT_EQ(Angle(Vec3(0), Vec3(1, 0, 0)), 0.0f);
}

}  // namespace
