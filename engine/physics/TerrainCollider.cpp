/*
 * Turns a square grid of height samples into a Bullet height field, bounds and triangles. SetData
 * checks the grid and keeps its lowest and highest sample, which the shape, its pose and the boxes
 * all rely on. Without valid data the collider stays usable but empty: an empty shape, a
 * zero-sized box and no triangles.
 */
#include "engine/physics/TerrainCollider.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/detail/BulletMath.h"

namespace kx {

namespace {

// At least 2 samples a side are needed to form one cell; a resolution of 3 needs exactly 9
// heights.
bool Valid(const TerrainData* d) {
  return d && d->resolution >= 2 && d->heights.size() == static_cast<size_t>(d->resolution) * d->resolution;
}

}  // namespace

void TerrainCollider::SetData(std::shared_ptr<const TerrainData> data) {
  if (data && !Valid(data.get())) {
    Log::Error("TerrainCollider: the terrain data of '" + Object().Name() +
               "' does not match its resolution.");
    data.reset();
  }
  _data = std::move(data);
  // Both walk every sample: once here, not at every pose sync.
  _minHeight = _data ? _data->MinHeight() : 0.0f;
  _maxHeight = _data ? _data->MaxHeight() : 0.0f;
  // Comes last because CreateShape and ShapePose read the data and both heights.
  ShapeChanged();
}

btCollisionShape* TerrainCollider::CreateShape(const Vec3& scale) const {
  (void)scale;
  if (!Valid(_data.get())) {
    return new btEmptyShape();
  }
  const TerrainData& d = *_data;
  // Bullet keeps the pointer to the heights and does not copy them, so the data must outlive the
  // shape.
  auto* shape = new btHeightfieldTerrainShape(d.resolution, d.resolution, d.heights.data(), 1.0f, _minHeight,
                                              _maxHeight, 1, PHY_FLOAT, false);
  float cell = d.CellSize();
  shape->setLocalScaling(btVector3(cell, 1.0f, cell));
  // Long rays over a large terrain walk its cells in chunks instead of testing them all.
  shape->buildAccelerator();
  return shape;
}

void TerrainCollider::ShapePose(Vec3& position, Quat& rotation) const {
  position = GetTransform().Position();
  rotation = kQuatIdentity;
  if (Valid(_data.get())) {
    // Bullet centres a height field on its box, while the terrain starts at its corner. Size 100
    // with heights 0 to 20 shifts the shape by (50, 10, 50).
    position += Vec3(_data->size * 0.5f, (_minHeight + _maxHeight) * 0.5f, _data->size * 0.5f);
  }
}

void TerrainCollider::LocalBox(Vec3& min, Vec3& max) const {
  min = Vec3(0.0f);
  max = Vec3(0.0f);
  if (Valid(_data.get())) {
    min = Vec3(0.0f, _minHeight, 0.0f);
    max = Vec3(_data->size, _maxHeight, _data->size);
  }
}

Bounds TerrainCollider::GetBounds() const {
  Vec3 lo;
  Vec3 hi;
  LocalBox(lo, hi);
  Vec3 p = GetTransform().Position();
  return Bounds{p + lo, p + hi};
}

void TerrainCollider::AppendTriangles(const Bounds& bounds, std::vector<Vec3>& vertices,
                                      std::vector<int>& indices) const {
  if (!Valid(_data.get())) {
    return;
  }
  const TerrainData& d = *_data;
  Vec3 p = GetTransform().Position();
  float cell = d.CellSize();
  int last = d.resolution - 2;
  int x0 = std::clamp(static_cast<int>(std::floor((bounds.min.x - p.x) / cell)), 0, last);
  // Ceil minus one leaves out a cell that is only touched at its edge: with cell size 2 and the
  // terrain at 0, bounds from 3 to 6 give cells 1 and 2.
  int x1 = std::clamp(static_cast<int>(std::ceil((bounds.max.x - p.x) / cell)) - 1, 0, last);
  int z0 = std::clamp(static_cast<int>(std::floor((bounds.min.z - p.z) / cell)), 0, last);
  int z1 = std::clamp(static_cast<int>(std::ceil((bounds.max.z - p.z) / cell)) - 1, 0, last);
  // Needed because the clamping above would turn bounds beside the terrain into its border cells.
  if (bounds.max.x < p.x || bounds.min.x > p.x + d.size || bounds.max.z < p.z ||
      bounds.min.z > p.z + d.size) {
    return;
  }
  // Vertices per row, one more than the cells: cells 1 to 2 need 3.
  int w = x1 - x0 + 2;
  int base = static_cast<int>(vertices.size());
  for (int z = z0; z <= z1 + 1; ++z) {
    for (int x = x0; x <= x1 + 1; ++x) {
      vertices.push_back(p + Vec3(x * cell, d.HeightAtSample(x, z), z * cell));
    }
  }
  auto at = [&](int x, int z) { return base + (z - z0) * w + (x - x0); };
  for (int z = z0; z <= z1; ++z) {
    for (int x = x0; x <= x1; ++x) {
      float lo = std::min({d.HeightAtSample(x, z), d.HeightAtSample(x + 1, z), d.HeightAtSample(x, z + 1),
                           d.HeightAtSample(x + 1, z + 1)});
      float hi = std::max({d.HeightAtSample(x, z), d.HeightAtSample(x + 1, z), d.HeightAtSample(x, z + 1),
                           d.HeightAtSample(x + 1, z + 1)});
      // Skips only the triangles; the vertices stay, so the index arithmetic of at() holds.
      if (p.y + hi < bounds.min.y || p.y + lo > bounds.max.y) {
        continue;
      }
      // The same diagonal as the collision shape's cells.
      indices.insert(indices.end(), {at(x, z), at(x, z + 1), at(x + 1, z)});
      // Both triangles wind so that their normals point up.
      indices.insert(indices.end(), {at(x + 1, z), at(x, z + 1), at(x + 1, z + 1)});
    }
  }
}

}  // namespace kx
