/*
 * Builds character meshes on humanoid rigs and checks them at two levels. The first tests take the
 * mesh straight from the builder and examine its geometry, bone weights, proportions and colours
 * in the rest pose. The last two dress a rig, which binds the mesh to its bones, and check that
 * the skin follows the pose, that equal outfits share a mesh and that distance picks a cheaper
 * one. Most checks find body parts by how much of a vertex's weight a bone carries.
 */
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "content/characters/CharacterBody.h"
#include "content/characters/Outfit.h"
#include "engine/animation/HumanoidRig.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "tests/support/TestEngine.h"

namespace content::characters {
namespace {

using kx::HumanBone;
using kx::Vec3;
using kx::Vec4;

class CharacterBodyTest : public kx::test::EngineTest {
 protected:
  // Each call makes a new object, so one test can hold several rigs. The object's name appears in
  // the error text checked in the last test.
  kx::HumanoidRig& MakeRig(const kx::HumanoidRigSettings& settings = {}) {
    kx::SceneObject& o = TestScene().CreateObject("Character");
    return kx::HumanoidRig::Build(o, settings);
  }
  // The head bone sits at the base of the head, so its length is added to reach the crown. This
  // holds while the head is upright.
  static float HeadTop(const kx::HumanoidRig& rig) {
    return rig.Bone(HumanBone::Head).Position().y + rig.Settings().headLength;
  }
};

struct Dressed {
  const char* name;
  Outfit outfit;
};

std::vector<Dressed> Outfits() {
  return {{"player", Outfit::Player()},
          {"rifleman", Outfit::Soldier(SoldierRole::Rifleman)},
          {"sniper", Outfit::Soldier(SoldierRole::Sniper, 3)}};
}

// The share of a vertex's weight that a bone carries.
float WeightOn(const kx::Mesh& m, size_t v, HumanBone bone) {
  // Summed over the four slots, because nothing here rules out the same bone filling more than
  // one.
  float w = 0.0f;
  for (int k = 0; k < 4; ++k) {
    if (m.boneIndices[v][k] == kx::BoneIndex(bone)) {
      w += m.boneWeights[v][k];
    }
  }
  return w;
}

TEST_F(CharacterBodyTest, EveryOutfitAndDetailMakesAValidSkinnedMeshInBudget) {
  kx::HumanoidRig& rig = MakeRig();
  for (const Dressed& d : Outfits()) {
    // The triangle count of the previous, finer body; 0 means there is none yet. The details must
    // therefore run from full to low.
    size_t finer = 0;
    for (BodyDetail detail : {BodyDetail::Full, BodyDetail::Medium, BodyDetail::Low}) {
      kx::Mesh m = BuildCharacterMesh(rig, d.outfit, detail);
      SCOPED_TRACE(std::string(d.name) + " detail " + std::to_string(static_cast<int>(detail)));
      ASSERT_TRUE(m.IsValid());
      ASSERT_TRUE(m.IsSkinned());
      EXPECT_LT(m.MaxBoneIndex(), kx::kHumanBoneCount);
      for (size_t v = 0; v < m.VertexCount(); ++v) {
        ASSERT_TRUE(std::isfinite(m.positions[v].x) && std::isfinite(m.positions[v].y) &&
                    std::isfinite(m.positions[v].z))
            << v;
        ASSERT_NEAR(glm::length(m.normals[v]), 1.0f, 1e-3f) << v;
      }
      // A few thousand triangles at most, each cheaper body well under the finer one.
      EXPECT_LT(m.TriangleCount(), 4000u);
      if (finer > 0) {
        // Whole-number arithmetic: after a body of 3000 triangles the next must have fewer than
        // 2250.
        EXPECT_LT(m.TriangleCount(), finer * 3 / 4);
      }
      finer = m.TriangleCount();
    }
  }
}

TEST_F(CharacterBodyTest, EveryBoneThatMovesAPartLeadsSomeVerticesAndJointsBlend) {
  kx::HumanoidRig& rig = MakeRig();
  kx::Mesh m = BuildCharacterMesh(rig, Outfit::Player());
  for (int b = 0; b < kx::kHumanBoneCount; ++b) {
    const HumanBone bone = static_cast<HumanBone>(b);
    // The socket holds the weapon and moves no part of the body, so it needs no vertices.
    if (bone == HumanBone::WeaponSocket) {
      continue;
    }
    size_t carried = 0;
    for (size_t v = 0; v < m.VertexCount(); ++v) {
      // The comparison adds 1 or 0. Above one half, a vertex follows this bone more than the
      // others together.
      carried += WeightOn(m, v, bone) > 0.5f;
    }
    EXPECT_GE(carried, 8u) << kx::HumanBoneName(bone);
  }
  // Where limbs bend, the skin is shared by the bones on both sides so it does not crack.
  const std::pair<HumanBone, HumanBone> joints[] = {
      {HumanBone::Chest, HumanBone::LeftUpperArm},
      {HumanBone::Chest, HumanBone::RightUpperArm},
      {HumanBone::LeftUpperArm, HumanBone::LeftLowerArm},
      {HumanBone::RightUpperArm, HumanBone::RightLowerArm},
      {HumanBone::Hips, HumanBone::LeftUpperLeg},
      {HumanBone::Hips, HumanBone::RightUpperLeg},
      {HumanBone::LeftUpperLeg, HumanBone::LeftLowerLeg},
      {HumanBone::RightUpperLeg, HumanBone::RightLowerLeg},
      {HumanBone::Spine, HumanBone::Chest},
      {HumanBone::Neck, HumanBone::Head},
  };
  for (const auto& [a, b] : joints) {
    size_t shared = 0;
    for (size_t v = 0; v < m.VertexCount(); ++v) {
      // Both bones need a real share: a vertex split 0.5 and 0.5 counts, one split 0.9 and 0.1
      // does not.
      shared += WeightOn(m, v, a) >= 0.2f && WeightOn(m, v, b) >= 0.2f;
    }
    EXPECT_GE(shared, 6u) << kx::HumanBoneName(a) << " / " << kx::HumanBoneName(b);
  }
}

TEST_F(CharacterBodyTest, TheBodyStandsInTheRigsRestPoseFacingForward) {
  // A second set of proportions shows that the body is built from the rig's settings and not to
  // one fixed size.
  kx::HumanoidRigSettings tall;
  tall.upperLegLength = 0.48f;
  tall.lowerLegLength = 0.47f;
  tall.hipHeight = 1.04f;
  tall.headLength = 0.24f;
  // Headgear would raise the top of the bounds above the crown, which is compared with the rig's
  // height below.
  Outfit bareHead = Outfit::Player();
  bareHead.headgear = Headgear::None;
  for (const kx::HumanoidRigSettings& settings : {kx::HumanoidRigSettings{}, tall}) {
    kx::HumanoidRig& rig = MakeRig(settings);
    kx::Mesh m = BuildCharacterMesh(rig, bareHead);
    const kx::RenderBounds& b = m.LocalBounds();
    EXPECT_NEAR(b.min.y, 0.0f, 0.005f) << "soles on the ground";
    EXPECT_NEAR(b.max.y, HeadTop(rig), 0.02f) << "crown at the rig's height";
    EXPECT_NEAR(b.min.x, -b.max.x, 0.01f) << "left and right alike";
    // The toes and the nose point along +z; the heels and the back of the head trail.
    float toe = -1.0f, heel = 1.0f, nose = -1.0f;
    for (size_t v = 0; v < m.VertexCount(); ++v) {
      const Vec3& p = m.positions[v];
      // Nearly full weight leaves out the blended skin at the ankle. If no vertex qualified, toe
      // would keep its start value of -1 and fail the check below.
      if (WeightOn(m, v, HumanBone::LeftFoot) > 0.99f) {
        toe = std::max(toe, p.z);
        heel = std::min(heel, p.z);
      }
      if (WeightOn(m, v, HumanBone::Head) > 0.99f) {
        nose = std::max(nose, p.z);
      }
    }
    EXPECT_GT(toe, settings.footLength * 0.7f);
    EXPECT_LT(heel, -0.03f);
    EXPECT_GT(nose, 0.1f);
  }
  // Headgear sits on the head: a helmet tops it.
  kx::HumanoidRig& rig = MakeRig();
  EXPECT_GT(BuildCharacterMesh(rig, Outfit::Soldier(SoldierRole::Rifleman)).LocalBounds().max.y,
            HeadTop(rig) + 0.01f);
}

TEST_F(CharacterBodyTest, OutfitsDressTheBodyDifferently) {
  kx::HumanoidRig& rig = MakeRig();
  // Colours become whole steps from 0 to 255 so that they can be looked up in a set; 0.5 becomes
  // 127. The lookup below has to round in the same way.
  auto colors = [](const kx::Mesh& m) {
    std::set<std::tuple<int, int, int>> out;
    for (const Vec4& c : m.colors) {
      out.insert(
          {static_cast<int>(c.x * 255.0f), static_cast<int>(c.y * 255.0f), static_cast<int>(c.z * 255.0f)});
    }
    return out;
  };
  auto has = [](const std::set<std::tuple<int, int, int>>& set, const Vec4& c) {
    return set.count({static_cast<int>(c.x * 255.0f), static_cast<int>(c.y * 255.0f),
                      static_cast<int>(c.z * 255.0f)}) > 0;
  };
  const Outfit player = Outfit::Player(), rifleman = Outfit::Soldier(SoldierRole::Rifleman),
               sniper = Outfit::Soldier(SoldierRole::Sniper);
  auto playerColors = colors(BuildCharacterMesh(rig, player));
  auto riflemanColors = colors(BuildCharacterMesh(rig, rifleman));
  // The player's jacket and trousers are nowhere on the enemy, and the other way round.
  EXPECT_TRUE(has(playerColors, player.jacket) && has(playerColors, player.trousers));
  EXPECT_FALSE(has(riflemanColors, player.jacket) || has(riflemanColors, player.trousers));
  EXPECT_TRUE(has(riflemanColors, rifleman.camo[0]) && has(riflemanColors, rifleman.camo[2]));
  EXPECT_FALSE(has(playerColors, rifleman.camo[0]));
  EXPECT_NE(player.headgear, rifleman.headgear);
  EXPECT_NE(rifleman.headgear, sniper.headgear);
  EXPECT_NE(rifleman.chest, sniper.chest);
  EXPECT_NE(Outfit::Soldier(SoldierRole::Rifleman, 0).skin, Outfit::Soldier(SoldierRole::Rifleman, 1).skin);
  // Variants repeat: number 5 gives the same outfit as number 1.
  EXPECT_EQ(Outfit::Soldier(SoldierRole::Rifleman, 1), Outfit::Soldier(SoldierRole::Rifleman, 5));
  // Gear changes the shape too, not just the paint.
  EXPECT_NE(BuildCharacterMesh(rig, rifleman).TriangleCount(),
            BuildCharacterMesh(rig, sniper).TriangleCount());
}

TEST_F(CharacterBodyTest, DressingBindsTheBodyToTheRigSoItFollowsThePose) {
  kx::HumanoidRig& rig = MakeRig();
  kx::SceneObject& root = rig.Object();
  // Moved and turned away from the origin, so a mix-up of local and world space would show.
  root.GetTransform().SetPositionAndRotation(Vec3(3.0f, 0.5f, -2.0f), kx::Euler(0.0f, 60.0f, 0.0f));
  // Bound from the rest pose even when the rig already stands otherwise.
  rig.Bone(HumanBone::RightUpperArm).SetLocalRotation(kx::Euler(-80.0f, 0.0f, 0.0f));
  kx::SkinnedMeshRenderer& body = DressHumanoid(root, rig, Outfit::Soldier(SoldierRole::Rifleman));
  EXPECT_EQ(&body.GetTransform().Parent()->Object(), &root);
  EXPECT_EQ(body.BoneCount(), static_cast<size_t>(kx::kHumanBoneCount));

  // Bent after dressing, so the skin has to follow the bones from here on.
  rig.Bone(HumanBone::RightLowerArm).SetLocalRotation(kx::Euler(-90.0f, 0.0f, 0.0f));
  rig.Bone(HumanBone::LeftUpperLeg).SetLocalRotation(kx::Euler(-45.0f, 0.0f, 0.0f));
  const kx::Mesh& mesh = *body.GetMesh();
  const kx::HumanPose& rest = rig.RestPose();
  // Finds a joint's place in the rest pose by adding the offsets from the bone up to the root,
  // whose parent is Count. Rotations are left out, so this relies on a rest pose without any.
  auto restJoint = [&](HumanBone b) {
    Vec3 p(0.0f);
    for (HumanBone at = b; at != HumanBone::Count; at = kx::HumanBoneParent(at)) {
      p += rest[kx::BoneIndex(at)].position;
    }
    return p;
  };
  int checked = 0;
  for (HumanBone bone : {HumanBone::RightHand, HumanBone::LeftLowerLeg, HumanBone::Head}) {
    // Every seventh vertex is sample enough; the count after the loops makes sure that the samples
    // did not all miss these bones.
    for (size_t v = 0; v < mesh.VertexCount(); v += 7) {
      if (WeightOn(mesh, v, bone) > 0.99f) {
        // Taking away the rest joint gives the vertex's offset from its bone, and the posed bone
        // carries that offset into the world. A vertex held by one bone must land exactly there,
        // apart from rounding.
        Vec3 expected = rig.Bone(bone).TransformPoint(mesh.positions[v] - restJoint(bone));
        EXPECT_LT(glm::distance(body.SkinnedPosition(v), expected), 1e-4f)
            << kx::HumanBoneName(bone) << " " << v;
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 20);
  // The bounds must be brought up to the bent pose before they are compared with the skinned
  // vertices.
  ASSERT_TRUE(body.UpdateBounds());
  for (size_t v = 0; v < mesh.VertexCount(); ++v) {
    Vec3 p = body.SkinnedPosition(v);
    ASSERT_TRUE(glm::all(glm::greaterThanEqual(p, body.WorldBounds().min - 1e-4f)) &&
                glm::all(glm::lessThanEqual(p, body.WorldBounds().max + 1e-4f)));
  }
}

TEST_F(CharacterBodyTest, EqualOutfitsShareOneMeshAndCheaperBodiesComeFurtherOff) {
  kx::HumanoidRig& a = MakeRig();
  kx::HumanoidRig& b = MakeRig();
  kx::SkinnedMeshRenderer& first = DressHumanoid(a.Object(), a, Outfit::Soldier(SoldierRole::Sniper));
  kx::SkinnedMeshRenderer& second = DressHumanoid(b.Object(), b, Outfit::Soldier(SoldierRole::Sniper));
  // Compares pointers: the same mesh object, not merely an equal one.
  EXPECT_EQ(first.GetMesh(), second.GetMesh());
  kx::HumanoidRig& c = MakeRig();
  EXPECT_NE(first.GetMesh(), DressHumanoid(c.Object(), c, Outfit::Player()).GetMesh());
  // Cheaper bodies further off.
  EXPECT_EQ(first.MeshAt(1.0f), first.GetMesh());
  EXPECT_LT(first.MeshAt(kLowDetailFrom + 1.0f)->TriangleCount(), first.GetMesh()->TriangleCount() / 2);

  // Handed some other object, it says so and dresses the rig's own.
  kx::Log::Clear();
  kx::SceneObject& stranger = TestScene().CreateObject("Stranger");
  kx::SkinnedMeshRenderer& body = DressHumanoid(stranger, c, Outfit::Player());
  EXPECT_EQ(&body.GetTransform().Parent()->Object(), &c.Object());
  // The whole list is compared, so a second error would fail too. That is why the log is cleared
  // just before.
  EXPECT_EQ(kx::Log::Errors(),
            std::vector<std::string>{
                "DressHumanoid: \"Stranger\" is not the rig's object; dressing \"Character\" instead."});
}

}  // namespace
}  // namespace content::characters
