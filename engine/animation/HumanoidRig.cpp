/*
 * Builds a humanoid skeleton as a tree of scene objects and writes poses to it. Two constant
 * tables, indexed by HumanBone, supply names and parents. Build adds the component and runs
 * Create, which derives the rest offsets from the settings and then spawns one object per bone.
 * ApplyPose and Bone rely on the transform pointers stored there, so a rig is usable only after
 * Build.
 */
#include "engine/animation/HumanoidRig.h"

#include <cassert>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace kx {

namespace {

// Entries must follow the enum order, since lookups in both directions use the position as the
// bone value. A forgotten entry would still compile and leave an empty name at the end. Renaming a
// bone also breaks clips whose track paths use the old name.
constexpr std::array<std::string_view, kHumanBoneCount> kNames = {
    "Hips",         "Spine",    "Chest",         "Neck",          "Head",      "LeftUpperArm",
    "LeftLowerArm", "LeftHand", "RightUpperArm", "RightLowerArm", "RightHand", "LeftUpperLeg",
    "LeftLowerLeg", "LeftFoot", "RightUpperLeg", "RightLowerLeg", "RightFoot", "WeaponSocket"};

using B = HumanBone;
// Each parent must have a lower index than its child, because Create looks up the parent's
// transform while walking the bones in order. Count marks the hips, which hang directly on the
// root object.
constexpr std::array<HumanBone, kHumanBoneCount> kParents = {
    B::Count,        B::Hips,         B::Spine, B::Chest,         B::Neck,          B::Chest,
    B::LeftUpperArm, B::LeftLowerArm, B::Chest, B::RightUpperArm, B::RightLowerArm, B::Hips,
    B::LeftUpperLeg, B::LeftLowerLeg, B::Hips,  B::RightUpperLeg, B::RightLowerLeg, B::RightHand};

}  // namespace

std::string_view HumanBoneName(HumanBone bone) {
  assert(bone != HumanBone::Count && "HumanBoneName needs a real bone");
  return kNames[static_cast<size_t>(bone)];
}

// Exact, case-sensitive match. Count is one past the last valid index, so callers must test for it
// before indexing a pose or calling HumanBoneName.
HumanBone HumanBoneFromName(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) {
      return static_cast<HumanBone>(i);
    }
  }
  return HumanBone::Count;
}

HumanBone HumanBoneParent(HumanBone bone) { return kParents[static_cast<size_t>(bone)]; }

// With 18 bones this is (1 << 18) - 1 = 0x3FFFF, the low 18 bits. The 32-bit mask limits how far
// the enum can grow.
BoneMask BoneMask::All() { return BoneMask{(1u << kHumanBoneCount) - 1u}; }

BoneMask BoneMask::UpperBody() {
  BoneMask m;
  for (HumanBone b : {B::Spine, B::Chest, B::Neck, B::Head, B::LeftUpperArm, B::LeftLowerArm, B::LeftHand,
                      B::RightUpperArm, B::RightLowerArm, B::RightHand, B::WeaponSocket}) {
    m.Add(b);
  }
  return m;
}

HumanoidRig& HumanoidRig::Build(SceneObject& root, const HumanoidRigSettings& settings) {
  assert(!root.GetComponent<HumanoidRig>() && "the object already has a rig");
  HumanoidRig& rig = root.AddComponent<HumanoidRig>();
  rig.Create(root, settings);
  return rig;
}

// Offsets are local to the parent joint, with left on negative x and limbs hanging down negative
// y. They are stored in _rest first, so the rest pose and the created objects agree.
void HumanoidRig::Create(SceneObject& root, const HumanoidRigSettings& p) {
  _settings = p;
  const float halfShoulder = p.shoulderWidth * 0.5f;
  const float halfHip = p.hipWidth * 0.5f;
  auto at = [&](HumanBone b) -> Vec3& { return _rest[BoneIndex(b)].position; };
  at(B::Hips) = {0.0f, p.hipHeight, 0.0f};
  at(B::Spine) = {0.0f, 0.05f, 0.0f};
  at(B::Chest) = {0.0f, p.spineLength, 0.0f};
  at(B::Neck) = {0.0f, p.chestLength, 0.0f};
  at(B::Head) = {0.0f, p.neckLength * 0.5f, 0.0f};
  // Shoulders sit 3 cm below the neck joint: by default 0.18 m to the side and 0.22 - 0.03 = 0.19
  // m above the chest joint.
  at(B::LeftUpperArm) = {-halfShoulder, p.chestLength - 0.03f, 0.0f};
  at(B::RightUpperArm) = {halfShoulder, p.chestLength - 0.03f, 0.0f};
  at(B::LeftLowerArm) = at(B::RightLowerArm) = {0.0f, -p.upperArmLength, 0.0f};
  at(B::LeftHand) = at(B::RightHand) = {0.0f, -p.lowerArmLength, 0.0f};
  at(B::LeftUpperLeg) = {-halfHip, -0.05f, 0.0f};
  at(B::RightUpperLeg) = {halfHip, -0.05f, 0.0f};
  at(B::LeftLowerLeg) = at(B::RightLowerLeg) = {0.0f, -p.upperLegLength, 0.0f};
  // With the default settings the ankle sits 5 cm above the ground, the sole's height.
  at(B::LeftFoot) = at(B::RightFoot) = {0.0f, -p.lowerLegLength, 0.0f};
  // The socket lies in the palm, its forward along the hand's forward.
  at(B::WeaponSocket) = {0.0f, -p.handLength * 0.6f, 0.03f};

  Scene& scene = root.GetScene();
  for (int i = 0; i < kHumanBoneCount; ++i) {
    HumanBone parent = kParents[static_cast<size_t>(i)];
    Transform* parentTransform = parent == B::Count ? &root.GetTransform() : _bones[BoneIndex(parent)];
    SceneObject& bone = scene.CreateObject(std::string(kNames[static_cast<size_t>(i)]), parentTransform);
    // Bones take the root's layer as it is now; a later change on the root is not passed on here.
    bone.SetLayer(root.Layer());
    bone.GetTransform().SetLocalPosition(_rest[static_cast<size_t>(i)].position);
    _bones[static_cast<size_t>(i)] = &bone.GetTransform();
  }
}

// Reads the build settings, not the live transforms, so posing does not change the result. Head
// and feet have no child joint and report their own lengths; the weapon socket gives 0.
float HumanoidRig::SegmentLength(HumanBone bone) const {
  const HumanoidRigSettings& p = _settings;
  switch (bone) {
    case B::Hips:
      return 0.05f + p.spineLength;
    case B::Spine:
      return p.spineLength;
    case B::Chest:
      return p.chestLength;
    case B::Neck:
      // Half the neck length, matching the head joint's offset in Create: 0.16 gives 0.08 m.
      return p.neckLength * 0.5f;
    case B::Head:
      return p.headLength;
    case B::LeftUpperArm:
    case B::RightUpperArm:
      return p.upperArmLength;
    case B::LeftLowerArm:
    case B::RightLowerArm:
      return p.lowerArmLength;
    case B::LeftHand:
    case B::RightHand:
      return p.handLength;
    case B::LeftUpperLeg:
    case B::RightUpperLeg:
      return p.upperLegLength;
    case B::LeftLowerLeg:
    case B::RightLowerLeg:
      return p.lowerLegLength;
    case B::LeftFoot:
    case B::RightFoot:
      return p.footLength;
    default:
      return 0.0f;
  }
}

// Overwrites position as well as rotation on every bone, so the pose must be complete. A default
// BonePose has a zero offset and would pull its joint onto the parent; starting from RestPose
// keeps the proportions.
void HumanoidRig::ApplyPose(const HumanPose& pose) {
  for (int i = 0; i < kHumanBoneCount; ++i) {
    const BonePose& p = pose[static_cast<size_t>(i)];
    _bones[static_cast<size_t>(i)]->SetLocalPositionAndRotation(p.position, p.rotation);
  }
}

}  // namespace kx
