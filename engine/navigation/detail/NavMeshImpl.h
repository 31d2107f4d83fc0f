#pragma once

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "engine/math/Math.h"

namespace kx::detail {

/// Polygon flag of walkable ground: the only flag the bake sets and the filter asks for.
inline constexpr unsigned short kWalkableFlag = 0x01;
/// Bits of a polygon reference for tile and polygon indices: Detour packs them with a salt
/// into 32 bits, and the salt needs 10.
inline constexpr int kRefBits = 22;
/// Longest polygon corridor a query follows.
inline constexpr int kMaxPathPolys = 1024;
/// Search nodes of a query; long paths across a mission area need a large pool.
inline constexpr int kMaxQueryNodes = 8192;

/// Owns the Detour mesh and the query object shared by the scene's paths and agents.
struct NavMeshImpl {
  NavMeshImpl();
  ~NavMeshImpl();
  NavMeshImpl(const NavMeshImpl&) = delete;
  NavMeshImpl& operator=(const NavMeshImpl&) = delete;

  /// Sets up an empty tiled mesh; false when Detour refuses the parameters.
  bool Init(const dtNavMeshParams& params);
  /// Hands a tile's data to the mesh (which frees it with dtFree); false when refused.
  bool AddTile(unsigned char* data, int size);
  /// The nearest polygon to a point within half extents; 0 when none.
  dtPolyRef Nearest(const Vec3& point, const Vec3& halfExtents, Vec3& onMesh) const;

  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtQueryFilter filter;
  dtNavMeshParams params{};
  /// Scratch for the scene's path queries, sized once.
  dtPolyRef pathPolys[kMaxPathPolys];
  float straight[kMaxPathPolys * 3];
};

}  // namespace kx::detail
