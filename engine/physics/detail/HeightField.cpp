#include "engine/physics/detail/HeightField.h"

#include <limits>

#include "engine/core/SceneObject.h"
#include "engine/core/TerrainData.h"
#include "engine/physics/TerrainCollider.h"

namespace kx::detail {

namespace {

struct CellRect {
  int x0 = 0;
  int x1 = -1;
  int z0 = 0;
  int z1 = -1;
  bool Holds(int x, int z) const { return x >= x0 && x <= x1 && z >= z0 && z <= z1; }
};

// The cells under a world box, clipped to the field; empty when it lies off the field.
CellRect CellsUnder(const HeightFieldView& v, const Vec3& lo, const Vec3& hi) {
  CellRect r;
  const int last = v.resolution - 2;
  const float inv = 1.0f / v.cell;
  const float fx0 = std::floor((lo.x - v.corner.x) * inv);
  const float fx1 = std::floor((hi.x - v.corner.x) * inv);
  const float fz0 = std::floor((lo.z - v.corner.z) * inv);
  const float fz1 = std::floor((hi.z - v.corner.z) * inv);
  if (fx1 < 0.0f || fz1 < 0.0f || fx0 > static_cast<float>(last) || fz0 > static_cast<float>(last)) {
    return r;
  }
  r.x0 = std::max(0, static_cast<int>(fx0));
  r.x1 = std::min(last, static_cast<int>(fx1));
  r.z0 = std::max(0, static_cast<int>(fz0));
  r.z1 = std::min(last, static_cast<int>(fz1));
  return r;
}

}  // namespace

bool ViewOf(const TerrainCollider& terrain, HeightFieldView& view) {
  const TerrainData* d = terrain.Data().get();
  if (!d) {
    return false;
  }
  view.heights = d->heights.data();
  view.resolution = d->resolution;
  view.cell = d->CellSize();
  view.corner = terrain.GetTransform().Position();
  view.minY = view.corner.y + terrain.MinHeight();
  view.maxY = view.corner.y + terrain.MaxHeight();
  return true;
}

bool SurfaceAt(const HeightFieldView& v, float x, float z, float& height, Vec3& normal) {
  const float fx = (x - v.corner.x) / v.cell;
  const float fz = (z - v.corner.z) / v.cell;
  const float last = static_cast<float>(v.resolution - 1);
  if (!(fx >= 0.0f && fz >= 0.0f && fx <= last && fz <= last)) {
    return false;
  }
  const int cx = std::min(static_cast<int>(fx), v.resolution - 2);
  const int cz = std::min(static_cast<int>(fz), v.resolution - 2);
  const float u = fx - static_cast<float>(cx);
  const float w = fz - static_cast<float>(cz);
  const float h00 = v.Height(cx, cz);
  const float h10 = v.Height(cx + 1, cz);
  const float h01 = v.Height(cx, cz + 1);
  const float h11 = v.Height(cx + 1, cz + 1);
  float dx = 0.0f;
  float dz = 0.0f;
  if (u + w <= 1.0f) {
    dx = h10 - h00;
    dz = h01 - h00;
    height = h00 + dx * u + dz * w;
  } else {
    dx = h11 - h01;
    dz = h11 - h10;
    height = h11 - dx * (1.0f - u) - dz * (1.0f - w);
  }
  height += v.corner.y;
  normal = glm::normalize(Vec3(-dx, v.cell, -dz));
  return true;
}

SweepOutcome SweepHeightField(const HeightFieldView& v, const SphereSweep& s, const HeightFieldRules& rules,
                              SweepContact& out) {
  const float reach = std::max(0.0f, s.radius + s.touch);
  const float length = s.maxDistance;
  // The path in pieces about a cell long, nearest first, so a hit near the start ends the
  // walk; each cell is tested once, against the whole path.
  const float piece = std::max(v.cell, s.radius);
  const int pieces = std::max(1, static_cast<int>(std::ceil(length / piece)));
  const float inverse[2] = {std::fabs(s.dir.x) > 1e-12f ? 1.0f / s.dir.x : 0.0f,
                            std::fabs(s.dir.z) > 1e-12f ? 1.0f / s.dir.z : 0.0f};
  SphereSweep rest = s;
  float best = std::numeric_limits<float>::infinity();
  bool found = false;
  CellRect done;
  for (int k = 0; k < pieces; ++k) {
    const float t0 = length * static_cast<float>(k) / static_cast<float>(pieces);
    const float t1 = length * static_cast<float>(k + 1) / static_cast<float>(pieces);
    if (t0 > best) {
      break;
    }
    const Vec3 p0 = s.origin + s.dir * t0;
    const Vec3 p1 = s.origin + s.dir * t1;
    const Vec3 lo = glm::min(p0, p1) - Vec3(reach);
    const Vec3 hi = glm::max(p0, p1) + Vec3(reach);
    if (lo.y > v.maxY || hi.y < v.minY) {
      done = CellRect{};
      continue;
    }
    const CellRect cells = CellsUnder(v, lo, hi);
    for (int z = cells.z0; z <= cells.z1; ++z) {
      for (int x = cells.x0; x <= cells.x1; ++x) {
        if (done.Holds(x, z)) {
          continue;
        }
        // When the centre is over the cell (grown by the reach), and how high it is then.
        const float wx = v.corner.x + static_cast<float>(x) * v.cell;
        const float wz = v.corner.z + static_cast<float>(z) * v.cell;
        float ta = 0.0f;
        float tb = length;
        const float from[2] = {s.origin.x, s.origin.z};
        const float low[2] = {wx - reach, wz - reach};
        bool crosses = true;
        for (int i = 0; i < 2 && crosses; ++i) {
          if (inverse[i] == 0.0f) {
            crosses = from[i] >= low[i] && from[i] <= low[i] + v.cell + 2.0f * reach;
            continue;
          }
          float a = (low[i] - from[i]) * inverse[i];
          float b = (low[i] + v.cell + 2.0f * reach - from[i]) * inverse[i];
          if (a > b) {
            std::swap(a, b);
          }
          ta = std::max(ta, a);
          tb = std::min(tb, b);
          crosses = ta <= tb;
        }
        if (!crosses) {
          continue;
        }
        const float ya = s.origin.y + s.dir.y * ta;
        const float yb = s.origin.y + s.dir.y * tb;
        const float h00 = v.Height(x, z);
        const float h10 = v.Height(x + 1, z);
        const float h01 = v.Height(x, z + 1);
        const float h11 = v.Height(x + 1, z + 1);
        if (v.corner.y + std::max(std::max(h00, h10), std::max(h01, h11)) < std::min(ya, yb) - reach ||
            v.corner.y + std::min(std::min(h00, h10), std::min(h01, h11)) > std::max(ya, yb) + reach) {
          continue;
        }
        const Vec3 a(wx, v.corner.y + h00, wz);
        const Vec3 b(wx, v.corner.y + h01, wz + v.cell);
        const Vec3 c(wx + v.cell, v.corner.y + h10, wz);
        const Vec3 d(wx + v.cell, v.corner.y + h11, wz + v.cell);
        const Vec3* tris[2][3] = {{&a, &b, &c}, {&c, &b, &d}};
        for (const auto& tri : tris) {
          SweepContact contact;
          const SweepOutcome outcome = SweepTriangle(rest, *tri[0], *tri[1], *tri[2], contact);
          if (outcome == SweepOutcome::Miss) {
            continue;
          }
          if (outcome == SweepOutcome::StartsInside && rules.reportStart) {
            out = contact;
            return SweepOutcome::StartsInside;
          }
          if (!rules.reportStart && glm::dot(contact.normal, s.dir) > -rules.grazing) {
            continue;
          }
          if (contact.distance < best) {
            best = contact.distance;
            out = contact;
            found = true;
            rest.maxDistance = best;
          }
        }
      }
    }
    done = cells;
  }
  return found ? SweepOutcome::Hit : SweepOutcome::Miss;
}

}  // namespace kx::detail
