/*
 * Drops animated test characters into physics and back, and compares the bones, the limb bodies
 * and the ray hits before, during and after the switch. Each test builds its character with an
 * animation controller and a Ragdoll, steps the scene so that a pose is in place, and then turns
 * the ragdoll on with SetRagdoll or leaves the animation running. The order matters: the steps
 * before the switch supply the pose and the speed that the fall starts from. The tests cover a
 * flat box, an uneven height field, limbs that rays can hit, joint limits, and characters reused
 * from a pool.
 */
#include <gtest/gtest.h>

#include "engine/animation/Ragdoll.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/TerrainData.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/TerrainCollider.h"
#include "tests/engine/animation/AnimationFixture.h"

namespace kx::test {
namespace {

using RagdollTest = AnimationTest;

// The eleven bones that are expected to have a body of their own. Hands are left out, and the
// first test relies on that when it expects no body for LeftHand.
constexpr HumanBone kBodies[] = {HumanBone::Hips,          HumanBone::Spine,        HumanBone::Head,
                                 HumanBone::LeftUpperArm,  HumanBone::LeftLowerArm, HumanBone::RightUpperArm,
                                 HumanBone::RightLowerArm, HumanBone::LeftUpperLeg, HumanBone::LeftLowerLeg,
                                 HumanBone::RightUpperLeg, HumanBone::RightLowerLeg};

TEST_F(RagdollTest, WalkerFallsOnTheGroundWithItsVelocityAndTheBonesFollow) {
  SceneObject& ground = TestScene().CreateObject("Ground");
  // The box is 1 high, so a centre at y = -0.5 puts its top face at y = 0. The height limits
  // further down are measured from there.
  ground.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
  ground.AddComponent<BoxCollider>().SetSize({40.0f, 1.0f, 40.0f});

  auto c = std::make_shared<AnimationController>();
  c->AddState(c->AddLayer("Base"), "Walk", TestGait());
  Animator& a = MakeCharacter(c);
  Ragdoll& ragdoll = a.Object().AddComponent<Ragdoll>();
  // The walk has to be under way before the switch, because the speed of the hips is what the
  // falling bodies must take over.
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

  // Taken just before the switch, so the later comparison counts the distance covered in the fall
  // and not the walk before it.
  const float startZ = a.GetBoneTransform(HumanBone::Hips)->Position().z;
  ragdoll.SetRagdoll(true);
  // The Animator must be off at once, without a frame in between; if it still wrote poses, it
  // would compete with the bodies for the bones.
  EXPECT_FALSE(a.Enabled());
  Step(3);
  EXPECT_FALSE(ragdoll.Body(HumanBone::Hips)->IsKinematic());
  // This is a lower bound well clear of zero: three steps after the switch the hips must still
  // move forward, which fails if the bodies start from rest.
  EXPECT_GT(ragdoll.Body(HumanBone::Hips)->Velocity().z, 0.8f);

  Step(180);
  const Vec3 hips = a.GetBoneTransform(HumanBone::Hips)->Position();
  // Standing hips are at about 0.95, as the end of this test checks, so a height below 0.4 means
  // the character is really down.
  EXPECT_LT(hips.y, 0.4f);
  EXPECT_GT(hips.z, startZ + 0.2f);  // carried on by the walk
  EXPECT_LT(a.GetBoneTransform(HumanBone::Head)->Position().y, 0.5f);
  for (HumanBone b : kBodies) {
    // The ground is at y = 0; a bone may sink 5 cm into it but no further.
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

  // Control goes back the same way: the Animator is on and the bodies are kinematic right after
  // the call, and one step is enough to lift the hips to standing height.
  ragdoll.SetRagdoll(false);
  EXPECT_TRUE(a.Enabled());
  EXPECT_TRUE(ragdoll.Body(HumanBone::Hips)->IsKinematic());
  Step();
  EXPECT_NEAR(a.GetBoneTransform(HumanBone::Hips)->Position().y, 0.95f, 0.05f);
}

// Bodies die on the map's height field: there the limbs must come to rest on it, not in it
// and not shaking.
TEST_F(RagdollTest, AFallenBodyComesToRestOnAHeightField) {
  SceneObject& ground = TestScene().CreateObject("Ground");
  // Shifts the 40 m field by half its size, so that it runs from -20 to 20 on both axes and the
  // character falls near its middle.
  ground.GetTransform().SetPosition({-20.0f, 0.0f, -20.0f});
  auto field = std::make_shared<TerrainData>(TerrainData::Flat(41, 40.0f));
  for (int z = 0; z <= 40; ++z) {
    for (int x = 0; x <= 40; ++x) {
      // Makes ridges with sudden drops. Heights run from 0 to 0.4: sample (5, 3) gets 0.15 * 2 +
      // 0.1 * 1 = 0.4, while its neighbour (6, 3) gets only 0.1.
      field->SetHeightAtSample(x, z, 0.15f * static_cast<float>(x % 3) + 0.1f * static_cast<float>(z % 2));
    }
  }
  ground.AddComponent<TerrainCollider>().SetData(field);
  auto c = std::make_shared<AnimationController>();
  c->AddState(c->AddLayer("Base"), "Walk", TestGait());
  Animator& a = MakeCharacter(c);
  // The origin lies over sample (20, 20), whose height is 0.15 * 2 + 0 = 0.3, so the character
  // starts on the surface and not inside it.
  a.GetTransform().SetPosition({0.0f, 0.3f, 0.0f});
  Ragdoll& ragdoll = a.Object().AddComponent<Ragdoll>();
  Step(30);
  ragdoll.SetRagdoll(true);
  Step(300);
  for (HumanBone b : kBodies) {
    const Vec3 p = ragdoll.Body(b)->GetTransform().Position();
    // HeightAt takes positions relative to the field's corner, hence the 20 added to undo the
    // shift of the ground. The height differs from place to place, so each body is compared with
    // the ground right below it.
    EXPECT_GT(p.y - field->HeightAt(p.x + 20.0f, p.z + 20.0f), -0.02f) << HumanBoneName(b);
    // After 300 steps a limb that still jitters between ridges would show up here as leftover
    // speed, even if its height is right.
    EXPECT_LT(glm::length(ragdoll.Body(b)->Velocity()), 0.05f) << HumanBoneName(b);
  }
}

TEST_F(RagdollTest, LimbsCanStayHittableWhileAnimatedOnTheirOwnLayer) {
  auto c = std::make_shared<AnimationController>();
  c->AddState(c->AddLayer("Base"), "Walk", TestGait());
  Animator& hittable = MakeCharacter(c, Vec3(0.0f), "Hittable");
  Ragdoll& zones = hittable.Object().AddComponent<Ragdoll>();
  zones.SetCollidersWhileAnimated(true);
  zones.SetPartLayer(9);
  // Keeps the default collider setting as the counterpart. It stands 3 units away along x, so the
  // two characters can be probed separately.
  Animator& plain = MakeCharacter(c, Vec3(3.0f, 0.0f, 0.0f), "Plain");
  plain.Object().AddComponent<Ragdoll>();
  Step(30);
  ASSERT_NE(zones.Limb(HumanBone::Head), nullptr);
  EXPECT_EQ(zones.Limb(HumanBone::Head)->Layer(), 9);
  // A ray at head height across both: it meets the hittable head, walking, and passes the other.
  RaycastHit hit;
  const Vec3 head = hittable.GetBoneTransform(HumanBone::Head)->Position() + Vec3(0.0f, 0.1f, 0.0f);
  // The ray starts 2 units to the side and could reach the plain character as well, so the hit
  // object must be checked and not just the fact of a hit.
  ASSERT_TRUE(Physics::Raycast(head + Vec3(-2.0f, 0.0f, 0.0f), Vec3(1, 0, 0), hit, 10.0f));
  EXPECT_EQ(hit.object, zones.Limb(HumanBone::Head));
  // While animated the limbs ride on one kinematic body.
  ASSERT_NE(zones.AnimatedBody(), nullptr);
  EXPECT_EQ(hit.rigidBody, zones.AnimatedBody());
  EXPECT_TRUE(hit.rigidBody->IsKinematic());
  const Vec3 otherHead = plain.GetBoneTransform(HumanBone::Head)->Position() + Vec3(0.0f, 0.1f, 0.0f);
  // This ray runs along z at the plain character's own x, so the hittable one cannot be what it
  // meets.
  EXPECT_FALSE(Physics::Raycast(otherHead + Vec3(0.0f, 0.0f, -2.0f), Vec3(0, 0, 1), 4.0f));
  // Falling and standing up again keeps them hittable.
  zones.SetRagdoll(true);
  Step(2);
  zones.SetRagdoll(false);
  Step(2);
  const Vec3 again = hittable.GetBoneTransform(HumanBone::Head)->Position() + Vec3(0.0f, 0.1f, 0.0f);
  ASSERT_TRUE(Physics::Raycast(again + Vec3(-2.0f, 0.0f, 0.0f), Vec3(1, 0, 0), hit, 10.0f));
  EXPECT_EQ(hit.object, zones.Limb(HumanBone::Head));
  // The hit must belong to the shared kinematic body again, not to a body the head had while
  // falling.
  EXPECT_EQ(hit.rigidBody, zones.AnimatedBody());
}

TEST_F(RagdollTest, LimbsAreJointedAsTheyStandAtRestWhateverPoseTheyFallFrom) {
  // Without gravity only the joints move the limbs of a still character.
  TestScene().System<PhysicsWorld>().SetGravity(Vec3(0.0f));
  // The left arm held up high, past the shoulder's swing limit from the hanging arm; with
  // and without limbs that are hittable while animated.
  auto c = std::make_shared<AnimationController>();
  c->AddState(c->AddLayer("Base"), "Raised", HoldClip("Raised", HumanBone::LeftUpperArm, {-150, 0, 0}));
  // Nothing removes the first character, so the second is placed 5 units away where their limbs
  // cannot touch.
  for (bool hittable : {false, true}) {
    Animator& a = MakeCharacter(c, Vec3(hittable ? 5.0f : 0.0f, 0.0f, 0.0f));
    Ragdoll& ragdoll = a.Object().AddComponent<Ragdoll>();
    ragdoll.SetCollidersWhileAnimated(hittable);
    Step(20);
    // The test means nothing unless the arm is really raised before the fall, so a wrong starting
    // pose ends it here.
    ASSERT_NEAR(BoneAngle(a, HumanBone::LeftUpperArm), 150.0f, 1.0f);
    ragdoll.SetRagdoll(true);
    Step(60);
    // The limit holds about the hanging arm, so the shoulder brings the arm back within it.
    EXPECT_LT(BoneAngle(a, HumanBone::LeftUpperArm), 80.0f) << hittable;
    // Together with the upper bound this brackets the swing limit. A joint built around the raised
    // pose would leave the arm near 150 degrees, and one with no limit to stop at would not end in
    // the 60 to 80 band.
    EXPECT_GT(BoneAngle(a, HumanBone::LeftUpperArm), 60.0f) << hittable;
  }
}

TEST_F(RagdollTest, APooledCharacterKeepsItsLimbsFromLifeToLife) {
  // Static storage keeps the template alive after the test body ends, while the fixture's scene
  // still exists.
  static const ObjectTemplate walker{"Walker", [](SceneObject& root) {
                                       HumanoidRig::Build(root);
                                       auto c = std::make_shared<AnimationController>();
                                       c->AddState(c->AddLayer("Base"), "Idle", TestGait());
                                       root.AddComponent<Animator>().SetController(c);
                                       root.AddComponent<Ragdoll>().SetCollidersWhileAnimated(true);
                                     }};
  // One instance is built ahead, so the first life can already come from the pool.
  TestScene().Prewarm(walker, 1);
  for (int life = 0; life < 3; ++life) {
    SceneObject& o = TestScene().Create(walker, Vec3(0.0f), kQuatIdentity);
    Step(3);
    Ragdoll& ragdoll = *o.GetComponent<Ragdoll>();
    ASSERT_NE(ragdoll.Limb(HumanBone::Head), nullptr) << "life " << life;
    const Vec3 head = ragdoll.Limb(HumanBone::Head)->GetTransform().Position() + Vec3(0.0f, 0.1f, 0.0f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(head + Vec3(-2.0f, 0.0f, 0.0f), Vec3(1, 0, 0), hit, 10.0f))
        << "life " << life;
    EXPECT_EQ(hit.object, ragdoll.Limb(HumanBone::Head));
    TestScene().Remove(o);
    // A frame passes between Remove and the next Create, so that the removal is finished before
    // the character is asked for again.
    Step(1);
  }
  // Three lives must have been served by the one prewarmed instance; a higher count would mean
  // that the limbs were tested on fresh characters.
  EXPECT_EQ(TestScene().PooledBuilt(walker), 1);
}

}  // namespace
}  // namespace kx::test
