#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "content/characters/Outfit.h"
#include "engine/math/Math.h"

namespace kx {
class HumanoidRig;
class Mesh;
class SceneObject;
class SkinnedMeshRenderer;
}  // namespace kx

namespace content::characters {

/// How finely a body is made: the full one near the camera, cheaper ones further off (and
/// for the shadow).
enum class BodyDetail : uint8_t {
  /// Every part, the face and the trim.
  Full,
  /// Fewer corners, no face features or small trim.
  Medium,
  /// The outline: the fewest corners that keep the shape.
  Low,
};

/// From these distances to the camera a dressed character draws its cheaper bodies, metres.
inline constexpr float kMediumDetailFrom = 8.0f;
inline constexpr float kLowDetailFrom = 20.0f;

/// The one skinned mesh of a dressed character, fitted to the rig's rest pose in the rig
/// root's space: skin, clothes, boots, face and the outfit's gear. Bone indices are
/// HumanBone indices.
kx::Mesh BuildCharacterMesh(const kx::HumanoidRig& rig, const Outfit& outfit,
                            BodyDetail detail = BodyDetail::Full);

/// The same mesh shared by every character of equal proportions, outfit and detail alive
/// at once.
std::shared_ptr<const kx::Mesh> CharacterMesh(const kx::HumanoidRig& rig, const Outfit& outfit,
                                              BodyDetail detail = BodyDetail::Full);

/// The inverse bind matrices of the rig's rest pose, root space, in HumanBone order.
std::vector<kx::Mat4> RestPoseInverseBinds(const kx::HumanoidRig& rig);

/// Dresses a rig (built with HumanoidRigSettings.visible = false; a visible rig's box
/// segments are hidden): adds a "Body" object under root with the skinned renderer,
/// bound to the rig's bones at its rest pose whatever pose it stands in now. It draws the
/// cheaper bodies from kMediumDetailFrom and kLowDetailFrom on and casts the low one's shadow.
kx::SkinnedMeshRenderer& DressHumanoid(kx::SceneObject& root, kx::HumanoidRig& rig, const Outfit& outfit);

}  // namespace content::characters
