#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "content/characters/CharacterParts.h"

namespace content::characters {

namespace {

using B = kx::HumanBone;
using kx::kPi;
using kx::Vec2;
using kx::Vec3;
using kx::Vec4;

Vec4 Tint(const Vec4& c, const Vec3& f) { return Vec4(Vec3(c) * f, c.w); }

// Direction from a centre: longitude 0 looks forward (+z), a quarter turn to +x; latitude up.
Vec3 Direction(float lon, float lat) {
  return Vec3(std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon));
}

// The skull: an egg narrowed at the jaw, full at the back of the crown, a ridge over the eyes.
struct Skull {
  Vec3 centre;
  Vec3 radius;

  Vec3 At(float lon, float lat) const {
    Vec3 d = Direction(lon, lat);
    Vec3 p = d * radius;
    if (d.y < 0.0f) {
      p.x *= 1.0f - 0.22f * std::pow(-d.y, 1.6f);
      if (d.z < 0.0f) {
        p.z *= 1.0f - 0.25f * (-d.y);
      }
    } else if (d.z < 0.0f) {
      p.z *= 1.0f + 0.1f * d.y * (-d.z);
    }
    float brow = std::max(0.0f, 1.0f - std::fabs(d.y - 0.2f) / 0.12f) * std::max(0.0f, d.z - 0.75f) * 4.0f;
    p.z += 0.006f * brow * radius.z / 0.098f;
    return centre + p;
  }
  // The outward normal there, from the surface's slopes.
  Vec3 Normal(float lon, float lat) const {
    const float e = 0.01f;
    Vec3 alongLon = At(lon + e, lat) - At(lon - e, lat);
    Vec3 alongLat = At(lon, lat + e) - At(lon, lat - e);
    Vec3 n = glm::normalize(glm::cross(alongLon, alongLat));
    return glm::dot(n, At(lon, lat) - centre) < 0.0f ? -n : n;
  }
};

Skull SkullOf(const BodyFrame& body) {
  float s = body.HeadScale();
  return Skull{body.Joint(B::Head) + Vec3(0.0f, 0.104f, 0.012f) * s, Vec3(0.081f, 0.118f, 0.1f) * s};
}

// A flat patch lying on the skull: a hexagon of half width w and half height h.
void Patch(SkinBuilder& b, const Skull& skull, float lon, float lat, float w, float h, float lift,
           const Vec4& color) {
  Vec3 n = skull.Normal(lon, lat);
  Vec3 along = glm::normalize(skull.At(lon + 0.01f, lat) - skull.At(lon - 0.01f, lat));
  Vec3 up = glm::normalize(glm::cross(n, along));
  if (up.y < 0.0f) {
    up = -up;
  }
  Vec3 c = skull.At(lon, lat) + n * lift;
  const Vec2 corners[6] = {{-1.0f, 0.0f}, {-0.5f, 1.0f}, {0.5f, 1.0f},
                           {1.0f, 0.0f},  {0.5f, -1.0f}, {-0.5f, -1.0f}};
  Influence head = Rigid(B::Head);
  for (int i = 0; i < 6; ++i) {
    const Vec2& p = corners[i];
    const Vec2& q = corners[(i + 1) % 6];
    b.Triangle({c, head}, {c + along * (p.x * w) + up * (p.y * h), head},
               {c + along * (q.x * w) + up * (q.y * h), head}, color, n);
  }
}

// A dome over the skull from a rim that runs from rimFront (latitude over the brow) to
// rimBack, its surface the skull's grown by grow; a lip folds back under the rim.
struct Dome {
  Vec3 centre;
  Vec3 radius;
  float rimFront;
  float rimBack;
  /// The top is cut flat above this latitude (pi/2: round).
  float flatAbove = kPi * 0.5f;
  /// How far the rim stands out from the shell.
  float flare = 1.04f;

  float Rim(float lon) const { return kx::LerpUnclamped(rimFront, rimBack, (1.0f - std::cos(lon)) * 0.5f); }
  Vec3 At(float lon, float lat, float grow = 1.0f) const {
    Vec3 p = centre + Direction(lon, std::min(lat, flatAbove)) * radius * grow;
    if (lat > flatAbove && flatAbove < kPi * 0.5f - 1e-3f) {
      // Towards the middle of the flat top.
      float t = (lat - flatAbove) / (kPi * 0.5f - flatAbove);
      p = glm::mix(p, Vec3(centre.x, p.y, centre.z), t);
    }
    return p;
  }
};

void AddDome(SkinBuilder& b, const Dome& dome, int sides, const Vec4& color, const Paint* paint) {
  // Rows from the lip under the rim to the crown; coarse domes take every other one.
  const float grows[] = {0.9f, dome.flare, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
  const float heights[] = {0.0f, -0.03f, 0.05f, 0.3f, 0.55f, 0.8f, 1.0f};
  const bool coarse = sides <= 8;
  std::vector<std::vector<SkinPoint>> rows;
  for (int r = 0; r < 7; ++r) {
    if (coarse && (r == 2 || r == 4)) {
      continue;
    }
    std::vector<SkinPoint> row;
    for (int k = 0; k < sides; ++k) {
      float lon = 2.0f * kPi * static_cast<float>(k) / sides;
      float rim = dome.Rim(lon);
      float lat = heights[r] < 0.0f ? rim + heights[r] : rim + (kPi * 0.5f - rim) * heights[r];
      row.push_back({dome.At(r == 6 ? 0.0f : lon, lat, grows[r]), Rigid(B::Head)});
    }
    rows.push_back(std::move(row));
  }
  SurfaceStyle style;
  style.paint = paint;
  b.Surface(rows, {color}, style);
}

// A brim round (part of) the rim: rings across it from lon0 to lon1; length along the
// ground plane outward, droop its downward turn, thick its half thickness.
void AddBrim(SkinBuilder& b, const Dome& dome, float lon0, float lon1, int steps, float (*length)(float),
             float droop, float thick, const Vec4& color, const Paint* paint, bool loop) {
  std::vector<Ring> rings;
  for (int i = 0; i <= steps; ++i) {
    float lon = kx::LerpUnclamped(lon0, lon1, static_cast<float>(i) / static_cast<float>(steps));
    Vec3 rim = dome.At(lon, dome.Rim(lon), 1.02f);
    Vec3 out = Vec3(std::sin(lon), 0.0f, std::cos(lon));
    Vec3 along = glm::normalize(out - kx::kVecUp * droop);
    Vec3 tangent(std::cos(lon), 0.0f, -std::sin(lon));
    float len = length(lon);
    Ring r;
    r.centre = rim + along * (len * 0.5f - 0.008f);
    r.u = along;
    r.v = glm::normalize(glm::cross(along, tangent));
    r.radius = Vec2(len * 0.5f, thick);
    r.squareness = 4.0f;
    r.influence = Rigid(B::Head);
    r.color = color;
    rings.push_back(r);
  }
  SurfaceStyle style;
  style.smooth = false;
  style.startCap = style.endCap = loop ? -1.0f : 0.0f;
  style.paint = paint;
  b.Tube(rings, 6, style);
}

}  // namespace

void AddHead(SkinBuilder& b, const BodyFrame& body, const Outfit& o) {
  const Skull skull = SkullOf(body);
  const float s = body.HeadScale();
  const int sides = body.detail.head, bands = body.detail.headBands;
  std::vector<std::vector<SkinPoint>> rows;
  for (int r = 0; r <= bands; ++r) {
    float lat = -kPi * 0.5f + kPi * static_cast<float>(r) / bands;
    std::vector<SkinPoint> row;
    for (int k = 0; k < sides; ++k) {
      float lon = 2.0f * kPi * static_cast<float>(k) / sides;
      row.push_back({skull.At(lon, lat), Rigid(B::Head)});
    }
    rows.push_back(std::move(row));
  }
  // Short hair over the crown and the back, a hairline high on the forehead.
  const Vec4 skin = o.skin, hair = o.hair;
  const Vec3 centre = skull.centre, radius = skull.radius;
  Paint hairline = [skin, hair, centre, radius](const Vec3& at, const Vec4&) {
    Vec3 d = (at - centre) / radius;
    d = glm::normalize(d);
    bool top = d.y > 0.62f || (d.y > 0.4f && d.z < 0.5f);
    bool back = d.z < -0.25f && d.y > -0.7f;
    bool side = std::fabs(d.x) > 0.7f && d.y > 0.1f;
    return top || back || side ? hair : skin;
  };
  SurfaceStyle style;
  style.paint = &hairline;
  b.Surface(rows, {skin}, style);

  // The face: sockets a shade darker, the whites, the irises, brows, nose and mouth.
  if (!body.detail.face) {
    return;
  }
  const Vec4 socket = Tint(o.skin, Vec3(0.8f, 0.74f, 0.72f));
  const Vec4 iris(0.16f, 0.11f, 0.08f, 1.0f);
  const Vec4 white(0.86f, 0.84f, 0.8f, 1.0f);
  for (float side : {-1.0f, 1.0f}) {
    float lon = side * 0.36f;
    Patch(b, skull, lon, -0.03f, 0.02f * s, 0.011f * s, 0.0012f, socket);
    Patch(b, skull, lon, -0.035f, 0.012f * s, 0.0055f * s, 0.0022f, white);
    Patch(b, skull, lon, -0.035f, 0.0055f * s, 0.0055f * s, 0.003f, iris);
    // A brow, its outer end a little lower.
    Vec3 n = skull.Normal(lon, 0.17f);
    Vec3 along = glm::normalize(Vec3(side, -0.25f * side * side, 0.0f) - n * glm::dot(n, Vec3(side, 0, 0)));
    kx::Mat3 axes(along * side, glm::normalize(glm::cross(n, along * side)), n);
    b.Box(skull.At(lon, 0.17f) + n * 0.0025f, axes, Vec3(0.017f, 0.0028f, 0.0025f) * s, Rigid(B::Head),
          o.hair);
  }
  Influence head = Rigid(B::Head);
  const Vec4 noseColor = Tint(o.skin, Vec3(0.97f, 0.9f, 0.88f));
  Vec3 bridge = skull.At(0.0f, -0.03f) + Vec3(0.0f, 0.0f, 0.003f * s);
  Vec3 tip = skull.At(0.0f, -0.3f) + Vec3(0.0f, -0.004f, 0.024f) * s;
  Vec3 under = skull.At(0.0f, -0.36f) + Vec3(0.0f, 0.0f, 0.004f * s);
  Vec3 left = skull.At(-0.2f, -0.34f) + Vec3(0.0f, 0.0f, 0.003f * s);
  Vec3 right = skull.At(0.2f, -0.34f) + Vec3(0.0f, 0.0f, 0.003f * s);
  Vec3 mid = skull.centre;
  auto face = [&](const Vec3& a, const Vec3& c, const Vec3& d, const Vec4& color) {
    b.Triangle({a, head}, {c, head}, {d, head}, color, (a + c + d) / 3.0f - mid);
  };
  face(bridge, left, tip, noseColor);
  face(bridge, tip, right, noseColor);
  face(tip, left, under, Shade(noseColor, 0.75f));
  face(tip, under, right, Shade(noseColor, 0.75f));
  Patch(b, skull, 0.0f, -0.58f, 0.02f * s, 0.0035f * s, 0.0018f, Tint(o.skin, Vec3(0.72f, 0.48f, 0.46f)));

  // Ears, upright on the sides of the head.
  for (float side : {-1.0f, 1.0f}) {
    Vec3 at = skull.At(side * 1.62f, -0.12f);
    std::vector<Ring> rings;
    const Vec3 sizes[] = {{-0.024f, 0.009f, 0.004f},
                          {-0.01f, 0.013f, 0.006f},
                          {0.01f, 0.014f, 0.006f},
                          {0.022f, 0.009f, 0.004f}};
    for (const Vec3& k : sizes) {
      Ring r;
      r.centre = at + Vec3(0.0f, k.x * s, -0.003f * s);
      r.u = kx::kVecForward;
      r.v = kx::kVecRight;
      r.radius = Vec2(k.y, k.z) * s;
      r.influence = head;
      r.color = Tint(o.skin, Vec3(0.95f, 0.88f, 0.86f));
      rings.push_back(r);
    }
    SurfaceStyle ear;
    ear.startCap = ear.endCap = 0.004f * s;
    b.Tube(rings, 6, ear);
  }
}

void AddHeadgear(SkinBuilder& b, const BodyFrame& body, const Outfit& o, const Paint& fabric) {
  const Skull skull = SkullOf(body);
  const float s = body.HeadScale();
  const Paint* paint = o.headgearCamo && fabric ? &fabric : nullptr;
  switch (o.headgear) {
    case Headgear::None:
      return;
    case Headgear::Helmet: {
      Dome dome{skull.centre + Vec3(0.0f, 0.015f, -0.006f) * s, Vec3(0.099f, 0.126f, 0.122f) * s, 0.16f,
                -0.36f};
      AddDome(b, dome, body.detail.head, o.headgearColor, paint);
      // The chin strap, from under the rim at each side round under the jaw.
      if (!body.detail.trim) {
        return;
      }
      auto path = [&](float t) {
        float lon = kx::LerpUnclamped(-1.5f, 1.5f, t);
        float lat = -0.1f - 1.0f * std::cos(lon / 1.5f * kPi * 0.5f);
        return std::pair<float, float>(lon, lat);
      };
      std::vector<Ring> rings;
      for (int i = 0; i <= 8; ++i) {
        auto [lon, lat] = path(static_cast<float>(i) / 8.0f);
        auto [lon0, lat0] = path(static_cast<float>(i - 1) / 8.0f);
        auto [lon1, lat1] = path(static_cast<float>(i + 1) / 8.0f);
        Vec3 n = skull.Normal(lon, lat);
        Vec3 tangent = skull.At(lon1, lat1) - skull.At(lon0, lat0);
        Ring r;
        r.centre = skull.At(lon, lat) + n * (0.004f * s);
        r.u = n;
        r.v = glm::normalize(glm::cross(tangent, n));
        r.radius = Vec2(0.002f, 0.0035f) * s;
        r.influence = Rigid(B::Head);
        r.color = Shade(o.headgearColor, 0.7f);
        rings.push_back(r);
      }
      SurfaceStyle style;
      style.smooth = false;
      b.Tube(rings, 4, style);
      return;
    }
    case Headgear::Cap: {
      Dome dome{skull.centre + Vec3(0.0f, 0.006f, -0.004f) * s, Vec3(0.09f, 0.128f, 0.108f) * s, 0.2f, -0.1f};
      dome.flatAbove = 1.2f;
      dome.flare = 1.01f;
      AddDome(b, dome, body.detail.head, o.headgearColor, paint);
      // The bill: longest in the middle, running out to nothing at the sides.
      auto bill = [](float lon) { return 0.012f + 0.08f * std::cos(lon * 1.5f); };
      Vec4 under = Vec4(glm::mix(Vec3(o.headgearColor), Vec3(0.3f), 0.25f), 1.0f);
      AddBrim(b, dome, -0.9f, 0.9f, std::max(4, body.detail.ring / 2 + 2), bill, 0.22f, 0.006f * s, under,
              paint, false);
      return;
    }
    case Headgear::BoonieHat: {
      Dome dome{skull.centre + Vec3(0.0f, 0.02f, -0.004f) * s, Vec3(0.094f, 0.118f, 0.11f) * s, 0.18f, 0.05f};
      dome.flatAbove = 0.95f;
      dome.flare = 1.0f;
      AddDome(b, dome, body.detail.head, o.headgearColor, paint);
      auto brim = [](float) { return 0.055f; };
      AddBrim(b, dome, 0.0f, 2.0f * kPi, body.detail.head, brim, 0.45f, 0.004f * s, o.headgearColor, paint,
              true);
      return;
    }
  }
}

}  // namespace content::characters
