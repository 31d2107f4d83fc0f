/*
 * Builds the clothed body as stacks of cross-sections fitted to the rig's rest joints: torso,
 * arms, hands, legs and boots. BodyFrame turns the rest pose into joint positions, and TorsoKeys
 * turns those into the torso's profile. AddTorso skins that profile, AddLeg joins its upper edge
 * to the lowest section, and TorsoAt samples it at a height for whatever lies on the torso. Rings
 * carry size, colour and bone influence to the SkinBuilder, which collects the result. Camouflage
 * is a separate paint function handed to the parts that wear fabric.
 */
#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "content/characters/CharacterParts.h"

namespace content::characters {

namespace {

using B = kx::HumanBone;
using kx::Vec2;
using kx::Vec3;
using kx::Vec4;

// One section of the torso's profile: y is a height in root space, z shifts the centre forward or
// back, and the half sizes reach from that centre to the skin.
struct TorsoKey {
  float y;
  float halfWidth;
  float halfDepth;
  float z;
  Influence influence;
  /// The fly and the seat in front and behind, the spine's groove up the back.
  Vec2 dent{0.0f};
};

// The torso's skin from the crotch to under the head, bottom up.
std::vector<TorsoKey> TorsoKeys(const BodyFrame& body) {
  const float h = body.Joint(B::Hips).y, sp = body.Joint(B::Spine).y, c = body.Joint(B::Chest).y;
  const float n = body.Joint(B::Neck).y, hd = body.Joint(B::Head).y;
  // Both factors are 1 at a shoulder width of 0.36 and a hip width of 0.2. They scale widths only;
  // the waist, the upper neck and all depths keep their sizes.
  const float sw = body.settings.shoulderWidth / 0.36f, hw = body.settings.hipWidth / 0.2f;
  // Heights must rise from key to key, because TorsoAt searches upward and divides by the gap
  // between neighbours. Position counts too: AddLeg takes the first key as the seat, and AddTorso
  // treats the last three as bare neck.
  return {
      // Where the legs part: the fly and the seat dip toward the crotch.
      {h - 0.1f, 0.182f * hw, 0.1f, -0.004f, Rigid(B::Hips), {0.45f, 0.42f}},
      {h - 0.05f, 0.178f * hw, 0.11f, -0.003f, Rigid(B::Hips), {0.08f, 0.2f}},
      {h + 0.015f, 0.16f * hw, 0.105f, 0.0f, Rigid(B::Hips), {0.02f, 0.03f}},
      {h + 0.05f, 0.152f, 0.1f, 0.004f, Blend(B::Hips, B::Spine, 0.5f), {0.0f, 0.04f}},
      {sp + 0.08f, 0.152f, 0.103f, 0.008f, Blend(B::Spine, B::Chest, 0.3f), {0.0f, 0.05f}},
      {c + 0.05f, 0.158f * sw, 0.113f, 0.012f, Blend(B::Spine, B::Chest, 0.8f), {0.0f, 0.05f}},
      {c + 0.13f, 0.163f * sw, 0.118f, 0.014f, Rigid(B::Chest), {0.0f, 0.03f}},
      {n - 0.025f, 0.166f * sw, 0.1f, 0.0f, Rigid(B::Chest)},
      {n + 0.02f, 0.118f * sw, 0.082f, -0.012f, Blend(B::Chest, B::Neck, 0.25f)},
      {n + 0.045f, 0.068f, 0.066f, -0.008f, Blend(B::Chest, B::Neck, 0.7f)},
      {hd, 0.061f, 0.062f, -0.006f, Blend(B::Neck, B::Head, 0.5f)},
      {hd + 0.05f, 0.054f, 0.056f, -0.012f, Rigid(B::Head)},
  };
}

// Smooth value noise in 0..1, for the camouflage blotches.
float Hash(int x, int y, int z) {
  // The casts to unsigned make negative cells wrap in a defined way, so the noise also works left
  // of and behind the origin.
  uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
               static_cast<uint32_t>(z) * 83492791u;
  h = (h ^ (h >> 13)) * 1274126177u;
  // The low 16 bits over 65535 give a value from 0 to 1, both ends included.
  return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

float ValueNoise(const Vec3& p) {
  Vec3 f = glm::floor(p);
  Vec3 t = p - f;
  // Eases the blend so its slope is zero at the cell borders, which would otherwise show as
  // creases. A quarter of the way in, 0.25 becomes 0.156.
  t = t * t * (3.0f - 2.0f * t);
  int x = static_cast<int>(f.x), y = static_cast<int>(f.y), z = static_cast<int>(f.z);
  float v = 0.0f;
  for (int k = 0; k < 8; ++k) {
    // The three bits of k pick one of the cell's eight corners. Their weights add up to 1, so the
    // sum stays within the range of Hash.
    int dx = k & 1, dy = (k >> 1) & 1, dz = (k >> 2) & 1;
    float w = (dx ? t.x : 1.0f - t.x) * (dy ? t.y : 1.0f - t.y) * (dz ? t.z : 1.0f - t.z);
    v += w * Hash(x + dx, y + dy, z + dz);
  }
  return v;
}

// Corners round the torso: a multiple of four, so that the middles in front, behind and at
// the sides are corners the legs can part at.
int TorsoSides(const BodyFrame& body) { return std::max(8, (body.detail.torso + 3) / 4 * 4); }

// Keeps the key's dents, which TorsoAt leaves out. AddTorso and AddLeg both build the lowest ring
// through here, so the edge they share has the same shape.
Ring TorsoRing(const TorsoKey& key) {
  Ring r;
  r.centre = Vec3(0.0f, key.y, key.z);
  r.radius = Vec2(key.halfWidth, key.halfDepth);
  r.influence = key.influence;
  r.squareness = kTorsoSquareness;
  r.dent = key.dent;
  return r;
}

}  // namespace

BodyFrame::BodyFrame(const kx::HumanoidRig& rig) : BodyFrame(rig.RestPose(), rig.Settings()) {}

BodyFrame::BodyFrame(const kx::HumanPose& rest, const kx::HumanoidRigSettings& s) : settings(s) {
  // Rest rotations are identity, so a joint is the sum of the offsets down from the hips.
  for (int i = 0; i < kx::kHumanBoneCount; ++i) {
    // Parents must come before their children in the bone order, since each joint adds its offset
    // to its parent's finished position. B::Count as the parent marks the root.
    B parent = kx::HumanBoneParent(static_cast<B>(i));
    Vec3 base = parent == B::Count ? Vec3(0.0f) : joints[kx::BoneIndex(parent)];
    joints[static_cast<size_t>(i)] = base + rest[static_cast<size_t>(i)].position;
  }
}

float BodyFrame::HeadTop() const { return Joint(B::Head).y + settings.headLength; }

// Interpolates between the two keys around y. Beyond either end the size and influence stay those
// of the end key, while the centre keeps the height asked for.
TorsoSection TorsoAt(const BodyFrame& body, float y) {
  std::vector<TorsoKey> keys = TorsoKeys(body);
  size_t i = 0;
  // Stops at the last but one key, so that keys[i + 1] exists for heights above the top as well.
  while (i + 2 < keys.size() && keys[i + 1].y < y) {
    ++i;
  }
  const TorsoKey &a = keys[i], &b = keys[i + 1];
  float t = kx::Clamp01((y - a.y) / (b.y - a.y));
  TorsoSection s;
  s.centre = Vec3(0.0f, y, kx::LerpUnclamped(a.z, b.z, t));
  s.radius =
      Vec2(kx::LerpUnclamped(a.halfWidth, b.halfWidth, t), kx::LerpUnclamped(a.halfDepth, b.halfDepth, t));
  s.influence = Mix(a.influence, b.influence, t);
  return s;
}

// Returns an empty paint for a plain outfit; the parts test for that and then pass the builder no
// paint at all.
Paint FabricPaint(const Outfit& o) {
  if (!o.camouflage) {
    return nullptr;
  }
  // Takes the outfit by copy, so the paint does not depend on the caller's object staying alive.
  return [o](const Vec3& centre, const Vec4& base) {
    // Fabric is known only by an exact colour match. A part that should take the blotches must use
    // the outfit's colour unchanged, as even a slight shade makes it a different colour.
    bool fabric = base == o.jacket || base == o.trousers || (o.headgearCamo && base == o.headgearColor);
    if (!fabric) {
      return base;
    }
    // Two octaves stretched along the body give long, broken blotches.
    Vec3 p = centre / o.camoScale * Vec3(1.0f, 0.6f, 1.0f);
    // The finer octave is shifted so that the two do not line up at the origin. Weights of 0.7 and
    // 0.3 keep n in 0..1, the range the thresholds below are set for.
    float n = ValueNoise(p) * 0.7f + ValueNoise(p * 2.3f + Vec3(17.0f)) * 0.3f;
    if (n < 0.36f) {
      return o.camo[0];
    }
    // Must be tested before the 0.54 limit, which would catch these values too. For example 0.7
    // takes camo[2], 0.6 takes camo[1], 0.45 keeps the base and 0.3 takes camo[0].
    if (n > 0.66f) {
      return o.camo[2];
    }
    if (n > 0.54f) {
      return o.camo[1];
    }
    return base;
  };
}

void AddTorso(SkinBuilder& b, const BodyFrame& body, const Outfit& o, const Paint& fabric) {
  std::vector<TorsoKey> keys = TorsoKeys(body);
  const float hips = body.Joint(B::Hips).y;
  std::vector<Ring> rings;
  for (size_t i = 0; i < keys.size(); ++i) {
    Ring r = TorsoRing(keys[i]);
    // The last three of the twelve keys are the neck: round sections instead of the torso's
    // squarer ones, and skin in place of the jacket.
    r.squareness = i + 3 < keys.size() ? kTorsoSquareness : 2.0f;
    // Trousers to under the belt, the jacket to the collar, then the neck.
    r.color = keys[i].y < hips ? o.trousers : (i + 3 < keys.size() ? o.jacket : o.skin);
    rings.push_back(r);
  }
  // Open below: the legs close it.
  SurfaceStyle style;
  style.startCap = -1.0f;
  style.endCap = 0.0f;
  // The style takes a pointer, so an empty paint has to become null here.
  style.paint = fabric ? &fabric : nullptr;
  b.Tube(rings, TorsoSides(body), style);

  // The collar stands a little off the neck, higher behind than in front.
  if (!body.detail.trim) {
    return;
  }
  const float n = body.Joint(B::Neck).y;
  std::vector<Ring> collar;
  // Each entry packs a height, a growth off the skin and a backward tilt. The first and last have
  // no growth, so the collar rises from the neck's surface and folds back onto it.
  for (const Vec3& k : {Vec3(n + 0.01f, 0.0f, 0.0f), Vec3(n + 0.015f, 0.014f, 0.0f),
                        Vec3(n + 0.065f, 0.011f, 0.4f), Vec3(n + 0.065f, 0.0f, 0.4f)}) {
    TorsoSection s = TorsoAt(body, k.x);
    Ring r;
    r.centre = s.centre;
    // Tilts the ring's front-to-back axis. At 0.4 and a half depth of 0.07 the front edge drops
    // about 26 mm and the back edge rises as much.
    r.v = glm::normalize(Vec3(0.0f, -k.z, 1.0f));
    r.radius = s.radius + Vec2(k.y);
    r.influence = s.influence;
    r.color = Shade(o.jacket, 0.92f);
    collar.push_back(r);
  }
  SurfaceStyle open;
  open.startCap = open.endCap = -1.0f;
  b.Tube(collar, body.detail.ring, open);
}

void AddArm(SkinBuilder& b, const BodyFrame& body, const Outfit& o, const Paint& fabric, Side side) {
  const B upper = side < 0.0f ? B::LeftUpperArm : B::RightUpperArm;
  const B lower = side < 0.0f ? B::LeftLowerArm : B::RightLowerArm;
  const B hand = side < 0.0f ? B::LeftHand : B::RightHand;
  const Vec3 shoulder = body.Joint(upper), elbow = body.Joint(lower), wrist = body.Joint(hand);
  struct Key {
    Vec3 at;
    Vec2 radius;
    Influence influence;
  };
  // The shoulder's round top blends into the chest so that a raised arm stays attached.
  const Vec3 out(side * 0.012f, 0.0f, 0.0f);
  // The offsets run straight down in y, so the keys fit a rest pose with hanging arms. The 12 mm
  // shift outward is repeated in AddHand, and the two must change together to keep the hand in
  // line with the sleeve.
  const Key keys[] = {
      {shoulder + Vec3(0.0f, 0.028f, 0.0f), {0.036f, 0.042f}, Blend(B::Chest, upper, 0.5f)},
      {shoulder + out + Vec3(0.0f, 0.005f, 0.0f), {0.056f, 0.06f}, Blend(B::Chest, upper, 0.75f)},
      {shoulder + out + Vec3(side * 0.004f, -0.05f, 0.0f), {0.058f, 0.058f}, Rigid(upper)},
      {shoulder + out + Vec3(0.0f, -0.12f, 0.0f), {0.052f, 0.055f}, Rigid(upper)},
      {elbow + out + Vec3(0.0f, 0.06f, 0.0f), {0.045f, 0.047f}, Rigid(upper)},
      {elbow + out, {0.043f, 0.045f}, Blend(upper, lower, 0.5f)},
      {elbow + out + Vec3(0.0f, -0.05f, 0.0f), {0.045f, 0.046f}, Rigid(lower)},
      {wrist + out + Vec3(0.0f, 0.09f, 0.0f), {0.039f, 0.041f}, Rigid(lower)},
      {wrist + out + Vec3(0.0f, 0.035f, 0.0f), {0.037f, 0.039f}, Rigid(lower)},
      {wrist + out + Vec3(0.0f, 0.03f, 0.0f), {0.026f, 0.03f}, Blend(lower, hand, 0.2f)},
  };
  std::vector<Ring> rings;
  for (size_t i = 0; i < std::size(keys); ++i) {
    Ring r;
    r.centre = keys[i].at;
    r.u = kx::kVecRight;
    r.v = kx::kVecForward;
    r.radius = keys[i].radius;
    r.influence = keys[i].influence;
    // With ten keys this picks the eighth, 0.09 above the wrist, and darkens it for the cuff.
    // Adding keys after it moves the cuff.
    r.color = i + 3 == std::size(keys) ? Shade(o.jacket, 0.9f) : o.jacket;
    rings.push_back(r);
  }
  SurfaceStyle style;
  style.startCap = 0.012f;
  style.endCap = 0.0f;
  style.paint = fabric ? &fabric : nullptr;
  b.Tube(rings, body.detail.limb, style);
}

void AddHand(SkinBuilder& b, const BodyFrame& body, const Outfit& o, Side side) {
  const B lower = side < 0.0f ? B::LeftLowerArm : B::RightLowerArm;
  const B hand = side < 0.0f ? B::LeftHand : B::RightHand;
  const Vec3 wrist = body.Joint(hand) + Vec3(side * 0.012f, 0.0f, 0.0f);
  // The sizes below are drawn for a hand of 0.09. A length of 0.108 gives 1.2, so the last ring
  // sits 0.174 below the wrist instead of 0.145; the curl is not scaled.
  const float s = body.settings.handLength / 0.09f;
  const Vec4 color = o.gloves ? o.gloveColor : o.skin;
  // A mitten: palm and fingers in one, curled a little toward the thigh; the palm faces in.
  struct Key {
    float down;
    Vec2 radius;
    float curl;
  };
  const Key keys[] = {{-0.015f, {0.022f, 0.028f}, 0.0f}, {0.01f, {0.024f, 0.034f}, 0.0f},
                      {0.05f, {0.023f, 0.043f}, 0.0f},   {0.085f, {0.02f, 0.042f}, 0.002f},
                      {0.12f, {0.018f, 0.038f}, 0.008f}, {0.145f, {0.015f, 0.032f}, 0.016f}};
  std::vector<Ring> rings;
  for (const Key& k : keys) {
    Ring r;
    r.centre = wrist + Vec3(-side * k.curl, -k.down * s, 0.0f);
    r.radius = k.radius * s;
    // Only the ring above the wrist is shared with the forearm, which lets the wrist bend without
    // a break while the mitten itself stays stiff.
    r.influence = k.down < 0.0f ? Blend(lower, hand, 0.5f) : Rigid(hand);
    r.color = color;
    rings.push_back(r);
  }
  SurfaceStyle style;
  style.startCap = 0.0f;
  style.endCap = 0.008f * s;
  b.Tube(rings, body.detail.hand, style);

  // The thumb, from the heel of the palm forward and down.
  if (!body.detail.trim) {
    return;
  }
  std::vector<Ring> thumb;
  const Vec3 base = wrist + Vec3(-side * 0.01f, -0.025f * s, 0.028f * s);
  const Vec3 tip = wrist + Vec3(-side * 0.02f, -0.08f * s, 0.05f * s);
  const Vec3 axis = glm::normalize(tip - base);
  // The thumb points mostly downward, never along the forward axis, so this cross product cannot
  // vanish. The two axes span the plane across the thumb.
  const Vec3 u = glm::normalize(glm::cross(axis, kx::kVecForward));
  const Vec3 v = glm::cross(u, axis);
  for (int i = 0; i < 3; ++i) {
    float t = static_cast<float>(i) / 2.0f;
    Ring r;
    r.centre = glm::mix(base, tip, t);
    r.u = u;
    r.v = v;
    r.radius = Vec2(kx::Lerp(0.014f, 0.01f, t) * s);
    r.influence = Rigid(hand);
    r.color = color;
    thumb.push_back(r);
  }
  style.startCap = 0.0f;
  style.endCap = 0.008f * s;
  b.Tube(thumb, 6, style);
}

void AddLeg(SkinBuilder& b, const BodyFrame& body, const Outfit& o, const Paint& fabric, Side side) {
  const B upper = side < 0.0f ? B::LeftUpperLeg : B::RightUpperLeg;
  const B lower = side < 0.0f ? B::LeftLowerLeg : B::RightLowerLeg;
  const Vec3 hip = body.Joint(upper), knee = body.Joint(lower);
  const Vec3 ankle = body.Joint(side < 0.0f ? B::LeftFoot : B::RightFoot);
  struct Key {
    Vec3 at;
    Vec2 radius;
    Influence influence;
  };
  // Below the seat the thigh is shared with the hips so that a swinging leg keeps its shape.
  const Key keys[] = {
      {hip + Vec3(0.0f, -0.12f, 0.0f), {0.088f, 0.092f}, Blend(B::Hips, upper, 0.6f)},
      {hip + Vec3(side * 0.002f, -0.2f, 0.0f), {0.08f, 0.085f}, Rigid(upper)},
      {knee + Vec3(0.0f, 0.08f, 0.0f), {0.066f, 0.07f}, Rigid(upper)},
      {knee + Vec3(0.0f, 0.0f, 0.005f), {0.062f, 0.066f}, Blend(upper, lower, 0.5f)},
      {knee + Vec3(0.0f, -0.06f, -0.004f), {0.06f, 0.066f}, Rigid(lower)},
      {knee + Vec3(0.0f, -0.15f, -0.012f), {0.059f, 0.068f}, Rigid(lower)},
      // Bloused over the boot tops.
      {ankle + Vec3(0.0f, 0.17f, -0.004f), {0.06f, 0.065f}, Rigid(lower)},
      {ankle + Vec3(0.0f, 0.145f, -0.004f), {0.052f, 0.057f}, Rigid(lower)},
  };
  // The top of the leg is its half of the torso's lowest ring and the crotch: the trousers
  // are one skin, so no seam shows where the legs leave the hips.
  const Ring seat = TorsoRing(TorsoKeys(body).front());
  // Must be the count AddTorso uses, or the leg's top corners would not meet those of the torso.
  const int sides = TorsoSides(body);
  std::vector<SkinPoint> top;
  for (int k = 0; k <= sides / 2; ++k) {
    // Walks half of the ring, both middles included. With 16 sides the right leg takes corners 12
    // to 15 and then 0 to 4, back to front, and the left takes 4 to 12, front to back; both thus
    // run the same way round.
    int around = side > 0.0f ? (3 * sides / 4 + k) % sides : sides / 4 + k;
    float angle = 2.0f * kx::kPi * static_cast<float>(around) / static_cast<float>(sides);
    top.push_back({RingPoint(seat, angle), seat.influence});
  }
  // The crotch point lies on the body's middle line, so both legs share it. It closes the open
  // half ring into a loop round the thigh.
  top.push_back({seat.centre + Vec3(0.0f, -0.04f, -0.002f), seat.influence});
  // The leg's rings take their corners at the angles round the thigh that the top's have.
  const Vec3 axis = keys[0].at;
  std::vector<float> angles;
  for (const SkinPoint& p : top) {
    // Dividing by the radii gives the angle as RingPoint counts it on an ellipse, not the plain
    // direction from the centre.
    float a =
        std::atan2((p.position.z - axis.z) / keys[0].radius.y, (p.position.x - axis.x) / keys[0].radius.x);
    // Keeps the angles from running backward where atan2 jumps at half a turn, which would twist
    // the rows. After 2.5, a value of -3.1 becomes 3.18.
    while (!angles.empty() && a < angles.back()) {
      a += 2.0f * kx::kPi;
    }
    angles.push_back(a);
  }
  std::vector<std::vector<SkinPoint>> rows = {top};
  const size_t step = static_cast<size_t>(body.detail.ringStep);
  for (size_t i = 0; i < std::size(keys); ++i) {
    // Thins the rows as the detail asks but always keeps the last, so the trousers end at the same
    // height. Of the eight keys, a step of 2 keeps the 2nd, 4th, 6th and 8th, and a step of 3 the
    // 3rd, 6th and 8th.
    if ((i + 1) % step != 0 && i + 1 != std::size(keys)) {
      continue;
    }
    Ring r;
    r.centre = keys[i].at;
    r.radius = keys[i].radius;
    r.influence = keys[i].influence;
    std::vector<SkinPoint> row;
    for (float a : angles) {
      row.push_back({RingPoint(r, a), r.influence});
    }
    rows.push_back(std::move(row));
  }
  // A last row with all its points at the centre closes the trouser leg at the bottom. It has as
  // many points as the other rows, so they pair up corner by corner.
  rows.emplace_back(top.size(), SkinPoint{keys[std::size(keys) - 1].at, keys[std::size(keys) - 1].influence});
  SurfaceStyle style;
  style.paint = fabric ? &fabric : nullptr;
  b.Surface(rows, {o.trousers}, style);

  // A cargo pocket on the outside of the thigh.
  if (!body.detail.trim) {
    return;
  }
  const Vec3 pocket = hip + Vec3(side * 0.083f, -0.24f, 0.005f);
  b.Box(pocket, kx::Mat3(1.0f), Vec3(0.008f, 0.055f, 0.05f), Rigid(upper), Shade(o.trousers, 0.85f));
}

void AddBoot(SkinBuilder& b, const BodyFrame& body, const Outfit& o, Side side) {
  const B lower = side < 0.0f ? B::LeftLowerLeg : B::RightLowerLeg;
  const B foot = side < 0.0f ? B::LeftFoot : B::RightFoot;
  const Vec3 ankle = body.Joint(foot);
  // Stretches the foot along its length only; a foot length of 0.22 gives 1. Widths and heights
  // stay, so the boot still fits its shaft.
  const float len = body.settings.footLength / 0.22f;
  // The shaft, from under the trousers down into the foot.
  std::vector<Ring> shaft;
  const struct {
    float up;
    Vec2 radius;
    Influence influence;
  } shaftKeys[] = {{0.16f, {0.051f, 0.057f}, Rigid(lower)},
                   {0.1f, {0.049f, 0.056f}, Rigid(lower)},
                   {0.05f, {0.047f, 0.056f}, Blend(lower, foot, 0.5f)},
                   {0.01f, {0.045f, 0.055f}, Rigid(foot)}};
  for (const auto& k : shaftKeys) {
    Ring r;
    r.centre = ankle + Vec3(0.0f, k.up, -0.006f);
    r.radius = k.radius;
    r.influence = k.influence;
    r.color = o.boots;
    shaft.push_back(r);
  }
  SurfaceStyle style;
  style.startCap = 0.0f;
  style.endCap = -1.0f;
  b.Tube(shaft, body.detail.foot, style);

  // The foot, heel to toe, with a darker sole.
  const Vec3 ground(ankle.x, 0.0f, ankle.z);
  const struct {
    float z;
    float top;
    float halfWidth;
  } footKeys[] = {{-0.065f, 0.1f, 0.042f}, {-0.045f, 0.125f, 0.05f}, {0.02f, 0.11f, 0.052f},
                  {0.09f, 0.075f, 0.054f}, {0.15f, 0.065f, 0.048f},  {0.19f, 0.055f, 0.036f}};
  std::vector<Ring> rings;
  for (const auto& k : footKeys) {
    Ring r;
    // Centre and half height are both half of top, so the section reaches from the floor to top:
    // 0.125 gives a centre at 0.0625.
    r.centre = ground + Vec3(0.0f, k.top * 0.5f, k.z * len);
    r.u = kx::kVecRight;
    r.v = kx::kVecUp;
    r.radius = Vec2(k.halfWidth, k.top * 0.5f);
    r.squareness = 3.2f;
    r.influence = Rigid(foot);
    r.color = o.boots;
    rings.push_back(r);
  }
  const Vec4 soleColor = Shade(o.boots, 0.45f);
  Paint soles = [soleColor](const Vec3& centre, const Vec4& base) {
    // Decides by the height of the centre passed in, so only what lies within 14 mm of the floor
    // turns into sole.
    return centre.y < 0.014f ? soleColor : base;
  };
  style.smooth = false;
  style.startCap = 0.0f;
  style.endCap = 0.012f;
  style.paint = &soles;
  b.Tube(rings, body.detail.foot, style);
}

}  // namespace content::characters
