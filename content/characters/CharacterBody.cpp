/*
 * Turns a rig and an outfit into a skinned mesh and hangs it on the rig's object.
 * BuildCharacterMesh measures the rest pose, then lets each part add its geometry to one
 * SkinBuilder. CharacterMesh stands in front of it with a cache, so that equal characters share a
 * mesh. DressHumanoid fetches three levels of detail and binds them to the bones. Mesh, bone list
 * and inverse binds all count bones in HumanBone order, which has to stay the same in all three.
 */
#include "content/characters/CharacterBody.h"

#include <algorithm>

#include "content/characters/CharacterParts.h"
#include "content/characters/SkinBuilder.h"
#include "engine/animation/HumanoidRig.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace content::characters {

namespace {

using B = kx::HumanBone;

// Rigs whose bones stand in the same places take the same mesh.
bool SameProportions(const kx::HumanoidRigSettings& a, const kx::HumanoidRigSettings& b) {
  // Compares exactly, without tolerance. A new setting that shapes the mesh must be added here, or
  // rigs that differ in it would share one body.
  return a.hipHeight == b.hipHeight && a.spineLength == b.spineLength && a.chestLength == b.chestLength &&
         a.neckLength == b.neckLength && a.headLength == b.headLength && a.shoulderWidth == b.shoulderWidth &&
         a.upperArmLength == b.upperArmLength && a.lowerArmLength == b.lowerArmLength &&
         a.handLength == b.handLength && a.hipWidth == b.hipWidth && a.upperLegLength == b.upperLegLength &&
         a.lowerLegLength == b.lowerLegLength && a.footLength == b.footLength;
}

}  // namespace

Detail DetailOf(BodyDetail level) {
  switch (level) {
    case BodyDetail::Full:
      return Detail{};
    case BodyDetail::Medium:
      // The values follow the order of Detail's fields: 12 corners for the torso, 6 for a limb and
      // so on to every 2nd ring, without face and trim but with straps.
      return Detail{12, 6, 5, 6, 10, 7, 8, 2, false, false, true};
    case BodyDetail::Low:
      return Detail{8, 4, 4, 4, 6, 4, 6, 3, false, false, false};
  }
  return Detail{};
}

kx::Mesh BuildCharacterMesh(const kx::HumanoidRig& rig, const Outfit& outfit, BodyDetail detail) {
  BodyFrame body(rig);
  // Has to be set before any part is added, since BodyFrame starts out at full detail.
  body.detail = DetailOf(detail);
  const Paint fabric = FabricPaint(outfit);
  SkinBuilder b;
  b.SetRingStep(body.detail.ringStep);
  // Outer layers first: what they hide underneath then fails the depth test unshaded.
  AddHeadgear(b, body, outfit, fabric);
  AddBackpack(b, body, outfit);
  AddChestGear(b, body, outfit);
  AddBelt(b, body, outfit);
  AddKneePads(b, body, outfit);
  AddHead(b, body, outfit);
  for (Side side : {-1.0f, 1.0f}) {
    AddArm(b, body, outfit, fabric, side);
    AddHand(b, body, outfit, side);
    AddBoot(b, body, outfit, side);
    AddLeg(b, body, outfit, fabric, side);
  }
  AddTorso(b, body, outfit, fabric);
  return b.Build();
}

std::shared_ptr<const kx::Mesh> CharacterMesh(const kx::HumanoidRig& rig, const Outfit& outfit,
                                              BodyDetail detail) {
  struct Entry {
    kx::HumanoidRigSettings settings;
    Outfit outfit;
    BodyDetail detail;
    std::weak_ptr<const kx::Mesh> mesh;
  };
  static std::vector<Entry> cache;
  for (const Entry& e : cache) {
    if (e.detail == detail && e.outfit == outfit && SameProportions(e.settings, rig.Settings())) {
      // The cache holds weak pointers, so a mesh lives only as long as someone uses it. A matching
      // entry whose mesh has died is passed over and a new mesh built.
      if (auto mesh = e.mesh.lock()) {
        return mesh;
      }
    }
  }
  // Dead entries are swept only when something new is built, which keeps the list from growing
  // with outfits no longer worn.
  std::erase_if(cache, [](const Entry& e) { return e.mesh.expired(); });
  auto mesh = std::make_shared<const kx::Mesh>(BuildCharacterMesh(rig, outfit, detail));
  cache.push_back({rig.Settings(), outfit, detail, mesh});
  return mesh;
}

std::vector<kx::Mat4> RestPoseInverseBinds(const kx::HumanoidRig& rig) {
  std::vector<kx::Mat4> binds(kx::kHumanBoneCount, kx::Mat4(1.0f));
  const kx::HumanPose& rest = rig.RestPose();
  for (int i = 0; i < kx::kHumanBoneCount; ++i) {
    B parent = kx::HumanBoneParent(static_cast<B>(i));
    const kx::BonePose& pose = rest[static_cast<size_t>(i)];
    kx::Mat4 local = glm::translate(kx::Mat4(1.0f), pose.position) * glm::mat4_cast(pose.rotation);
    binds[static_cast<size_t>(i)] =
        parent == B::Count ? local : binds[static_cast<size_t>(kx::BoneIndex(parent))] * local;
  }
  // Inverted in a pass of its own, because the loop above needs each parent's matrix as it was,
  // not its inverse.
  for (kx::Mat4& m : binds) {
    m = glm::inverse(m);
  }
  return binds;
}

kx::SkinnedMeshRenderer& DressHumanoid(kx::SceneObject& root, kx::HumanoidRig& rig, const Outfit& outfit) {
  // The mesh is modelled in the rig root's space, so the body hangs from the rig's object.
  kx::SceneObject& owner = rig.Object();
  // A wrong root is only reported; the body still goes to the rig's own object, whose space the
  // mesh is made in.
  if (&root != &owner) {
    kx::Log::Error("DressHumanoid: \"" + root.Name() + "\" is not the rig's object; dressing \"" +
                   owner.Name() + "\" instead.");
  }
  kx::SceneObject& body = owner.GetScene().CreateObject("Body", &owner.GetTransform());
  body.SetLayer(owner.Layer());
  auto& renderer = body.AddComponent<kx::SkinnedMeshRenderer>(CharacterMesh(rig, outfit), kx::Material{});
  std::vector<kx::Transform*> bones;
  bones.reserve(kx::kHumanBoneCount);
  for (int i = 0; i < kx::kHumanBoneCount; ++i) {
    bones.push_back(&rig.Bone(static_cast<B>(i)));
  }
  renderer.SetBones(bones, RestPoseInverseBinds(rig));
  // Fetched once and used twice, as the far body and as the shadow caster.
  auto low = CharacterMesh(rig, outfit, BodyDetail::Low);
  renderer.AddLod(CharacterMesh(rig, outfit, BodyDetail::Medium), kMediumDetailFrom);
  renderer.AddLod(low, kLowDetailFrom);
  renderer.SetShadowMesh(low);
  return renderer;
}

}  // namespace content::characters
