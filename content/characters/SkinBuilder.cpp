/*
 * Turns rings, grids of points, boxes and loose triangles into one skinned triangle mesh. Tube
 * makes rows out of rings and hands them to Surface, Box goes through Triangle, and Surface and
 * Triangle append finished corners through Emit. Winding is worked out from the geometry, so
 * callers need not order their points. Build reads the collected corners without changing them,
 * evens out normals along seams and merges identical corners, so it sees just the parts added
 * before it is called.
 */
#include "content/characters/SkinBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <utility>

namespace content::characters {

using kx::Vec3;
using kx::Vec4;

// The three spare slots name bone 0 at weight 0, so they pull on nothing and Mix passes over them.
Influence Rigid(kx::HumanBone bone) {
  Influence i;
  i.bones = glm::u8vec4(static_cast<uint8_t>(kx::BoneIndex(bone)), 0, 0, 0);
  i.weights = Vec4(1.0f, 0.0f, 0.0f, 0.0f);
  return i;
}

Influence Blend(kx::HumanBone a, kx::HumanBone b, float towardB) { return Mix(Rigid(a), Rigid(b), towardB); }

// With a wholly on bone 3, b half on 3 and half on 5, and towardB 0.5, bone 3 gets 0.5 + 0.25 =
// 0.75 and bone 5 gets 0.25. At least one input weight that counts must be positive, as the sum of
// the shares is divided by below.
Influence Mix(const Influence& a, const Influence& b, float towardB) {
  float t = kx::Clamp01(towardB);
  // Sum the shares bone by bone, then keep the four heaviest.
  std::array<std::pair<float, uint8_t>, 8> shares{};
  int n = 0;
  auto add = [&](uint8_t bone, float w) {
    if (w <= 0.0f) {
      return;
    }
    for (int i = 0; i < n; ++i) {
      if (shares[i].second == bone) {
        shares[i].first += w;
        return;
      }
    }
    // Eight entries are enough: two influences bring four bones each, and repeated bones were
    // merged above.
    shares[n++] = {w, bone};
  };
  for (int k = 0; k < 4; ++k) {
    add(a.bones[k], a.weights[k] * (1.0f - t));
    add(b.bones[k], b.weights[k] * t);
  }
  // Heaviest first (a handful of entries).
  for (int i = 1; i < n; ++i) {
    for (int j = i; j > 0 && shares[j].first > shares[j - 1].first; --j) {
      std::swap(shares[j], shares[j - 1]);
    }
  }
  Influence out;
  out.weights = Vec4(0.0f);
  float total = 0.0f;
  for (int k = 0; k < std::min(n, 4); ++k) {
    out.bones[k] = shares[k].second;
    out.weights[k] = shares[k].first;
    total += shares[k].first;
  }
  // Shares beyond the fourth are lost, so the rest are scaled back up. Of 0.3, 0.2, 0.2, 0.15 and
  // 0.15 the first four sum to 0.85, and the heaviest becomes about 0.35.
  out.weights /= total;
  // The first weight takes the rounding so that the four add up to 1 exactly enough.
  out.weights.x = 1.0f - (out.weights.y + out.weights.z + out.weights.w);
  return out;
}

// Traces a superellipse in the plane of u and v. Squareness 2 gives exponent 1, a plain ellipse; 4
// gives 0.5, which at 45 degrees lifts 0.71 to 0.84 of the radius, out toward the corner. The
// floor of 0.5 keeps the exponent from exceeding 4.
Vec3 RingPoint(const Ring& ring, float angle) {
  float c = std::cos(angle), s = std::sin(angle);
  float e = 2.0f / std::max(ring.squareness, 0.5f);
  // The power is taken of the absolute value because a negative base with a fractional exponent
  // gives NaN; copysign then restores the quadrant.
  float x = std::copysign(std::pow(std::fabs(c), e), c);
  float y = std::copysign(std::pow(std::fabs(s), e), s);
  // A narrow dip round the quarter turns, toward the centre.
  float dip =
      std::pow(std::max(0.0f, s), 6.0f) * ring.dent.x + std::pow(std::max(0.0f, -s), 6.0f) * ring.dent.y;
  // dent.x pulls in the +v side and dent.y the -v side. A dent of 0.2 draws the point in by 20% at
  // the quarter turn, but by only 2.5% at 45 degrees from it, as 0.71 to the sixth is 0.125.
  return ring.centre + (ring.u * (x * ring.radius.x) + ring.v * (y * ring.radius.y)) * (1.0f - dip);
}

// The arrays grow in step, so one index names the same corner in each. Every corner gets a new
// index here, and three calls in winding order make a triangle.
void SkinBuilder::Emit(const SkinPoint& p, const Vec3& normal, const Vec4& color, bool smooth) {
  _smooth.push_back(smooth);
  _points.push_back(p);
  _normals.push_back(normal);
  _colors.push_back(color);
  _indices.push_back(static_cast<uint32_t>(_points.size() - 1));
}

// Each row is a closed loop, its last point joined to its first. The column count comes from the
// first row, so the other rows need the same number of points.
void SkinBuilder::Surface(const std::vector<std::vector<SkinPoint>>& rows, const std::vector<Vec4>& rowColors,
                          const SurfaceStyle& style) {
  const size_t nr = rows.size();
  if (nr < 2 || rows[0].size() < 3) {
    return;
  }
  const size_t nc = rows[0].size();
  std::vector<Vec3> middles(nr, Vec3(0.0f));
  for (size_t r = 0; r < nr; ++r) {
    for (const SkinPoint& p : rows[r]) {
      middles[r] += p.position / static_cast<float>(nc);
    }
  }
  auto at = [&](size_t r, size_t c) -> const Vec3& { return rows[r][c % nc].position; };
  // One turn for the whole grid, from how its faces lie against the line of middles.
  float facing = 0.0f;
  for (size_t r = 0; r + 1 < nr; ++r) {
    Vec3 mid = (middles[r] + middles[r + 1]) * 0.5f;
    for (size_t c = 0; c < nc; ++c) {
      const Vec3 &a = at(r, c), &b = at(r, c + 1), &d = at(r + 1, c);
      const Vec3& e = at(r + 1, c + 1);
      // The cross products keep their length, so large faces outweigh small ones that fold inward,
      // such as the lip under a hat's rim.
      Vec3 n = glm::cross(b - a, e - a) + glm::cross(e - a, d - a);
      facing += glm::dot(n, (a + b + d + e) * 0.25f - mid);
    }
  }
  const bool flip = facing < 0.0f;

  // Smooth normals: every face adds its normal to its corners.
  std::vector<Vec3> normals(nr * nc, Vec3(0.0f));
  auto triangleNormal = [&](const Vec3& a, const Vec3& b, const Vec3& c) {
    Vec3 n = glm::cross(b - a, c - a);
    return flip ? -n : n;
  };
  for (size_t r = 0; r + 1 < nr; ++r) {
    for (size_t c = 0; c < nc; ++c) {
      size_t c1 = (c + 1) % nc;
      // Left unnormalised, so a corner's smooth normal leans toward its larger faces.
      Vec3 n = triangleNormal(at(r, c), at(r, c1), at(r + 1, c1)) +
               triangleNormal(at(r, c), at(r + 1, c1), at(r + 1, c));
      for (size_t k : {r * nc + c, r * nc + c1, (r + 1) * nc + c1, (r + 1) * nc + c}) {
        normals[k] += n;
      }
    }
  }
  for (size_t r = 0; r < nr; ++r) {
    // A row closed to a point shares one normal round it.
    bool point = glm::distance(at(r, 0), at(r, nc / 2)) < 1e-6f;
    Vec3 sum(0.0f);
    // Each copy of the tip touches only its own faces; summing over the whole row lets the tip
    // shade as one point instead of a fan.
    for (size_t c = 0; c < nc && point; ++c) {
      sum += normals[r * nc + c];
    }
    for (size_t c = 0; c < nc; ++c) {
      normals[r * nc + c] = kx::SafeNormalize(point ? sum : normals[r * nc + c]);
    }
  }

  for (size_t r = 0; r + 1 < nr; ++r) {
    // A band takes the colour of its first row. When the list is shorter than the bands, its last
    // colour carries on, so a single entry colours the whole surface; an empty list means white.
    Vec4 band = rowColors.empty() ? Vec4(1.0f) : rowColors[std::min(r, rowColors.size() - 1)];
    for (size_t c = 0; c < nc; ++c) {
      size_t c1 = (c + 1) % nc;
      const std::array<size_t, 4> quad = {r * nc + c, r * nc + c1, (r + 1) * nc + c1, (r + 1) * nc + c};
      auto point = [&](size_t k) -> const SkinPoint& { return rows[k / nc][k % nc]; };
      Vec3 centre = (point(quad[0]).position + point(quad[1]).position + point(quad[2]).position +
                     point(quad[3]).position) *
                    0.25f;
      // Paint is asked once per quad, at its middle, so both triangles match and colour borders
      // follow the edges of the grid.
      Vec4 color = style.paint ? (*style.paint)(centre, band) : band;
      for (const std::array<int, 3>& tri : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 3}}) {
        const SkinPoint& a = point(quad[tri[0]]);
        // Swapping the last two corners reverses the winding, in step with the normals turned
        // above.
        const SkinPoint& b = point(quad[tri[flip ? 2 : 1]]);
        const SkinPoint& c2 = point(quad[tri[flip ? 1 : 2]]);
        Vec3 face = glm::cross(b.position - a.position, c2.position - a.position);
        // At a row closed to a point, one triangle of each quad has no area. It is dropped before
        // the normalisation, which would divide by nearly zero.
        if (glm::dot(face, face) < 1e-14f) {
          continue;
        }
        face = glm::normalize(face);
        Emit(a, style.smooth ? normals[quad[tri[0]]] : face, color, style.smooth);
        Emit(b, style.smooth ? normals[quad[tri[flip ? 2 : 1]]] : face, color, style.smooth);
        Emit(c2, style.smooth ? normals[quad[tri[flip ? 1 : 2]]] : face, color, style.smooth);
      }
    }
  }
}

void SkinBuilder::Tube(const std::vector<Ring>& rings, int sides, const SurfaceStyle& style) {
  if (rings.size() < 2 || sides < 3) {
    return;
  }
  std::vector<std::vector<SkinPoint>> rows;
  std::vector<Vec4> colors;
  auto capRow = [&](const Ring& ring, const Vec3& towards, float length) {
    // The tip is repeated once per side so that it forms a row with as many columns as the rings.
    // Length 0 closes the end flat, a positive one draws it out to a point, and a negative cap
    // leaves the end open.
    SkinPoint tip{ring.centre + kx::SafeNormalize(towards) * length, ring.influence};
    rows.emplace_back(static_cast<size_t>(sides), tip);
    colors.push_back(ring.color);
  };
  if (style.startCap >= 0.0f) {
    capRow(rings.front(), rings[0].centre - rings[1].centre, style.startCap);
  }
  // Only tubes of six rings or more are thinned. With a step of 2, eight rings keep 0, 2, 4, 6 and
  // also 7, because the last ring is kept whatever the step, so the tube retains its full length.
  const size_t step = rings.size() >= 6 ? static_cast<size_t>(_ringStep) : 1;
  for (size_t i = 0; i < rings.size(); ++i) {
    if (i % step != 0 && i + 1 != rings.size()) {
      continue;
    }
    const Ring& ring = rings[i];
    std::vector<SkinPoint> row;
    row.reserve(static_cast<size_t>(sides));
    for (int k = 0; k < sides; ++k) {
      float angle = 2.0f * kx::kPi * static_cast<float>(k) / static_cast<float>(sides);
      row.push_back({RingPoint(ring, angle), ring.influence});
    }
    rows.push_back(std::move(row));
    colors.push_back(ring.color);
  }
  if (style.endCap >= 0.0f) {
    const Ring& last = rings.back();
    capRow(last, last.centre - rings[rings.size() - 2].centre, style.endCap);
  }
  Surface(rows, colors, style);
}

// The axes are expected to be perpendicular unit vectors, as the half sizes scale them directly.
// Triangle turns each face toward n, so neither the sign of side nor the handedness of the axes
// matters.
void SkinBuilder::Box(const Vec3& centre, const kx::Mat3& axes, const Vec3& halfSize,
                      const Influence& influence, const Vec4& color) {
  for (int axis = 0; axis < 3; ++axis) {
    for (float side : {-1.0f, 1.0f}) {
      Vec3 n = axes[axis] * side;
      Vec3 a = axes[(axis + 1) % 3] * halfSize[(axis + 1) % 3];
      Vec3 b = axes[(axis + 2) % 3] * halfSize[(axis + 2) % 3];
      Vec3 c = centre + n * halfSize[axis];
      SkinPoint p[4] = {
          {c - a - b, influence}, {c + a - b, influence}, {c + a + b, influence}, {c - a + b, influence}};
      Triangle(p[0], p[1], p[2], color, n);
      Triangle(p[0], p[2], p[3], color, n);
    }
  }
}

// Only the sign of the dot product with outward is used, so a rough direction of any length will
// do; AddHead passes the offset from the middle of the skull.
void SkinBuilder::Triangle(const SkinPoint& a, const SkinPoint& b, const SkinPoint& c, const Vec4& color,
                           const Vec3& outward) {
  Vec3 n = glm::cross(b.position - a.position, c.position - a.position);
  if (glm::dot(n, n) < 1e-14f) {
    return;
  }
  n = glm::normalize(n);
  bool flip = glm::dot(n, outward) < 0.0f;
  Emit(a, flip ? -n : n, color, false);
  Emit(flip ? c : b, flip ? -n : n, color, false);
  Emit(flip ? b : c, flip ? -n : n, color, false);
}

namespace {

// Corners that agree in position, colour and bones (and, for sharing, the normal).
struct CornerKey {
  float data[3 + 4 + 4 + 3];
  uint32_t bones;
  // Compares raw bytes, so corners must agree bit for bit. Fourteen floats and one 32-bit integer
  // leave no padding; a new field must not introduce any.
  bool operator==(const CornerKey& o) const { return std::memcmp(this, &o, sizeof(CornerKey)) == 0; }
};
struct CornerHash {
  size_t operator()(const CornerKey& k) const {
    // Hashes the same bytes that the comparison reads, so equal keys get equal hashes.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&k);
    size_t h = 1469598103934665603ull;
    for (size_t i = 0; i < sizeof(CornerKey); ++i) {
      h = (h ^ bytes[i]) * 1099511628211ull;
    }
    return h;
  }
};

// Bones and weights are taken slot by slot, so the same shares listed in another order make a
// different key.
CornerKey KeyOf(const SkinPoint& p, const Vec4& color, const Vec3& normal) {
  CornerKey key{};
  const float values[14] = {p.position.x,
                            p.position.y,
                            p.position.z,
                            color.x,
                            color.y,
                            color.z,
                            color.w,
                            p.influence.weights.x,
                            p.influence.weights.y,
                            p.influence.weights.z,
                            p.influence.weights.w,
                            normal.x,
                            normal.y,
                            normal.z};
  std::memcpy(key.data, values, sizeof(values));
  std::memcpy(&key.bones, &p.influence.bones, sizeof(key.bones));
  return key;
}

}  // namespace

kx::Mesh SkinBuilder::Build() const {
  // Where two rounded surfaces meet corner to corner (the legs under the seat), they share
  // one normal so that no seam of light shows.
  std::vector<Vec3> normals = _normals;
  std::unordered_map<CornerKey, Vec3, CornerHash> seams;
  for (size_t i = 0; i < _points.size(); ++i) {
    // Flat corners stay out of the sharing, which keeps the edges of boxes and single triangles
    // sharp.
    if (_smooth[i]) {
      // A zero normal in the key lets corners meet whatever way they face.
      seams[KeyOf(_points[i], _colors[i], Vec3(0.0f))] += _normals[i];
    }
  }
  for (size_t i = 0; i < _points.size(); ++i) {
    if (_smooth[i]) {
      Vec3 shared = kx::SafeNormalize(seams[KeyOf(_points[i], _colors[i], Vec3(0.0f))]);
      // Above 0.5 means within 60 degrees. Two equally weighted normals 90 degrees apart both lie
      // 45 degrees from their sum and take it; at 130 degrees apart they are 65 degrees off and
      // each keeps its own.
      if (glm::dot(shared, _normals[i]) > 0.5f) {
        normals[i] = shared;
      }
    }
  }
  kx::Mesh mesh;
  std::unordered_map<CornerKey, uint32_t, CornerHash> shared;
  shared.reserve(_points.size());
  mesh.indices.reserve(_indices.size());
  for (uint32_t i : _indices) {
    const SkinPoint& p = _points[i];
    // The offered index is the next free vertex; if the key is already there, emplace leaves the
    // earlier index in place. A flat quad brings six corners and leaves four vertices when its two
    // normals are identical. The key uses the evened normals, so this pass must come after the
    // seams.
    auto [it, added] =
        shared.emplace(KeyOf(p, _colors[i], normals[i]), static_cast<uint32_t>(mesh.positions.size()));
    if (added) {
      mesh.positions.push_back(p.position);
      mesh.normals.push_back(normals[i]);
      mesh.colors.push_back(_colors[i]);
      mesh.boneIndices.push_back(p.influence.bones);
      mesh.boneWeights.push_back(p.influence.weights);
    }
    mesh.indices.push_back(it->second);
  }
  mesh.MarkChanged();
  return mesh;
}

}  // namespace content::characters
