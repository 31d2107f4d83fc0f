/*
 * Checks skinned meshes by computed positions, bounds, mesh choice and logged errors, without
 * looking at pixels. Most tests build the two-bone arm, pose its bones and compare the renderer's
 * answers with values worked out from the bone transforms. UpdateBounds() is the central call: it
 * refreshes the bounds for the current pose and returns false when the mesh and bones do not fit
 * together. The log is shared, so tests clear it before the step whose errors they compare.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "tests/engine/render/SkinnedArm.h"
#include "tests/support/TestEngine.h"

namespace kx {
namespace {

class SkinnedMeshRendererTest : public test::EngineTest {};

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(SkinnedMeshRendererTest, VerticesFollowTheirBonesAndBlendBetweenThem) {
  // The arm's object is moved and turned so that a mix-up of spaces shows.
  test::SkinnedArm arm = test::MakeSkinnedArm(TestScene(), Vec3(2.0f, 3.0f, 4.0f), 30.0f, Vec4(1.0f));
  const Mesh& mesh = *arm.renderer->GetMesh();
  // At the bind pose every vertex is drawn where it was modelled.
  for (size_t v = 0; v < mesh.VertexCount(); ++v) {
    // MakeSkinnedArm binds the bones where they stand, so bone motion cancels out and only the
    // object's own transform is left.
    ExpectNear(arm.renderer->SkinnedPosition(v), arm.root->TransformPoint(mesh.positions[v]));
  }

  // The two bones turn about different axes, so swapping them or skipping the parent's turn would
  // give a different result.
  arm.upper->SetLocalRotation(AngleAxis(40.0f, kVecForward));
  arm.lower->SetLocalRotation(AngleAxis(90.0f, kVecRight));
  // Where each bone's origin lies in mesh space at binding. The bones are not turned against the
  // arm then, so subtracting this takes a vertex into the bone's own space.
  const Vec3 upperBind(0.0f, 0.0f, 0.0f), lowerBind(0.0f, -test::kArmSegment, 0.0f);
  for (size_t v = 0; v < mesh.VertexCount(); ++v) {
    const Vec3& p = mesh.positions[v];
    Vec3 byUpper = arm.upper->TransformPoint(p - upperBind);
    Vec3 byLower = arm.lower->TransformPoint(p - lowerBind);
    float toLower = mesh.boneWeights[v][1];
    // Comparing exactly is fine here: the arm's weights are stored as 1 - toLower and toLower, and
    // 0 and 1 have exact float values.
    if (mesh.boneWeights[v][0] == 1.0f) {
      ExpectNear(arm.renderer->SkinnedPosition(v), byUpper);
    } else if (toLower == 1.0f) {
      ExpectNear(arm.renderer->SkinnedPosition(v), byLower);
    } else {
      // Split between the two: on the straight line between where each bone puts it.
      ASSERT_NEAR(toLower, 0.5f, 1e-6f);
      // Linear blending at the elbow ring, where each bone has weight 0.5, gives the midpoint of
      // the two positions.
      ExpectNear(arm.renderer->SkinnedPosition(v), (byUpper + byLower) * 0.5f);
    }
  }
}

TEST_F(SkinnedMeshRendererTest, GivenInverseBindsMatchBindingAtTheCurrentPose) {
  test::SkinnedArm arm = test::MakeSkinnedArm(TestScene(), Vec3(0.0f, 1.0f, 0.0f), 0.0f, Vec4(1.0f));
  // An inverse bind matrix takes mesh space to bone space: the identity for the upper bone, and a
  // shift up by one segment for the lower.
  std::vector<Mat4> given = {glm::inverse(glm::translate(Mat4(1.0f), Vec3(0.0f))),
                             glm::inverse(glm::translate(Mat4(1.0f), Vec3(0.0f, -test::kArmSegment, 0.0f)))};
  for (size_t i = 0; i < given.size(); ++i) {
    // Worked out by the renderer itself when MakeSkinnedArm called SetBones without matrices.
    const Mat4& taken = arm.renderer->InverseBindMatrices()[i];
    for (int c = 0; c < 4; ++c) {
      // Compares column by column, leaving out the constant bottom row.
      ExpectNear(Vec3(taken[c]), Vec3(given[i][c]));
    }
  }
  // Given ones hold whatever pose the bones are in when they are set.
  arm.lower->SetLocalRotation(AngleAxis(90.0f, kVecRight));
  Log::Clear();
  // The lower bone is already bent here. Binding at the current pose would leave the tip as
  // modelled; with the given matrices the tip has to follow the bend.
  arm.renderer->SetBones({arm.upper, arm.lower}, given);
  EXPECT_TRUE(Log::Errors().empty());
  size_t tip = test::ArmTipVertex(*arm.renderer->GetMesh());
  ExpectNear(arm.renderer->SkinnedPosition(tip),
             arm.lower->TransformPoint(arm.renderer->GetMesh()->positions[tip] -
                                       Vec3(0.0f, -test::kArmSegment, 0.0f)));
  // One matrix short: said, and the second bone binds at the origin.
  arm.renderer->SetBones({arm.upper, arm.lower}, {given[0]});
  EXPECT_EQ(Log::Errors(),
            std::vector<std::string>{"SkinnedMeshRenderer on \"Arm\": 1 inverse bind matrices for 2 bones."});
  // The missing matrix is filled in, so there is still one for each bone.
  EXPECT_EQ(arm.renderer->InverseBindMatrices().size(), 2u);
}

TEST_F(SkinnedMeshRendererTest, BoundsHoldEveryVertexInEveryPose) {
  test::SkinnedArm arm = test::MakeSkinnedArm(TestScene(), Vec3(-5.0f, 0.0f, 8.0f), 70.0f, Vec4(1.0f));
  // A scale on the object has to reach the world bounds as well.
  arm.root->SetLocalScale(Vec3(1.5f));
  const Mesh& mesh = *arm.renderer->GetMesh();
  for (int pose = 0; pose < 12; ++pose) {
    // Twelve poses in steps of 30 degrees, with the bones turning at different rates so that many
    // combinations are met.
    float a = static_cast<float>(pose) * 30.0f;
    arm.upper->SetLocalRotation(Euler(a, a * 0.5f, -a));
    arm.lower->SetLocalRotation(AngleAxis(a * 0.7f, kVecRight));
    // The pose has just changed, so the bounds have to be brought up to date before they are read.
    ASSERT_TRUE(arm.renderer->UpdateBounds());
    const RenderBounds& b = arm.renderer->WorldBounds();
    for (size_t v = 0; v < mesh.VertexCount(); ++v) {
      Vec3 p = arm.renderer->SkinnedPosition(v);
      // The small margin allows for rounding where a vertex lies right on the box.
      EXPECT_TRUE(glm::all(glm::greaterThanEqual(p, b.min - 1e-4f)) &&
                  glm::all(glm::lessThanEqual(p, b.max + 1e-4f)))
          << "pose " << pose << " vertex " << v;
    }
  }
}

TEST_F(SkinnedMeshRendererTest, MeshesThatDoNotFitTheBonesAreReportedAndNotDrawn) {
  const struct {
    const char* name;
    // Damages the copied mesh or the bone list in one way. A plain function pointer is enough
    // because the lambdas capture nothing. In the first case the weights add up to 0.7 and not 1;
    // in the third the list is left with bone 0 while the mesh still uses bone 1.
    void (*spoil)(Mesh&, std::vector<Transform*>&);
    const char* error;
  } cases[] = {
      {"weights", [](Mesh& m, std::vector<Transform*>&) { m.boneWeights[0] = Vec4(0.5f, 0.2f, 0.0f, 0.0f); },
       "the mesh is not valid"},
      {"unskinned",
       [](Mesh& m, std::vector<Transform*>&) {
         m.boneIndices.clear();
         m.boneWeights.clear();
       },
       "the mesh has no bone weights"},
      {"range", [](Mesh&, std::vector<Transform*>& bones) { bones.pop_back(); }, "the mesh uses bone 1 of 1"},
      {"bones", [](Mesh&, std::vector<Transform*>& bones) { bones.clear(); }, "it has no bones"},
  };
  for (const auto& c : cases) {
    Log::Clear();
    test::SkinnedArm arm = test::MakeSkinnedArm(TestScene(), Vec3(0.0f), 0.0f, Vec4(1.0f));
    // A copy, so the damage does not touch the mesh the arm was built with.
    Mesh spoilt = *arm.renderer->GetMesh();
    std::vector<Transform*> bones = {arm.upper, arm.lower};
    c.spoil(spoilt, bones);
    arm.renderer->SetMesh(std::make_shared<Mesh>(spoilt));
    arm.renderer->SetBones(bones);
    EXPECT_FALSE(arm.renderer->UpdateBounds()) << c.name;
    // Asked twice on purpose: both calls have to fail, but the log may hold only one line, so that
    // a broken mesh does not fill it frame after frame.
    EXPECT_FALSE(arm.renderer->UpdateBounds()) << c.name;
    std::vector<std::string> expected = {"SkinnedMeshRenderer on \"Arm\": " + std::string(c.error) +
                                         "; it is not drawn."};
    EXPECT_EQ(Log::Errors(), expected) << c.name;
  }
}

TEST_F(SkinnedMeshRendererTest, CheaperMeshesTakeOverWithDistanceAndMustFitTheBonesToo) {
  test::SkinnedArm arm = test::MakeSkinnedArm(TestScene(), Vec3(0.0f), 0.0f, Vec4(1.0f));
  const Mesh* full = arm.renderer->GetMesh();
  auto far = std::make_shared<Mesh>(MeshBuilder::FlatShaded(*full));
  // Equal in content to the full mesh but a separate object, so the pointer comparisons below can
  // tell them apart.
  auto shadow = std::make_shared<Mesh>(*full);
  arm.renderer->AddLod(far, 20.0f);
  arm.renderer->SetCullDistance(50.0f);
  const struct {
    float distance;
    const Mesh* drawn;
    const Mesh* casting;
  } cases[] = {{5.0f, full, full}, {25.0f, far.get(), far.get()}, {60.0f, nullptr, nullptr}};
  // Without a shadow mesh of its own, the renderer casts with whichever mesh it draws at that
  // distance, and with none past the cull distance.
  for (const auto& c : cases) {
    EXPECT_EQ(arm.renderer->MeshAt(c.distance), c.drawn) << c.distance;
    EXPECT_EQ(arm.renderer->ShadowMeshAt(c.distance), c.casting) << c.distance;
  }
  // A narrow view's scale keeps the full mesh out to four times as far, but not past culling.
  EXPECT_EQ(arm.renderer->MeshAt(25.0f, 0.25f), full);
  EXPECT_EQ(arm.renderer->MeshAt(60.0f, 0.25f), nullptr);
  arm.renderer->SetShadowMesh(shadow);
  EXPECT_EQ(arm.renderer->ShadowMeshAt(5.0f), shadow.get());
  // Having a shadow mesh does not extend the cull distance.
  EXPECT_EQ(arm.renderer->ShadowMeshAt(60.0f), nullptr);
  EXPECT_TRUE(arm.renderer->UpdateBounds());

  // A cheaper mesh on a bone the renderer lacks spoils the whole renderer.
  Log::Clear();
  // The renderer has just accepted this very mesh object. After the edit and MarkChanged the next
  // UpdateBounds has to check it again and refuse.
  shadow->boneIndices[0] = glm::u8vec4(3, 0, 0, 0);
  shadow->MarkChanged();
  EXPECT_FALSE(arm.renderer->UpdateBounds());
  EXPECT_EQ(Log::Errors(),
            std::vector<std::string>{
                "SkinnedMeshRenderer on \"Arm\": the mesh uses bone 3 of 2; it is not drawn."});
}

TEST_F(SkinnedMeshRendererTest, ARemovedBoneStopsTheDrawingWithOneErrorLine) {
  test::SkinnedArm arm = test::MakeSkinnedArm(TestScene(), Vec3(0.0f), 0.0f, Vec4(1.0f));
  ASSERT_TRUE(arm.renderer->UpdateBounds());
  Log::Clear();
  TestScene().Remove(arm.lower->Object());
  // The removal is given one engine step before the renderer is asked. From here on arm.lower
  // should not be used.
  Step();
  EXPECT_FALSE(arm.renderer->UpdateBounds());
  // The second call fails as well but adds no further line. The bone number in the message is its
  // place in the list given to SetBones.
  EXPECT_FALSE(arm.renderer->UpdateBounds());
  EXPECT_EQ(Log::Errors(),
            std::vector<std::string>{"SkinnedMeshRenderer on \"Arm\": bone 1 is gone; it is not drawn."});
}

TEST(MeshSkinningTest, AppendAndFlatShadingKeepTheBoneInfluences) {
  Mesh skinned = test::MakeArmMesh(Vec4(1.0f));
  Mesh plain = MeshBuilder::Box(Vec3(1.0f));
  // The plain box comes first, so a vertex of the arm is found at its own index plus the box's
  // vertex count.
  Mesh merged = MeshBuilder::Merge({&plain, &skinned});
  ASSERT_TRUE(merged.IsValid());
  ASSERT_EQ(merged.boneIndices.size(), merged.VertexCount());
  // The plain part follows bone 0; the skinned part keeps its own.
  EXPECT_EQ(merged.boneWeights[0], Vec4(1.0f, 0.0f, 0.0f, 0.0f));
  size_t tip = test::ArmTipVertex(skinned);
  EXPECT_EQ(merged.boneIndices[plain.VertexCount() + tip], skinned.boneIndices[tip]);
  EXPECT_EQ(merged.boneWeights[plain.VertexCount() + tip], skinned.boneWeights[tip]);
  // Merging does not renumber bones: the arm's bones 0 and 1 keep their numbers, and the box
  // shares bone 0.
  EXPECT_EQ(merged.MaxBoneIndex(), 1);

  Mesh flat = MeshBuilder::FlatShaded(skinned);
  ASSERT_TRUE(flat.IsValid());
  for (size_t i = 0; i < flat.indices.size(); ++i) {
    // Flat shading gives triangles their own vertices but keeps the order of the corners, so the
    // i-th index of both meshes means the same corner.
    uint32_t from = skinned.indices[i];
    EXPECT_EQ(flat.boneWeights[flat.indices[i]], skinned.boneWeights[from]);
  }
  // Bone data is added only when one of the parts has it; merging plain meshes leaves a plain
  // mesh.
  EXPECT_FALSE(MeshBuilder::Merge({&plain}).IsSkinned());
}

}  // namespace
}  // namespace kx
