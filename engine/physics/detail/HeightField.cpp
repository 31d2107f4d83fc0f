/*
 * Answers height queries and sphere sweeps straight from a terrain's sample grid. ViewOf fills a
 * HeightFieldView that borrows the terrain's height array, and SurfaceAt and SweepHeightField read
 * the terrain through that view alone, so a view must not outlive the data and goes stale when the
 * terrain moves. Both split a cell along the same diagonal, so a height query and a sweep see the
 * same surface. The sweep walks the cells in path order and leaves the contact itself to
 * SweepTriangle.
 */
#include "engine/physics/detail/HeightField.h"

#include <limits>

#include "engine/core/SceneObject.h"
#include "engine/core/TerrainData.h"
#include "engine/physics/TerrainCollider.h"

namespace kx::detail {

// The field is placed by the transform's position alone; rotation and scale are not read. Without
// data the view is left as it was.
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
  // The test is negated so that a NaN coordinate, which fails each comparison, also counts as off
  // the field.
  if (!(fx >= 0.0f && fz >= 0.0f && fx <= last && fz <= last)) {
    return false;
  }
  // A point on the far edge belongs to the last cell: with 5 samples, fx = 4 gives cx = 3 and u =
  // 1, so cx + 1 is still a sample.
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
    // With h00 = 1, h10 = 3, h01 = 2, u = 0.5 and w = 0.25 this is 1 + 1 + 0.25 = 2.25.
    height = h00 + dx * u + dz * w;
  } else {
    dx = h11 - h01;
    dz = h11 - h10;
    // This half does not contain h00, so the plane is measured back from h11.
    height = h11 - dx * (1.0f - u) - dz * (1.0f - w);
  }
  height += v.corner.y;
  // The slopes are dx / cell and dz / cell; scaling the whole vector by cell saves the divisions
  // and leaves y positive.
  normal = glm::normalize(Vec3(-dx, v.cell, -dz));
  return true;
}

SweepOutcome SweepHeightField(const HeightFieldView& v, const SphereSweep& s, const HeightFieldRules& rules,
                              SweepContact& out) {
  // The touch can be negative (SweepShape sets it so for rays), and the search must not become
  // narrower than the path itself.
  const float reach = std::max(0.0f, s.radius + s.touch);
  const float length = s.maxDistance;
  const int last = v.resolution - 2;
  // Slices of cells across the axis the path runs most along, in the order the path meets
  // them; in each, the cells the path (grown by the reach) crosses. A hit ends the walk at
  // the first slice the path reaches only after it.
  const int major = std::fabs(s.dir.x) >= std::fabs(s.dir.z) ? 0 : 2;
  const int minor = 2 - major;
  // Zero marks an axis without motion, for which within() compares positions instead of dividing.
  // The y entry is a filler; only x and z are asked for.
  const float inv[3] = {std::fabs(s.dir.x) > 1e-12f ? 1.0f / s.dir.x : 0.0f, 0.0f,
                        std::fabs(s.dir.z) > 1e-12f ? 1.0f / s.dir.z : 0.0f};
  const float startM = s.origin[major];
  const float endM = startM + s.dir[major] * length;
  const float cellInv = 1.0f / v.cell;
  // The reach measured across a cell's diagonal in cell units, with a margin for rounding.
  const float diagonalReach = reach * 1.41421356f * cellInv + 1e-4f;
  // With cell 1, corner 0, a path from 2.5 to 5.2 and reach 0.5, the slices run from floor(2.0) =
  // 2 to floor(5.7) = 5.
  const int first =
      std::max(0, static_cast<int>(std::floor((std::min(startM, endM) - reach - v.corner[major]) * cellInv)));
  const int final = std::min(
      last, static_cast<int>(std::floor((std::max(startM, endM) + reach - v.corner[major]) * cellInv)));
  if (first > final) {
    return SweepOutcome::Miss;
  }
  const bool ascending = s.dir[major] >= 0.0f;
  SphereSweep rest = s;
  float best = std::numeric_limits<float>::infinity();
  bool found = false;
  // When the centre is within a band of one axis (grown by the reach); false when never.
  auto within = [&](int axis, float lo, float hi, float& ta, float& tb) {
    if (inv[axis] == 0.0f) {
      return s.origin[axis] >= lo && s.origin[axis] <= hi;
    }
    float a = (lo - s.origin[axis]) * inv[axis];
    float b = (hi - s.origin[axis]) * inv[axis];
    if (a > b) {
      std::swap(a, b);
    }
    // Only narrows the stretch it is given, so the limits set by the caller, or by the slice
    // before the cell, still hold.
    ta = std::max(ta, a);
    tb = std::min(tb, b);
    return ta <= tb;
  };
  for (int k = 0; k <= final - first; ++k) {
    const int slice = ascending ? first + k : final - k;
    const float bandLo = v.corner[major] + static_cast<float>(slice) * v.cell - reach;
    float ta = 0.0f;
    float tb = length;
    if (!within(major, bandLo, bandLo + v.cell + 2.0f * reach, ta, tb)) {
      continue;
    }
    // Slices are entered in path order, so no later one can hold an earlier contact. A slice
    // touched at the start has ta = 0 and is never cut off here, which keeps start contacts from
    // being lost.
    if (ta > best) {
      break;
    }
    const float ya = s.origin.y + s.dir.y * ta;
    const float yb = s.origin.y + s.dir.y * tb;
    if (std::min(ya, yb) - reach > v.maxY || std::max(ya, yb) + reach < v.minY) {
      continue;
    }
    // The cells to visit come from the part of the path inside this slice, not from the whole
    // path, so a diagonal sweep visits a narrow strip.
    const float ma = s.origin[minor] + s.dir[minor] * ta;
    const float mb = s.origin[minor] + s.dir[minor] * tb;
    const int c0 =
        std::max(0, static_cast<int>(std::floor((std::min(ma, mb) - reach - v.corner[minor]) * cellInv)));
    const int c1 =
        std::min(last, static_cast<int>(std::floor((std::max(ma, mb) + reach - v.corner[minor]) * cellInv)));
    for (int c = c0; c <= c1; ++c) {
      const int x = major == 0 ? slice : c;
      const int z = major == 0 ? c : slice;
      const float wx = v.corner.x + static_cast<float>(x) * v.cell;
      const float wz = v.corner.z + static_cast<float>(z) * v.cell;
      float ca = ta;
      float cb = tb;
      const float minorLo = (minor == 0 ? wx : wz) - reach;
      if (!within(minor, minorLo, minorLo + v.cell + 2.0f * reach, ca, cb)) {
        continue;
      }
      const float y0 = s.origin.y + s.dir.y * ca;
      const float y1 = s.origin.y + s.dir.y * cb;
      const float h00 = v.Height(x, z);
      const float h10 = v.Height(x + 1, z);
      const float h01 = v.Height(x, z + 1);
      const float h11 = v.Height(x + 1, z + 1);
      if (v.corner.y + std::max(std::max(h00, h10), std::max(h01, h11)) < std::min(y0, y1) - reach ||
          v.corner.y + std::min(std::min(h00, h10), std::min(h01, h11)) > std::max(y0, y1) + reach) {
        continue;
      }
      const Vec3 a(wx, v.corner.y + h00, wz);
      const Vec3 b(wx, v.corner.y + h01, wz + v.cell);
      const Vec3 cc(wx + v.cell, v.corner.y + h10, wz);
      const Vec3 d(wx + v.cell, v.corner.y + h11, wz + v.cell);
      const Vec3* tris[2][3] = {{&a, &b, &cc}, {&cc, &b, &d}};
      // The diagonal splits the cell where u + w = 1 (cell units); a centre that stays
      // further than the reach on one side of it over the stretch cannot touch the other
      // half, whatever the heights.
      const float s0 = (s.origin.x + s.dir.x * ca - wx + s.origin.z + s.dir.z * ca - wz) * cellInv;
      const float s1 = (s.origin.x + s.dir.x * cb - wx + s.origin.z + s.dir.z * cb - wz) * cellInv;
      // With cell 1 and reach 0.5 the margin is about 0.707: a stretch where u + w runs from 0 to
      // 0.2 stays below 0.293, so the second half is skipped.
      const bool half[2] = {std::min(s0, s1) <= 1.0f + diagonalReach,
                            std::max(s0, s1) >= 1.0f - diagonalReach};
      for (int h = 0; h < 2; ++h) {
        if (!half[h]) {
          continue;
        }
        const auto& tri = tris[h];
        SweepContact contact;
        const SweepOutcome outcome = SweepTriangle(rest, *tri[0], *tri[1], *tri[2], contact);
        if (outcome == SweepOutcome::Miss) {
          continue;
        }
        if (outcome == SweepOutcome::StartsInside && rules.reportStart) {
          out = contact;
          return SweepOutcome::StartsInside;
        }
        // Without reportStart a start contact gets this far too, with distance 0. With grazing
        // 0.1, a normal whose dot with the direction is -0.05 is passed, while -0.5 blocks and is
        // returned as a Hit at 0.
        if (!rules.reportStart && glm::dot(contact.normal, s.dir) > -rules.grazing) {
          continue;
        }
        if (contact.distance < best) {
          best = contact.distance;
          out = contact;
          found = true;
          // Shortening the sweep lets SweepTriangle reject farther triangles early; the origin
          // stays, so distances remain comparable.
          rest.maxDistance = best;
        }
      }
    }
  }
  return found ? SweepOutcome::Hit : SweepOutcome::Miss;
}

}  // namespace kx::detail
