/*
 * Gives a humanoid rig a visible body by hanging mesh objects under its bones, so the parts move
 * with the skeleton and need no update of their own. For each bone, LookOf picks shape, size,
 * place and paint, MakeMesh turns that into geometry, and AddBodySegments creates the object;
 * AddGear then adds helmet and vest. Meshes kept in function statics outlive the rigs and are
 * filled without a lock, so calls belong on one thread.
 */
#include "content/player/BodySegments.h"

#include <array>
#include <memory>
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"

namespace content {

namespace {

using B = kx::HumanBone;

enum class Shape { Box, Capsule };

// A negative paint marks a bone that gets no segment.
struct SegmentLook {
  Shape shape;
  /// Box size, or (radius, length, -) of a capsule.
  kx::Vec3 size;
  /// Centre of the segment in the bone's space.
  kx::Vec3 center;
  /// 0 clothes, 1 skin, 2 boots.
  int paint;
};

// Lengths come from the rig's settings, while thicknesses are fixed. Torso and head segments reach
// up from their bone, arms and legs hang down along -y. Limb capsules are longer than their bone
// but centred on its middle, so the surplus covers both joints: an upper arm of 0.3 gets a length
// of 0.36 centred at -0.15.
SegmentLook LookOf(kx::HumanBone bone, const kx::HumanoidRigSettings& s) {
  switch (bone) {
    case B::Hips:
      return {Shape::Box, {0.32f, 0.18f, 0.19f}, {0.0f, 0.0f, 0.0f}, 0};
    case B::Spine:
      return {Shape::Box, {0.29f, s.spineLength, 0.17f}, {0.0f, s.spineLength * 0.5f, 0.0f}, 0};
    case B::Chest:
      return {Shape::Box, {0.38f, s.chestLength, 0.21f}, {0.0f, s.chestLength * 0.5f, 0.0f}, 0};
    case B::Neck:
      // Reaches from -0.1 to 0.6 of the neck's length, so its lower end sinks into the chest.
      return {Shape::Capsule, {0.05f, s.neckLength * 0.7f, 0.0f}, {0.0f, s.neckLength * 0.25f, 0.0f}, 1};
    case B::Head:
      return {Shape::Box, {0.19f, s.headLength, 0.21f}, {0.0f, s.headLength * 0.5f, 0.01f}, 1};
    case B::LeftUpperArm:
    case B::RightUpperArm:
      return {Shape::Capsule,
              {0.055f, s.upperArmLength + 0.06f, 0.0f},
              {0.0f, -s.upperArmLength * 0.5f, 0.0f},
              0};
    case B::LeftLowerArm:
    case B::RightLowerArm:
      return {Shape::Capsule,
              {0.045f, s.lowerArmLength + 0.04f, 0.0f},
              {0.0f, -s.lowerArmLength * 0.5f, 0.0f},
              0};
    case B::LeftHand:
    case B::RightHand:
      return {Shape::Box, {0.05f, s.handLength, 0.09f}, {0.0f, -s.handLength * 0.5f, 0.0f}, 1};
    case B::LeftUpperLeg:
    case B::RightUpperLeg:
      return {Shape::Capsule,
              {0.075f, s.upperLegLength + 0.08f, 0.0f},
              {0.0f, -s.upperLegLength * 0.5f, 0.0f},
              0};
    case B::LeftLowerLeg:
    case B::RightLowerLeg:
      return {
          Shape::Capsule, {0.06f, s.lowerLegLength + 0.04f, 0.0f}, {0.0f, -s.lowerLegLength * 0.5f, 0.0f}, 0};
    case B::LeftFoot:
    case B::RightFoot:
      // Centred 0.3 of its length forward, the foot runs from 0.2 behind the ankle to 0.8 ahead of
      // it, which leaves a heel.
      return {Shape::Box, {0.1f, 0.08f, s.footLength}, {0.0f, -0.01f, s.footLength * 0.3f}, 2};
    default:
      return {Shape::Box, kx::Vec3(0.0f), kx::Vec3(0.0f), -1};
  }
}

std::shared_ptr<const kx::Mesh> MakeMesh(const SegmentLook& look) {
  // White meshes: the colour comes from the material, so rigs of any paint share them.
  auto mesh = std::make_shared<kx::Mesh>(look.shape == Shape::Box
                                             ? kx::MeshBuilder::Box(look.size)
                                             : kx::MeshBuilder::Capsule(look.size.x, look.size.y, 6));
  return mesh;
}

// The position is in the bone's space, and the layer is copied from the rig's object at the time
// of the call.
void AddGear(kx::HumanoidRig& rig, kx::HumanBone bone, const char* name, std::shared_ptr<const kx::Mesh> mesh,
             const kx::Vec3& at, const kx::Vec4& color) {
  kx::SceneObject& o = rig.GetScene().CreateObject(name, &rig.Bone(bone));
  o.SetLayer(rig.Object().Layer());
  o.GetTransform().SetLocalPosition(at);
  kx::Material material;
  material.color = color;
  o.AddComponent<kx::MeshRenderer>(std::move(mesh), material);
}

}  // namespace

void AddBodySegments(kx::HumanoidRig& rig, const BodyPaint& paint) {
  // Rigs of the default build share their meshes; others get their own.
  static std::array<std::shared_ptr<const kx::Mesh>, kx::kHumanBoneCount> shared;
  const kx::HumanoidRigSettings& s = rig.Settings();
  const kx::HumanoidRigSettings defaults;
  // Exact comparison works because untouched settings hold the very same values. These are the
  // lengths LookOf reads; one it newly uses must be added here, or a rig differing only in that
  // would share meshes of the wrong size. A single different length gives the whole rig its own
  // meshes.
  const bool standard = s.spineLength == defaults.spineLength && s.chestLength == defaults.chestLength &&
                        s.neckLength == defaults.neckLength && s.headLength == defaults.headLength &&
                        s.upperArmLength == defaults.upperArmLength &&
                        s.lowerArmLength == defaults.lowerArmLength && s.handLength == defaults.handLength &&
                        s.upperLegLength == defaults.upperLegLength &&
                        s.lowerLegLength == defaults.lowerLegLength && s.footLength == defaults.footLength;
  // The order must match the paint numbers LookOf returns.
  const kx::Vec4 paints[] = {paint.clothes, paint.skin, paint.boots};
  kx::Scene& scene = rig.GetScene();
  for (int i = 0; i < kx::kHumanBoneCount; ++i) {
    const kx::HumanBone bone = static_cast<kx::HumanBone>(i);
    const SegmentLook look = LookOf(bone, s);
    // Has to come before the paint is used as an index below, where -1 would read outside the
    // array.
    if (look.paint < 0) {
      continue;
    }
    std::shared_ptr<const kx::Mesh> mesh;
    if (standard) {
      // The first rig of the default build to get here fills the slot; later ones reuse it,
      // whatever their colours.
      if (!shared[static_cast<size_t>(i)]) {
        shared[static_cast<size_t>(i)] = MakeMesh(look);
      }
      mesh = shared[static_cast<size_t>(i)];
    } else {
      mesh = MakeMesh(look);
    }
    kx::SceneObject& seg = scene.CreateObject(std::string(kx::HumanBoneName(bone)) + "Mesh", &rig.Bone(bone));
    seg.SetLayer(rig.Object().Layer());
    seg.GetTransform().SetLocalPosition(look.center);
    kx::Material material;
    material.color = paints[look.paint];
    seg.AddComponent<kx::MeshRenderer>(std::move(mesh), material);
  }
  // A helmet over the head and a vest over the chest: the figure reads as a soldier, even
  // from behind, where the face does not show.
  static const auto helmet =
      std::make_shared<const kx::Mesh>(kx::MeshBuilder::Box(kx::Vec3(0.23f, 0.1f, 0.25f)));
  // Wider and deeper than the chest box, 0.42 by 0.25 against 0.38 by 0.21, so it encloses the
  // chest's sides instead of vanishing inside.
  static const auto vest =
      std::make_shared<const kx::Mesh>(kx::MeshBuilder::Box(kx::Vec3(0.42f, 0.17f, 0.25f)));
  // Gear size is the same for every build; only its height on the bone follows the proportions.
  // With a head of 0.25 the helmet's centre is at 0.22 and its top at 0.27, just above the head.
  AddGear(rig, B::Head, "HelmetMesh", helmet, kx::Vec3(0.0f, s.headLength * 0.88f, 0.0f), paint.gear);
  AddGear(rig, B::Chest, "VestMesh", vest, kx::Vec3(0.0f, s.chestLength * 0.45f, 0.0f), paint.gear);
}

}  // namespace content
