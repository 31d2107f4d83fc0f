#pragma once

#include <array>

#include "content/characters/CharacterBody.h"
#include "content/characters/Outfit.h"
#include "content/characters/SkinBuilder.h"
#include "engine/animation/HumanoidRig.h"

namespace content::characters {

/// How finely the parts are made: corners round each kind of part, and the small things.
struct Detail {
  /// A multiple of four: the legs part at the middles in front and behind.
  int torso = 16;
  int limb = 10;
  int hand = 8;
  int foot = 10;
  int head = 16;
  int headBands = 10;
  /// Collar, backpack and brims.
  int ring = 12;
  /// Long tubes keep every ring-step-th ring.
  int ringStep = 1;
  /// Eyes, brows, nose, mouth and ears.
  bool face = true;
  /// Small trim: collar, pouch flaps, thumbs, pockets, the buckle, the chin strap.
  bool trim = true;
  /// Shoulder straps and harnesses.
  bool straps = true;
};
Detail DetailOf(BodyDetail level);

/// Where the rig's joints stand at the rest pose (root space, metres), its proportions and
/// how finely to make it: every part is fitted to these.
struct BodyFrame {
  std::array<kx::Vec3, kx::kHumanBoneCount> joints{};
  kx::HumanoidRigSettings settings;
  Detail detail;

  explicit BodyFrame(const kx::HumanoidRig& rig);
  BodyFrame(const kx::HumanPose& rest, const kx::HumanoidRigSettings& settings);

  const kx::Vec3& Joint(kx::HumanBone bone) const { return joints[kx::BoneIndex(bone)]; }
  /// Top of the head, metres above the feet.
  float HeadTop() const;
  /// The head's size against the rig's default, for the parts of the head.
  float HeadScale() const { return settings.headLength / 0.22f; }
};

/// A section of the torso's skin at a height: its centre, half width (x) and half depth (z)
/// and the bones that carry it there.
struct TorsoSection {
  kx::Vec3 centre;
  kx::Vec2 radius;
  Influence influence;
};
TorsoSection TorsoAt(const BodyFrame& body, float y);
/// Squareness of the torso's sections.
inline constexpr float kTorsoSquareness = 2.6f;

/// The paint of the outfit's fabric: camouflage blotches over the jacket and trousers colours
/// (and headgear when it is camouflaged); other colours are kept.
Paint FabricPaint(const Outfit& outfit);

/// A colour darkened (below 1) or lightened by a factor, alpha kept.
inline kx::Vec4 Shade(const kx::Vec4& c, float f) { return kx::Vec4(kx::Vec3(c) * f, c.w); }

/// A side of the body: -1 for the left (-x), +1 for the right.
using Side = float;

// The body's skin and clothes.
void AddTorso(SkinBuilder& b, const BodyFrame& body, const Outfit& outfit, const Paint& fabric);
void AddArm(SkinBuilder& b, const BodyFrame& body, const Outfit& outfit, const Paint& fabric, Side side);
void AddHand(SkinBuilder& b, const BodyFrame& body, const Outfit& outfit, Side side);
void AddLeg(SkinBuilder& b, const BodyFrame& body, const Outfit& outfit, const Paint& fabric, Side side);
void AddBoot(SkinBuilder& b, const BodyFrame& body, const Outfit& outfit, Side side);

// The head, its face and what is worn on it.
void AddHead(SkinBuilder& b, const BodyFrame& body, const Outfit& outfit);
void AddHeadgear(SkinBuilder& b, const BodyFrame& body, const Outfit& outfit, const Paint& fabric);

// Gear over the clothes.
void AddBelt(SkinBuilder& b, const BodyFrame& body, const Outfit& outfit);
void AddChestGear(SkinBuilder& b, const BodyFrame& body, const Outfit& outfit);
void AddBackpack(SkinBuilder& b, const BodyFrame& body, const Outfit& outfit);
void AddKneePads(SkinBuilder& b, const BodyFrame& body, const Outfit& outfit);

}  // namespace content::characters
