/*
 * Checks how transforms combine local poses with their parents' poses, and how they undo that when
 * a world pose is set. Each test builds a small hierarchy in the test scene, writes poses through
 * one route and reads them back through another, such as local against world or point transform
 * against matrix. The change counter, parent links and the active state inherited down a branch
 * are covered too.
 */
#include <cmath>
#include <functional>

#include "engine/core/Scene.h"
#include "tests/support/TestEngine.h"

namespace {

using kx::Vec3;
using TransformTest = kx::test::EngineTest;

void ExpectVec(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(TransformTest, ChildFollowsItsParentsPoseAndScale) {
  auto& parent = TestScene().CreateObject("parent").GetTransform();
  auto& child = TestScene().CreateObject("child", &parent).GetTransform();
  child.SetLocalPosition(Vec3(0, 0, 2));
  parent.SetPosition(Vec3(10, 0, 0));
  parent.SetRotation(kx::Euler(0, 90, 0));
  parent.SetLocalScale(Vec3(2));
  // Scale applies first, then rotation, then translation: (0,0,2) doubles to (0,0,4), yaw 90 turns
  // it to (4,0,0), and the parent's position makes it (14,0,0).
  ExpectVec(child.Position(), Vec3(14, 0, 0));
  ExpectVec(child.Forward(), Vec3(1, 0, 0));
  ExpectVec(child.LossyScale(), Vec3(2));
  ExpectVec(parent.InverseTransformPoint(child.Position()), Vec3(0, 0, 2));

  child.SetPosition(Vec3(10, 4, 0));
  // The way back divides by the scale: the world offset (0,4,0) is untouched by the yaw and halves
  // to (0,2,0).
  ExpectVec(child.LocalPosition(), Vec3(0, 2, 0));
}

TEST_F(TransformTest, WorldPosesSetUnderTurnedAndStretchedParentsLandWhereAsked) {
  auto& a = TestScene().CreateObject("a").GetTransform();
  auto& b = TestScene().CreateObject("b", &a).GetTransform();
  auto& c = TestScene().CreateObject("c", &b).GetTransform();
  a.SetPosition(Vec3(1, 2, 3));
  a.SetRotation(kx::Euler(0, 30, 0));
  // Unequal scales above a turned child shear the space, so the world setters cannot get by with
  // one scale factor.
  a.SetLocalScale(Vec3(2, 1, 0.5f));
  b.SetLocalPosition(Vec3(0.5f, -1, 2));
  b.SetLocalRotation(kx::Euler(10, 0, 20));
  b.SetLocalScale(Vec3(1, 3, 1));
  const kx::Quat q = kx::Euler(-40, 75, 5);
  c.SetPositionAndRotation(Vec3(-2, 7, 4), q);
  ExpectVec(c.Position(), Vec3(-2, 7, 4));
  // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
  EXPECT_NEAR(std::fabs(glm::dot(c.Rotation(), q)), 1.0f, 1e-5f);
  c.SetPosition(Vec3(3, -1, 0.5f));
  ExpectVec(c.Position(), Vec3(3, -1, 0.5f));
  for (const Vec3& v : {Vec3(0), Vec3(1, 2, 3), Vec3(-4, 0.5f, 9)}) {
    ExpectVec(b.InverseTransformPoint(b.TransformPoint(v)), v);
    ExpectVec(c.TransformPoint(v), Vec3(c.LocalToWorld() * kx::Vec4(v, 1.0f)));
  }
}

TEST_F(TransformTest, SettingThePoseItHasIsNoChange) {
  auto& parent = TestScene().CreateObject("parent").GetTransform();
  auto& t = TestScene().CreateObject("t", &parent).GetTransform();
  parent.SetPosition(Vec3(1, 2, 3));
  parent.SetRotation(kx::Euler(0, 30, 0));
  t.SetLocalPosition(Vec3(0, 1, 0));
  t.SetLocalRotation(kx::Euler(10, 0, 0));
  t.SetLocalScale(Vec3(2));
  const Vec3 world = t.Position();
  const kx::Quat worldRotation = t.Rotation();
  // Each entry writes a pose the transform already holds, through a different setter. The parent
  // is included because a change there would move the child as well.
  const std::function<void()> same[] = {
      [&] { t.SetLocalPosition(Vec3(0, 1, 0)); },
      [&] { t.SetLocalRotation(kx::Euler(10, 0, 0)); },
      [&] { t.SetLocalScale(Vec3(2)); },
      [&] { t.SetLocalPositionAndRotation(Vec3(0, 1, 0), kx::Euler(10, 0, 0)); },
      [&] { parent.SetPositionAndRotation(Vec3(1, 2, 3), kx::Euler(0, 30, 0)); },
  };
  for (const auto& set : same) {
    // The counter is shared by all transforms, so equality also rules out a change counted on the
    // other one.
    const uint64_t before = kx::Transform::ChangeCount();
    set();
    EXPECT_EQ(kx::Transform::ChangeCount(), before);
  }
  ExpectVec(t.Position(), world);
  EXPECT_NEAR(std::fabs(glm::dot(t.Rotation(), worldRotation)), 1.0f, 1e-6f);
  const uint64_t before = kx::Transform::ChangeCount();
  t.SetLocalPosition(Vec3(0, 1.5f, 0));
  EXPECT_GT(kx::Transform::ChangeCount(), before);
  ExpectVec(t.Position(), parent.TransformPoint(Vec3(0, 1.5f, 0)));
  t.SetLocalPositionAndRotation(Vec3(1, 0, 0), kx::Euler(0, 90, 0));
  ExpectVec(t.Position(), parent.TransformPoint(Vec3(1, 0, 0)));
  // The local yaw of 90 turns forward to the parent's +x, and the parent's rotation carries that
  // into the world.
  ExpectVec(t.Forward(), parent.Rotation() * Vec3(1, 0, 0));
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseUnlessAskedNotTo) {
  auto& a = TestScene().CreateObject("a").GetTransform();
  auto& b = TestScene().CreateObject("b").GetTransform();
  auto& c = TestScene().CreateObject("c").GetTransform();
  a.SetPosition(Vec3(1, 2, 3));
  a.SetRotation(kx::Euler(0, 45, 0));
  c.SetPosition(Vec3(5, 5, 5));
  c.SetParent(&a);
  ExpectVec(c.Position(), Vec3(5, 5, 5));
  b.SetLocalPosition(Vec3(1, 0, 0));
  b.SetParent(&a, false);
  ExpectVec(b.LocalPosition(), Vec3(1, 0, 0));
  ExpectVec(b.Position(), a.TransformPoint(Vec3(1, 0, 0)));
  // A transform cannot become its own descendant's child.
  a.SetParent(&c);
  // The refused call leaves both links as they were: the would-be child stays a root and still
  // owns its descendant.
  EXPECT_EQ(a.Parent(), nullptr);
  EXPECT_EQ(a.Find("c"), &c);
}

TEST_F(TransformTest, LookAtRotateAndEulerReadBack) {
  auto& t = TestScene().CreateObject("t").GetTransform();
  t.LookAt(Vec3(0, 0, -5));
  ExpectVec(t.EulerAngles(), Vec3(0, 180, 0), 1e-3f);
  t.SetRotation(kx::kQuatIdentity);
  t.Rotate(kx::kVecUp, 30.0f);
  t.Rotate(kx::kVecRight, 10.0f);  // local pitch after the yaw
  ExpectVec(t.EulerAngles(), Vec3(10, 30, 0), 1e-3f);
  t.Rotate(kx::kVecUp, -60.0f, kx::Space::World);
  // A world yaw is applied outside the existing rotation, so the pitch stays 10 and the yaw
  // becomes 30 - 60 = -30, read back as 330.
  ExpectVec(t.EulerAngles(), Vec3(10, 330, 0), 1e-3f);
}

TEST_F(TransformTest, DeactivatingAParentHidesTheWholeBranch) {
  auto& a = TestScene().CreateObject("a");
  auto& b = TestScene().CreateObject("b", &a.GetTransform());
  auto& c = TestScene().CreateObject("c", &b.GetTransform());
  a.SetActive(false);
  // The grandchild's own active flag was never cleared; it is hidden only through its ancestor,
  // which is why detaching it is enough to show it again.
  EXPECT_FALSE(c.ActiveInHierarchy());
  c.GetTransform().SetParent(nullptr);
  EXPECT_TRUE(c.ActiveInHierarchy()) << "a child moved out of a hidden branch shows again";
  a.SetActive(true);
  EXPECT_TRUE(b.ActiveInHierarchy());
}

}  // namespace
