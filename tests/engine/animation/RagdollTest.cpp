#include <gtest/gtest.h>

#include "engine/animation/Ragdoll.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "tests/engine/animation/AnimationFixture.h"

namespace kx::test {
namespace {

using RagdollTest = AnimationTest;

constexpr HumanBone kBodies[] = {HumanBone::Hips,          HumanBone::Spine,        HumanBone::Head,
                                 HumanBone::LeftUpperArm,  HumanBone::LeftLowerArm, HumanBone::RightUpperArm,
                                 HumanBone::RightLowerArm, HumanBone::LeftUpperLeg, HumanBone::LeftLowerLeg,
                                 HumanBone::RightUpperLeg, HumanBone::RightLowerLeg};

TEST_F(RagdollTest, WalkerFallsOnTheGroundWithItsVelocityAndTheBonesFollow) {
  SceneObject& ground = TestScene().CreateObject("Ground");
  ground.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
  ground.AddComponent<BoxCollider>().SetSize({40.0f, 1.0f, 40.0f});

  auto c = std::make_shared<AnimationController>();
  c->AddState(c->AddLayer("Base"), "Walk", TestGait());
  Animator& a = MakeCharacter(c);
  Ragdoll& ragdoll = a.Object().AddComponent<Ragdoll>();
  Step(60);
  for (HumanBone b : kBodies) {
    ASSERT_NE(ragdoll.Body(b), nullptr);
    EXPECT_TRUE(ragdoll.Body(b)->IsKinematic());
  }
  EXPECT_EQ(ragdoll.Body(HumanBone::LeftHand), nullptr);
  EXPECT_NEAR(ragdoll.BoneVelocity(HumanBone::Hips).z, kTestWalkSpeed, 0.3f);
  // While animated the bodies stay on the bones.
  EXPECT_LT(glm::length(ragdoll.Body(HumanBone::Head)->Object().GetTransform().Position() -
                        a.GetBoneTransform(HumanBone::Head)->Position()),
            1e-4f);

  const float startZ = a.GetBoneTransform(HumanBone::Hips)->Position().z;
  ragdoll.SetRagdoll(true);
  EXPECT_FALSE(a.Enabled());
  Step(3);
  EXPECT_FALSE(ragdoll.Body(HumanBone::Hips)->IsKinematic());
  EXPECT_GT(ragdoll.Body(HumanBone::Hips)->Velocity().z, 0.8f);

  Step(180);
  const Vec3 hips = a.GetBoneTransform(HumanBone::Hips)->Position();
  EXPECT_LT(hips.y, 0.4f);
  EXPECT_GT(hips.z, startZ + 0.2f);  // carried on by the walk
  EXPECT_LT(a.GetBoneTransform(HumanBone::Head)->Position().y, 0.5f);
  for (HumanBone b : kBodies) {
    EXPECT_GT(a.GetBoneTransform(b)->Position().y, -0.05f) << HumanBoneName(b);
    EXPECT_LT(
        glm::length(ragdoll.Body(b)->Object().GetTransform().Position() - a.GetBoneTransform(b)->Position()),
        1e-4f)
        << HumanBoneName(b);
  }
  // The limbs stay joined: a forearm starts at its elbow.
  EXPECT_NEAR(glm::length(a.GetBoneTransform(HumanBone::LeftLowerArm)->Position() -
                          a.GetBoneTransform(HumanBone::LeftUpperArm)->Position()),
              0.28f, 0.05f);

  ragdoll.SetRagdoll(false);
  EXPECT_TRUE(a.Enabled());
  EXPECT_TRUE(ragdoll.Body(HumanBone::Hips)->IsKinematic());
  Step();
  EXPECT_NEAR(a.GetBoneTransform(HumanBone::Hips)->Position().y, 0.95f, 0.05f);
}

}  // namespace
}  // namespace kx::test
