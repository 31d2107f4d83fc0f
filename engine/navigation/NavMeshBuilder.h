#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "engine/math/Math.h"

namespace kx {

class NavMesh;

/// What the bake assumes of the walking agent and how finely it samples the world.
struct NavMeshSettings {
  /// Agent radius: the mesh keeps this far from walls, world units.
  float agentRadius = 0.4f;
  /// Agent height: lower overhangs block, world units.
  float agentHeight = 1.8f;
  /// Tallest step the agent climbs, world units.
  float maxClimb = 0.4f;
  /// Steepest walkable slope, degrees.
  float maxSlope = 45.0f;
  /// Horizontal voxel size, world units.
  float cellSize = 0.3f;
  /// Vertical voxel size, world units: the mesh lies up to this far above the ground.
  float cellHeight = 0.1f;
  /// Tile side, in cells.
  int tileSize = 128;
  /// Islands smaller than this are dropped, square world units.
  float minRegionArea = 2.0f;
  /// Regions smaller than this merge into neighbours, square world units.
  float mergeRegionArea = 12.0f;
  /// Longest polygon edge along a border, world units.
  float maxEdgeLength = 12.0f;
  /// How far a simplified border may stray from the voxel outline, world units.
  float maxEdgeError = 0.4f;
  /// Spacing of the height samples of the detail mesh, world units.
  float detailSampleDistance = 1.8f;
  /// How far the detail mesh may stray from the voxel surface, world units.
  float detailMaxError = 0.2f;
};

/// Bakes world-space triangles into a tiled navmesh over an area, and keeps bakes in a disk
/// cache so that the same geometry and settings load instead of baking again.
class NavMeshBuilder {
 public:
  explicit NavMeshBuilder(const NavMeshSettings& settings = {});

  const NavMeshSettings& Settings() const { return _settings; }

  /// Bakes the triangles (three indices each) inside the area into tiles. Triangles outside
  /// the area are ignored. Never null; a mesh with no tiles when nothing is walkable.
  std::unique_ptr<NavMesh> Build(std::span<const Vec3> vertices, std::span<const int> indices,
                                 const Vec3& boundsMin, const Vec3& boundsMax) const;

  /// Build, through the cache in the data folder: a cache file for the same geometry,
  /// settings and area is read instead; a missing one is written after the bake; a corrupt
  /// one is reported with one error line and replaced by a fresh bake. fromCache, when
  /// given, tells whether the mesh came from the cache.
  std::unique_ptr<NavMesh> BuildCached(std::span<const Vec3> vertices, std::span<const int> indices,
                                       const Vec3& boundsMin, const Vec3& boundsMax,
                                       bool* fromCache = nullptr) const;

  /// The cache key of a bake: a hash of the geometry, the settings and the area.
  uint64_t CacheKey(std::span<const Vec3> vertices, std::span<const int> indices, const Vec3& boundsMin,
                    const Vec3& boundsMax) const;

 private:
  NavMeshSettings _settings;
};

}  // namespace kx
