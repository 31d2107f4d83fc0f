/*
 * Adds the gear worn over the clothes: belt, chest gear, backpack and knee pads. Most of it is
 * placed by asking the torso for its surface at a height and standing off from that, so it follows
 * the body's proportions. Band wraps the torso, Strap follows a path of points, and Pouch is a box
 * with a flap. Pieces take their influence from the torso section or bone they sit on, so they
 * move with the body. The stand-off distances depend on each other: an outer piece starts where
 * the layer beneath it ends.
 */
#include <algorithm>
#include <vector>

#include "content/characters/CharacterParts.h"

namespace content::characters {

namespace {

using B = kx::HumanBone;
using kx::Vec2;
using kx::Vec3;
using kx::Vec4;

// A band round the torso between two heights, standing off its skin by out (x, z); the
// ends fold back onto the skin so the band looks solid.
void Band(SkinBuilder& b, const BodyFrame& body, float y0, float y1, const Vec2& out, float squareness,
          const Vec4& color, int steps = 1) {
  // Builds steps + 1 rings at full stand-off between two that lie on the skin, 4 mm beyond each
  // edge. More steps let a tall band follow the torso's curve; steps must be at least 1, as it
  // divides the height.
  std::vector<Ring> rings;
  auto ring = [&](float y, const Vec2& grow) {
    TorsoSection s = TorsoAt(body, y);
    Ring r;
    r.centre = s.centre;
    r.radius = s.radius + grow;
    r.influence = s.influence;
    r.squareness = squareness;
    r.color = color;
    rings.push_back(r);
  };
  ring(y0 - 0.004f, Vec2(0.0f));
  for (int i = 0; i <= steps; ++i) {
    ring(kx::LerpUnclamped(y0, y1, static_cast<float>(i) / static_cast<float>(steps)), out);
  }
  ring(y1 + 0.004f, Vec2(0.0f));
  SurfaceStyle style;
  style.startCap = style.endCap = -1.0f;
  b.Tube(rings, body.detail.torso, style);
}

// Where the torso's front (+1) or back (-1) surface is at a height, with what stands on it.
Vec3 TorsoFace(const BodyFrame& body, float y, float face, float over) {
  TorsoSection s = TorsoAt(body, y);
  // Gives the point on the body's middle line only; callers add their own sideways shift.
  return s.centre + Vec3(0.0f, 0.0f, face * (s.radius.y + over));
}

// A strap along a path of points, flat against the body: width across, thickness outward.
void Strap(SkinBuilder& b, const BodyFrame& body, const std::vector<Vec3>& path,
           const std::vector<Influence>& influences, float width, float thickness, const Vec4& color) {
  if (!body.detail.straps) {
    return;
  }
  std::vector<Ring> rings;
  for (size_t i = 0; i < path.size(); ++i) {
    // Direction from the previous point to the next, which gives an even bend at the corners; the
    // end points use their one neighbour. The path needs at least two points, and the two used
    // here must differ.
    Vec3 along = path[std::min(i + 1, path.size() - 1)] - path[i > 0 ? i - 1 : 0];
    Vec3 across = kx::SafeNormalize(glm::cross(along, Vec3(0.0f, 0.0f, 1.0f)));
    // A stretch running straight along z has no sideways direction from the cross product, so the
    // body's right is taken instead.
    if (glm::dot(across, across) < 0.5f) {
      across = kx::kVecRight;
    }
    Ring r;
    r.centre = path[i];
    r.u = across;
    r.v = glm::normalize(glm::cross(across, along));
    // These are half sizes: a width of 0.022 makes a strap 44 mm wide.
    r.radius = Vec2(width, thickness);
    r.squareness = 4.0f;
    // A short list repeats its last entry, so a single influence can serve the whole path. The
    // list must not be empty.
    r.influence = influences[std::min(i, influences.size() - 1)];
    r.color = color;
    rings.push_back(r);
  }
  SurfaceStyle style;
  style.smooth = false;
  b.Tube(rings, 4, style);
}

// A pouch with a darker flap over its top.
void Pouch(SkinBuilder& b, const BodyFrame& body, const Vec3& centre, const Vec3& half, float face,
           const Influence& influence, const Vec4& color) {
  b.Box(centre, kx::Mat3(1.0f), half, influence, color);
  if (!body.detail.trim) {
    return;
  }
  // The flap covers from 0.45 to 1.05 of the half height, just over the pouch's top edge. Shifted
  // 3 mm and 2 mm deeper, it stands 5 mm out on the outer side.
  b.Box(centre + Vec3(0.0f, half.y * 0.75f, face * 0.003f), kx::Mat3(1.0f),
        Vec3(half.x + 0.003f, half.y * 0.3f, half.z + 0.002f), influence, Shade(color, 0.82f));
}

}  // namespace

void AddBelt(SkinBuilder& b, const BodyFrame& body, const Outfit& o) {
  const float h = body.Joint(B::Hips).y;
  Band(b, body, h - 0.005f, h + 0.04f, Vec2(0.011f), kTorsoSquareness, o.belt);
  if (!body.detail.trim) {
    return;
  }
  TorsoSection front = TorsoAt(body, h + 0.018f);
  // The belt stands 11 mm off the skin and the buckle reaches from 9 to 19 mm, so it is sunk into
  // the belt and leaves no gap.
  b.Box(TorsoFace(body, h + 0.018f, 1.0f, 0.014f), kx::Mat3(1.0f), Vec3(0.026f, 0.017f, 0.005f),
        front.influence, Vec4(0.46f, 0.44f, 0.38f, 1.0f));
  // Two pouches at the back of the belt.
  for (float side : {-1.0f, 1.0f}) {
    // Ends up 20 mm off the skin at the middle, as much as the pouch's half depth, so the pouch
    // starts at the skin there.
    Vec3 at = TorsoFace(body, h + 0.005f, -1.0f, 0.03f) + Vec3(side * 0.095f, 0.0f, 0.01f);
    Pouch(b, body, at, Vec3(0.035f, 0.04f, 0.02f), -1.0f, front.influence, o.pouches);
  }
}

void AddChestGear(SkinBuilder& b, const BodyFrame& body, const Outfit& o) {
  if (o.chest == ChestGear::None) {
    return;
  }
  const float c = body.Joint(B::Chest).y, n = body.Joint(B::Neck).y;
  const float top = n - 0.05f, low = c - 0.09f;
  const Influence chest = TorsoAt(body, c + 0.08f).influence;
  auto strapOver = [&](float side, float frontY, float backY, float over) {
    Vec3 front = TorsoFace(body, frontY, 1.0f, over) + Vec3(side * 0.09f, 0.0f, 0.0f);
    Vec3 back = TorsoFace(body, backY, -1.0f, over) + Vec3(side * 0.09f, 0.0f, 0.0f);
    Vec3 peak(side * 0.1f, n + 0.035f, -0.012f);
    Strap(b, body,
          {front, glm::mix(front, peak, 0.6f) + Vec3(0.0f, 0.01f, 0.0f), peak,
           glm::mix(back, peak, 0.6f) + Vec3(0.0f, 0.01f, 0.0f), back},
          {chest}, 0.026f, 0.007f, o.vest);
  };
  if (o.chest == ChestGear::PlateCarrier) {
    // Stands off 26 mm in front and behind but only 8 mm at the sides, which gives the look of
    // plates. Two steps add a ring at mid-height.
    Band(b, body, low, top, Vec2(0.008f, 0.026f), 3.6f, o.vest, 2);
    for (float side : {-1.0f, 1.0f}) {
      strapOver(side, top, top, 0.02f);
    }
    // Three magazines across the front, a flat pouch and a grab handle on the back.
    const float y = low + 0.065f;
    const Influence at = TorsoAt(body, y).influence;
    for (float x : {-0.075f, 0.0f, 0.075f}) {
      // Centred 45 mm out with a half depth of 20 mm, the magazines begin at 25 mm, 1 mm inside
      // the carrier's front. Change the band's depth and these together.
      Pouch(b, body, TorsoFace(body, y, 1.0f, 0.045f) + Vec3(x, 0.0f, 0.0f), Vec3(0.032f, 0.052f, 0.02f),
            1.0f, at, o.pouches);
    }
    Pouch(b, body, TorsoFace(body, c + 0.07f, -1.0f, 0.05f), Vec3(0.085f, 0.085f, 0.024f), -1.0f, chest,
          o.pouches);
    b.Box(TorsoFace(body, top - 0.012f, -1.0f, 0.035f), kx::Mat3(1.0f), Vec3(0.035f, 0.01f, 0.012f), chest,
          Shade(o.vest, 0.7f));
    return;
  }
  // The chest rig: a panel of pouches on the chest, a harness crossing on the back.
  const float y = c + 0.02f;
  const Influence at = TorsoAt(body, y).influence;
  // The panel fills the first 24 mm off the skin; the pouches below reach from 20 to 52 mm and so
  // overlap it.
  b.Box(TorsoFace(body, y, 1.0f, 0.012f), kx::Mat3(1.0f), Vec3(0.13f, 0.065f, 0.012f), at, o.vest);
  for (float x : {-0.096f, -0.032f, 0.032f, 0.096f}) {
    Pouch(b, body, TorsoFace(body, y, 1.0f, 0.036f) + Vec3(x, 0.0f, 0.0f), Vec3(0.028f, 0.048f, 0.016f), 1.0f,
          at, o.pouches);
  }
  for (float side : {-1.0f, 1.0f}) {
    Vec3 front = TorsoFace(body, y + 0.06f, 1.0f, 0.012f) + Vec3(side * 0.09f, 0.0f, 0.0f);
    Vec3 peak(side * 0.1f, n + 0.035f, -0.012f);
    Vec3 shoulderBack = TorsoFace(body, n - 0.03f, -1.0f, 0.008f) + Vec3(side * 0.08f, 0.0f, 0.0f);
    Vec3 middle = TorsoFace(body, c + 0.05f, -1.0f, 0.01f);
    // The sign of side flips here: each strap passes the middle of the back and ends on the other
    // side, so the pair forms a cross.
    Vec3 hip = TorsoFace(body, c - 0.06f, -1.0f, 0.006f) + Vec3(-side * 0.11f, 0.0f, 0.0f);
    Strap(b, body,
          {front, glm::mix(front, peak, 0.6f) + Vec3(0.0f, 0.01f, 0.0f), peak, shoulderBack, middle, hip},
          {chest, chest, chest, chest, chest, TorsoAt(body, c - 0.06f).influence}, 0.022f, 0.006f, o.vest);
  }
  // The waist band spans the height c - 0.06 where the harness straps end, and so covers their
  // ends.
  Band(b, body, c - 0.07f, c - 0.045f, Vec2(0.008f), kTorsoSquareness, o.vest);
}

void AddBackpack(SkinBuilder& b, const BodyFrame& body, const Outfit& o) {
  if (!o.backpack) {
    return;
  }
  const float c = body.Joint(B::Chest).y, n = body.Joint(B::Neck).y;
  // Moves the pack and its front straps further out over a plate carrier, which is thicker than
  // the other chest gear.
  const float over = o.chest == ChestGear::PlateCarrier ? 0.05f : 0.02f;
  // The pack does not bend: all of it rides on the chest as the upper back does.
  const Influence chest = TorsoAt(body, c + 0.08f).influence;
  // A z coordinate, not a distance: the plane behind the body that the pack rests against. Smaller
  // values lie further back.
  const float back = TorsoAt(body, c + 0.08f).centre.z - TorsoAt(body, c + 0.08f).radius.y - over;
  std::vector<Ring> rings;
  // Each key holds a height, a half width and a half depth. The deepest, 0.075, equals the shift
  // of the centre below, so the pack just touches the plane at back.
  const Vec3 keys[] = {{c - 0.12f, 0.12f, 0.055f},
                       {c - 0.1f, 0.14f, 0.07f},
                       {n - 0.05f, 0.14f, 0.075f},
                       {n + 0.01f, 0.11f, 0.06f}};
  for (const Vec3& k : keys) {
    Ring r;
    r.centre = Vec3(0.0f, k.x, back - 0.075f);
    r.radius = Vec2(k.y, k.z);
    r.squareness = 3.4f;
    r.influence = chest;
    r.color = o.backpackColor;
    rings.push_back(r);
  }
  SurfaceStyle style;
  style.startCap = 0.0f;
  style.endCap = 0.01f;
  b.Tube(rings, body.detail.ring, style);
  // A pocket on its back, straps over the shoulders.
  Pouch(b, body, Vec3(0.0f, c - 0.02f, back - 0.155f), Vec3(0.09f, 0.08f, 0.02f), -1.0f, chest,
        Shade(o.backpackColor, 0.9f));
  for (float side : {-1.0f, 1.0f}) {
    Vec3 top(side * 0.085f, n + 0.04f, -0.03f);
    Vec3 front = TorsoFace(body, c + 0.02f, 1.0f, over) + Vec3(side * 0.11f, 0.0f, 0.0f);
    Vec3 high = TorsoFace(body, n - 0.04f, 1.0f, over) + Vec3(side * 0.1f, 0.0f, 0.0f);
    // Starts 20 mm inside the pack so that the strap seems to grow out of it, then runs over the
    // shoulder and down the chest.
    Strap(b, body, {Vec3(side * 0.09f, n, back - 0.02f), top, high, front}, {chest}, 0.022f, 0.007f,
          Shade(o.backpackColor, 0.75f));
  }
}

void AddKneePads(SkinBuilder& b, const BodyFrame& body, const Outfit& o) {
  if (!o.kneePads) {
    return;
  }
  for (float side : {-1.0f, 1.0f}) {
    const B lower = side < 0.0f ? B::LeftLowerLeg : B::RightLowerLeg;
    Vec3 knee = body.Joint(lower);
    // Tied to the shin alone, so the pad keeps its shape and follows the lower leg when the knee
    // bends. It reaches 76 mm forward, past the trousers' 71 mm at the knee.
    b.Box(knee + Vec3(0.0f, -0.02f, 0.062f), kx::Mat3(1.0f), Vec3(0.042f, 0.05f, 0.014f), Rigid(lower),
          o.kneePadColor);
  }
}

}  // namespace content::characters
