#pragma once

#include <memory>
#include <vector>

#include "engine/math/Math.h"

namespace kx {

namespace detail {
struct NavMeshImpl;
}

/// How far a planned path gets.
enum class NavPathStatus { Invalid, Partial, Complete };

/// Where a ray along the navmesh surface stopped.
struct NavMeshHit {
  /// The stop point on the mesh, world units.
  Vec3 position{0.0f};
  /// Normal of the boundary edge that was hit (zero when nothing was hit).
  Vec3 normal{0.0f};
  /// Distance from the start to the stop point, world units.
  float distance = 0.0f;
};

/// A baked tiled navmesh and the queries on it. Made by NavMeshBuilder or read from its cache.
class NavMesh {
 public:
  NavMesh();
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  /// Tiles that hold polygons.
  int TileCount() const;
  /// Polygons over every tile.
  int PolygonCount() const;

  /// Corners of the shortest path from start to end (both snapped to the mesh), start first.
  /// True only when the path reaches end; a partial path (ending at the reachable point
  /// nearest end) still fills corners. status, when given, tells which it was.
  bool FindPath(const Vec3& start, const Vec3& end, std::vector<Vec3>& corners,
                NavPathStatus* status = nullptr) const;
  /// The mesh point nearest point within maxDistance (world units); false when there is none.
  bool SamplePosition(const Vec3& point, float maxDistance, Vec3& out) const;
  /// Walks the mesh surface from start toward end; true when a boundary edge stops the walk
  /// before end. hit holds the stop point either way.
  bool Raycast(const Vec3& start, const Vec3& end, NavMeshHit& hit) const;

  /// The Detour side, for the navigation module's own sources.
  detail::NavMeshImpl& Impl() const { return *_impl; }

 private:
  std::unique_ptr<detail::NavMeshImpl> _impl;
};

}  // namespace kx
