#pragma once

#include "engine/animation/HumanoidRig.h"
#include "engine/math/Math.h"

namespace content {

/// Colours of a character's clothes, skin (head, hands), boots, helmet and vest, RGBA 0..1.
struct BodyPaint {
  kx::Vec4 clothes{0.33f, 0.4f, 0.25f, 1.0f};
  kx::Vec4 skin{0.85f, 0.68f, 0.55f, 1.0f};
  kx::Vec4 boots{0.15f, 0.13f, 0.1f, 1.0f};
  kx::Vec4 gear{0.22f, 0.26f, 0.17f, 1.0f};
};

/// Gives every bone of a rig a flat-shaded box or capsule (child objects named
/// "<Bone>Mesh"), sized by the rig's proportions, and a helmet ("HelmetMesh") and vest
/// ("VestMesh"); rigs of the default build share meshes.
void AddBodySegments(kx::HumanoidRig& rig, const BodyPaint& paint = {});

}  // namespace content
