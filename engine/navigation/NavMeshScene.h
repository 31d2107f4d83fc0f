#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/PhysicsLayers.h"
#include "engine/core/SceneSystem.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshBuilder.h"

namespace kx {

class NavAgent;

/// The scene's navmesh and its agents: scene.System<NavMeshScene>(). Bake an area once the
/// static colliders exist; agents then plan on it and move in the after-update pass.
class NavMeshScene : public SceneSystem {
 public:
  NavMeshScene();
  ~NavMeshScene() override;

  /// Agents move before animation reads their objects.
  int Order() const override { return -100; }
  void OnAfterUpdate() override;

  /// Bake settings for the next bake.
  const NavMeshSettings& Settings() const { return _settings; }
  void SetSettings(const NavMeshSettings& settings) { _settings = settings; }

  /// Bakes the static colliders (of the layers in mask) inside the area, or loads the same
  /// bake from the cache. False, with one error line, when nothing inside is walkable.
  bool Bake(const Vec3& boundsMin, const Vec3& boundsMax, uint32_t layerMask = PhysicsLayers::kAll);
  /// Bakes given world-space triangles (three indices each) inside the area, through the cache.
  bool BakeTriangles(std::span<const Vec3> vertices, std::span<const int> indices, const Vec3& boundsMin,
                     const Vec3& boundsMax);
  /// True when the last bake was read from the cache.
  bool LastBakeFromCache() const { return _lastFromCache; }
  /// The navmesh, or nullptr before a bake.
  const NavMesh* Mesh() const { return _mesh.get(); }
  /// Counts bakes: agents re-place themselves when it changes.
  int Generation() const { return _generation; }

  /// Path corners from start to end; see NavMesh::FindPath. False without a navmesh.
  bool FindPath(const Vec3& start, const Vec3& end, std::vector<Vec3>& corners,
                NavPathStatus* status = nullptr) const;
  /// The mesh point nearest point within maxDistance, world units.
  bool SamplePosition(const Vec3& point, float maxDistance, Vec3& out) const;
  /// Walks the surface from start toward end; true when an edge stops it first.
  bool Raycast(const Vec3& start, const Vec3& end, NavMeshHit& hit) const;

  /// Agents register while enabled (NavAgent does this itself).
  void Register(NavAgent& agent);
  void Unregister(NavAgent& agent);

 private:
  bool Install(std::unique_ptr<NavMesh> mesh, bool fromCache);

  NavMeshSettings _settings;
  std::unique_ptr<NavMesh> _mesh;
  std::vector<NavAgent*> _agents;
  int _generation = 0;
  bool _lastFromCache = false;
};

}  // namespace kx
