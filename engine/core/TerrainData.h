#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Math.h"

namespace kx {

/// A height field with up to four painted layers, shared by the terrain renderer, the
/// terrain collider and the navmesh bake. Samples lie on a square grid; the terrain's
/// corner is at the owning object's position.
struct TerrainData {
  /// Samples per side (at least 2).
  int resolution = 2;
  /// Width (x) and length (z) of the terrain, world units.
  float size = 100.0f;
  /// Heights in world units, row-major: index = z * resolution + x.
  std::vector<float> heights;
  /// Painted layer weights, four per sample (they sum to 1), same indexing as heights.
  std::vector<Vec4> layerWeights;
  /// Layer colours for drawing, one per painted layer.
  Vec4 layerColors[4] = {{0.35f, 0.5f, 0.25f, 1.0f},
                         {0.55f, 0.5f, 0.4f, 1.0f},
                         {0.5f, 0.5f, 0.5f, 1.0f},
                         {0.95f, 0.95f, 0.97f, 1.0f}};

  /// What each painted layer is made of ("Grass", "Snow"...), for footsteps; nullptr when
  /// nothing cares. Not owned.
  const char* layerSurfaces[4] = {nullptr, nullptr, nullptr, nullptr};

  /// Tyre grip on each painted layer, a factor on a wheel's own grip (1: a dry road).
  Vec4 layerGrip{1.0f};

  /// A flat terrain of the given resolution and size, all weight on layer 0.
  static TerrainData Flat(int resolution, float size, float height = 0.0f);

  /// Distance between neighbouring samples, world units.
  float CellSize() const { return size / static_cast<float>(resolution - 1); }
  float HeightAtSample(int x, int z) const;
  void SetHeightAtSample(int x, int z, float h);
  /// Bilinear height at a local point (x, z measured from the corner), clamped to the edges.
  float HeightAt(float localX, float localZ) const;
  /// Surface normal at a local point.
  Vec3 NormalAt(float localX, float localZ) const;
  /// Bilinear layer weights at a local point.
  Vec4 WeightsAt(float localX, float localZ) const;
  /// Highest and lowest height.
  float MinHeight() const;
  float MaxHeight() const;
};

}  // namespace kx
