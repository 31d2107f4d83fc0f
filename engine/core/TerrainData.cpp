/*
 * Builds and samples a square height field. Heights and painted weights at a local point share one
 * bilinear helper, which clamps the point to the grid and blends the four samples around it;
 * normals come from differences of those heights. The index arithmetic relies on heights holding
 * resolution * resolution entries, and on layerWeights holding as many or being empty.
 */
#include "engine/core/TerrainData.h"

#include <algorithm>
#include <cmath>

namespace kx {

TerrainData TerrainData::Flat(int resolution, float size, float height) {
  TerrainData t;
  // Bilinear needs two samples along each axis and CellSize divides by resolution - 1, so 2 is the
  // smallest usable grid.
  t.resolution = std::max(2, resolution);
  t.size = size;
  t.heights.assign(static_cast<size_t>(t.resolution * t.resolution), height);
  t.layerWeights.assign(t.heights.size(), Vec4(1.0f, 0.0f, 0.0f, 0.0f));
  return t;
}

float TerrainData::HeightAtSample(int x, int z) const {
  x = std::clamp(x, 0, resolution - 1);
  z = std::clamp(z, 0, resolution - 1);
  return heights[static_cast<size_t>(z * resolution + x)];
}

void TerrainData::SetHeightAtSample(int x, int z, float h) {
  if (x < 0 || z < 0 || x >= resolution || z >= resolution) {
    return;
  }
  heights[static_cast<size_t>(z * resolution + x)] = h;
}

namespace {
template <class T, class Get>
T Bilinear(const TerrainData& t, float localX, float localZ, Get get) {
  float cell = t.CellSize();
  float fx = std::clamp(localX / cell, 0.0f, static_cast<float>(t.resolution - 1));
  float fz = std::clamp(localZ / cell, 0.0f, static_cast<float>(t.resolution - 1));
  // The far edge has no cell beyond it, so the last cell serves it: with resolution 5, fx = 4
  // gives x0 = 3 and tx = 1, which takes sample 4 in full.
  int x0 = std::min(static_cast<int>(fx), t.resolution - 2);
  int z0 = std::min(static_cast<int>(fz), t.resolution - 2);
  float tx = fx - static_cast<float>(x0);
  float tz = fz - static_cast<float>(z0);
  T a = get(x0, z0), b = get(x0 + 1, z0), c = get(x0, z0 + 1), d = get(x0 + 1, z0 + 1);
  return (a * (1.0f - tx) + b * tx) * (1.0f - tz) + (c * (1.0f - tx) + d * tx) * tz;
}
}  // namespace

float TerrainData::HeightAt(float localX, float localZ) const {
  return Bilinear<float>(*this, localX, localZ, [this](int x, int z) { return HeightAtSample(x, z); });
}

Vec3 TerrainData::NormalAt(float localX, float localZ) const {
  float e = CellSize();
  float hl = HeightAt(localX - e, localZ), hr = HeightAt(localX + e, localZ);
  float hd = HeightAt(localX, localZ - e), hu = HeightAt(localX, localZ + e);
  // A slope rising 1 per unit along x, with e = 1, gives (-2, 2, 0) before normalising, which
  // leans away from the climb.
  return glm::normalize(Vec3(hl - hr, 2.0f * e, hd - hu));
}

Vec4 TerrainData::WeightsAt(float localX, float localZ) const {
  if (layerWeights.empty()) {
    return Vec4(1.0f, 0.0f, 0.0f, 0.0f);
  }
  return Bilinear<Vec4>(*this, localX, localZ, [this](int x, int z) {
    x = std::clamp(x, 0, resolution - 1);
    z = std::clamp(z, 0, resolution - 1);
    return layerWeights[static_cast<size_t>(z * resolution + x)];
  });
}

float TerrainData::MinHeight() const {
  return heights.empty() ? 0.0f : *std::min_element(heights.begin(), heights.end());
}

float TerrainData::MaxHeight() const {
  return heights.empty() ? 0.0f : *std::max_element(heights.begin(), heights.end());
}

}  // namespace kx
