#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace kx {

class SceneObject;
class Transform;

/// The bones of the segmented humanoid, parents before children.
enum class HumanBone : uint8_t {
  Hips,
  Spine,
  Chest,
  Neck,
  Head,
  LeftUpperArm,
  LeftLowerArm,
  LeftHand,
  RightUpperArm,
  RightLowerArm,
  RightHand,
  LeftUpperLeg,
  LeftLowerLeg,
  LeftFoot,
  RightUpperLeg,
  RightLowerLeg,
  RightFoot,
  WeaponSocket,
  Count
};

/// Number of humanoid bones (weapon socket included).
inline constexpr int kHumanBoneCount = static_cast<int>(HumanBone::Count);

/// Index of a bone in pose arrays.
constexpr int BoneIndex(HumanBone b) { return static_cast<int>(b); }

/// The bone's object name ("Hips", "LeftUpperArm", ...), also used as the track path of clips.
std::string_view HumanBoneName(HumanBone bone);
/// The bone of an object name, or HumanBone::Count.
HumanBone HumanBoneFromName(std::string_view name);
/// The bone's parent, or HumanBone::Count for the hips.
HumanBone HumanBoneParent(HumanBone bone);

/// A set of bones, one bit per HumanBone.
struct BoneMask {
  uint32_t bits = 0;
  bool Has(HumanBone b) const { return (bits >> BoneIndex(b)) & 1u; }
  BoneMask& Add(HumanBone b) {
    bits |= 1u << BoneIndex(b);
    return *this;
  }
  /// Every bone.
  static BoneMask All();
  /// Spine, chest, neck, head, both arms and the weapon socket.
  static BoneMask UpperBody();
};

/// Local pose of one bone relative to its parent.
struct BonePose {
  Quat rotation{kQuatIdentity};
  Vec3 position{0.0f};
};

/// A pose of every humanoid bone.
using HumanPose = std::array<BonePose, kHumanBoneCount>;

/// Proportions of the built rig, metres.
struct HumanoidRigSettings {
  float hipHeight = 0.95f;
  float spineLength = 0.12f;
  float chestLength = 0.22f;
  float neckLength = 0.16f;
  float headLength = 0.22f;
  float shoulderWidth = 0.36f;
  float upperArmLength = 0.28f;
  float lowerArmLength = 0.26f;
  float handLength = 0.09f;
  float hipWidth = 0.2f;
  float upperLegLength = 0.42f;
  float lowerLegLength = 0.43f;
  float footLength = 0.22f;
};

/// A humanoid skeleton: one scene object per bone under the object that carries this
/// component, rest pose standing with arms down, facing +z, feet on the object's origin.
/// It draws nothing itself: the game hangs its meshes on the bones.
class HumanoidRig : public Component {
 public:
  /// Builds the bone objects under root and attaches the rig to it.
  static HumanoidRig& Build(SceneObject& root, const HumanoidRigSettings& settings = {});

  /// The bone's transform.
  Transform& Bone(HumanBone bone) const { return *_bones[BoneIndex(bone)]; }
  /// The rest pose (local rotations identity, local offsets from the settings).
  const HumanPose& RestPose() const { return _rest; }
  const HumanoidRigSettings& Settings() const { return _settings; }
  /// Length of a segment, from the bone to its child joint, metres.
  float SegmentLength(HumanBone bone) const;
  /// Writes a pose to the bone transforms.
  void ApplyPose(const HumanPose& pose);

 private:
  void Create(SceneObject& root, const HumanoidRigSettings& settings);

  std::array<Transform*, kHumanBoneCount> _bones{};
  HumanPose _rest{};
  HumanoidRigSettings _settings;
};

}  // namespace kx
