/*
 * Answers path, nearest-point and ray queries on a tiled Detour navmesh and owns the Detour
 * objects behind them. The mesh and its query are set up by Init, then filled tile by tile through
 * AddTile. A query first snaps its points to polygons with Nearest, and Detour then works on the
 * resulting references. FindPath and Raycast write into the pathPolys buffer of the shared
 * implementation despite being const, as does NavAgent's planning, so queries on one mesh must not
 * overlap.
 */
#include "engine/navigation/NavMesh.h"

#include <DetourCommon.h>

#include <cfloat>

#include "engine/navigation/detail/NavMeshImpl.h"

namespace kx {

namespace detail {

NavMeshImpl::NavMeshImpl() { filter.setIncludeFlags(kWalkableFlag); }

NavMeshImpl::~NavMeshImpl() {
  dtFreeNavMeshQuery(query);
  dtFreeNavMesh(mesh);
}

// On failure, whatever was allocated stays in the members and is released by the destructor.
bool NavMeshImpl::Init(const dtNavMeshParams& p) {
  params = p;
  mesh = dtAllocNavMesh();
  query = dtAllocNavMeshQuery();
  if (!mesh || !query || dtStatusFailed(mesh->init(&params))) {
    return false;
  }
  return dtStatusSucceed(query->init(mesh, kMaxQueryNodes));
}

// Takes ownership of data in both outcomes: the mesh frees it with the tile on success, and it is
// freed here on failure. The buffer must therefore come from Detour's allocator, and the caller
// must not touch it after a false result.
bool NavMeshImpl::AddTile(unsigned char* data, int size) {
  if (dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
    dtFree(data);
    return false;
  }
  return true;
}

// Returns 0 when no polygon overlaps the search box, which Detour reports as a success with a null
// reference. Callers must test the reference before using onMesh.
dtPolyRef NavMeshImpl::Nearest(const Vec3& point, const Vec3& halfExtents, Vec3& onMesh) const {
  dtPolyRef ref = 0;
  float nearest[3] = {point.x, point.y, point.z};
  if (!query || dtStatusFailed(query->findNearestPoly(&point.x, &halfExtents.x, &filter, &ref, nearest))) {
    return 0;
  }
  onMesh = Vec3(nearest[0], nearest[1], nearest[2]);
  return ref;
}

}  // namespace detail

namespace {
// How far off the mesh a path's ends may lie and still snap onto it.
const Vec3 kPathSnapExtents{2.0f, 4.0f, 2.0f};
}  // namespace

NavMesh::NavMesh() : _impl(std::make_unique<detail::NavMeshImpl>()) {}

NavMesh::~NavMesh() = default;

int NavMesh::TileCount() const {
  const dtNavMesh* mesh = _impl->mesh;
  if (!mesh) {
    return 0;
  }
  int count = 0;
  for (int i = 0; i < mesh->getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh->getTile(i);
    // Unused tile slots have no header.
    if (tile && tile->header && tile->header->polyCount > 0) {
      ++count;
    }
  }
  return count;
}

int NavMesh::PolygonCount() const {
  const dtNavMesh* mesh = _impl->mesh;
  if (!mesh) {
    return 0;
  }
  int count = 0;
  for (int i = 0; i < mesh->getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh->getTile(i);
    if (tile && tile->header) {
      count += tile->header->polyCount;
    }
  }
  return count;
}

bool NavMesh::FindPath(const Vec3& start, const Vec3& end, std::vector<Vec3>& corners,
                       NavPathStatus* status) const {
  corners.clear();
  if (status) {
    *status = NavPathStatus::Invalid;
  }
  detail::NavMeshImpl& m = *_impl;
  Vec3 startOnMesh, endOnMesh;
  dtPolyRef startRef = m.Nearest(start, kPathSnapExtents, startOnMesh);
  dtPolyRef endRef = m.Nearest(end, kPathSnapExtents, endOnMesh);
  // This also covers a mesh without a query, since Nearest then returns 0 and m.query is never
  // reached.
  if (!startRef || !endRef) {
    return false;
  }
  int polyCount = 0;
  dtStatus found = m.query->findPath(startRef, endRef, &startOnMesh.x, &endOnMesh.x, &m.filter, m.pathPolys,
                                     &polyCount, detail::kMaxPathPolys);
  if (dtStatusFailed(found) || polyCount == 0) {
    return false;
  }
  // Both tests matter: a path cut short by a full buffer also ends in a polygon other than endRef.
  const bool complete = m.pathPolys[polyCount - 1] == endRef && !dtStatusDetail(found, DT_PARTIAL_RESULT);
  Vec3 target = endOnMesh;
  if (!complete) {
    // The path stops in the polygon nearest the goal: aim at that polygon's closest point.
    m.query->closestPointOnPoly(m.pathPolys[polyCount - 1], &endOnMesh.x, &target.x, nullptr);
  }
  int cornerCount = 0;
  if (dtStatusFailed(m.query->findStraightPath(&startOnMesh.x, &target.x, m.pathPolys, polyCount, m.straight,
                                               nullptr, nullptr, &cornerCount, detail::kMaxPathPolys))) {
    return false;
  }
  for (int i = 0; i < cornerCount; ++i) {
    corners.emplace_back(m.straight[i * 3], m.straight[i * 3 + 1], m.straight[i * 3 + 2]);
  }
  if (status) {
    *status = complete ? NavPathStatus::Complete : NavPathStatus::Partial;
  }
  return complete;
}

bool NavMesh::SamplePosition(const Vec3& point, float maxDistance, Vec3& out) const {
  if (maxDistance <= 0.0f) {
    return false;
  }
  Vec3 onMesh;
  // The box search reaches past the sphere of maxDistance, so the distance is checked again. With
  // maxDistance 2, a point offset by (1.5, 1.5, 0) fits the box but lies about 2.12 away and is
  // rejected.
  if (!_impl->Nearest(point, Vec3(maxDistance), onMesh) || glm::distance(onMesh, point) > maxDistance) {
    return false;
  }
  out = onMesh;
  return true;
}

bool NavMesh::Raycast(const Vec3& start, const Vec3& end, NavMeshHit& hit) const {
  detail::NavMeshImpl& m = *_impl;
  Vec3 startOnMesh;
  dtPolyRef startRef = m.Nearest(start, kPathSnapExtents, startOnMesh);
  hit = NavMeshHit{};
  if (!startRef) {
    return false;
  }
  float t = 0.0f;
  float normal[3] = {0.0f, 0.0f, 0.0f};
  int visited = 0;
  Vec3 flatEnd(end.x, startOnMesh.y, end.z);
  if (dtStatusFailed(m.query->raycast(startRef, &startOnMesh.x, &flatEnd.x, &m.filter, &t, normal,
                                      m.pathPolys, &visited, detail::kMaxPathPolys))) {
    return false;
  }
  // Detour leaves t at FLT_MAX when the ray reaches its end. A t of 0.25 on an 8 unit ray stops it
  // 2 units along.
  const bool blocked = t <= 1.0f;
  const float along = blocked ? t : 1.0f;
  Vec3 stop = startOnMesh + (flatEnd - startOnMesh) * along;
  // The ray walks in the plane; put the stop point back on the surface of its polygon.
  if (visited > 0) {
    // Keeps the start's height if the polygon lookup fails.
    float h = stop.y;
    if (dtStatusSucceed(m.query->getPolyHeight(m.pathPolys[visited - 1], &stop.x, &h))) {
      stop.y = h;
    }
  }
  hit.position = stop;
  hit.normal = blocked ? Vec3(normal[0], normal[1], normal[2]) : Vec3(0.0f);
  // Measured from the snapped start, not from the point passed in, and includes any height
  // difference.
  hit.distance = glm::distance(startOnMesh, stop);
  return blocked;
}

}  // namespace kx
