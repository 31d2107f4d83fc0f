/*
 * Keeps the scene's current navmesh, answers queries on it and ticks the registered agents after
 * each update. Bake collects static colliders and passes them to BakeTriangles, which builds with
 * the current settings or loads from the cache, and Install swaps the result in. Until the first
 * bake there is no mesh, and queries report failure.
 */
#include "engine/navigation/NavMeshScene.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/navigation/NavAgent.h"
#include "engine/physics/PhysicsWorld.h"

namespace kx {

NavMeshScene::NavMeshScene() = default;

NavMeshScene::~NavMeshScene() = default;

bool NavMeshScene::Bake(const Vec3& boundsMin, const Vec3& boundsMax, uint32_t layerMask) {
  std::vector<Vec3> vertices;
  std::vector<int> indices;
  GetScene().System<PhysicsWorld>().CollectStaticGeometry(boundsMin, boundsMax, vertices, indices, layerMask);
  return BakeTriangles(vertices, indices, boundsMin, boundsMax);
}

bool NavMeshScene::BakeTriangles(std::span<const Vec3> vertices, std::span<const int> indices,
                                 const Vec3& boundsMin, const Vec3& boundsMax) {
  NavMeshBuilder builder(_settings);
  bool fromCache = false;
  auto mesh = builder.BuildCached(vertices, indices, boundsMin, boundsMax, &fromCache);
  return Install(std::move(mesh), fromCache);
}

// Takes a mesh that must not be null. An empty one still replaces the old mesh and raises the
// generation, although the call returns false.
bool NavMeshScene::Install(std::unique_ptr<NavMesh> mesh, bool fromCache) {
  _mesh = std::move(mesh);
  _lastFromCache = fromCache;
  ++_generation;
  if (_mesh->PolygonCount() == 0) {
    Log::Error("NavMeshScene: nothing walkable inside the baked area.");
    return false;
  }
  return true;
}

bool NavMeshScene::FindPath(const Vec3& start, const Vec3& end, std::vector<Vec3>& corners,
                            NavPathStatus* status) const {
  if (!_mesh) {
    // Cleared so that the caller is not left with the corners of an earlier path.
    corners.clear();
    if (status) {
      *status = NavPathStatus::Invalid;
    }
    return false;
  }
  return _mesh->FindPath(start, end, corners, status);
}

bool NavMeshScene::SamplePosition(const Vec3& point, float maxDistance, Vec3& out) const {
  return _mesh && _mesh->SamplePosition(point, maxDistance, out);
}

bool NavMeshScene::Raycast(const Vec3& start, const Vec3& end, NavMeshHit& hit) const {
  if (!_mesh) {
    hit = NavMeshHit{};
    return false;
  }
  return _mesh->Raycast(start, end, hit);
}

void NavMeshScene::Register(NavAgent& agent) {
  // A second entry would tick the agent twice per frame. The list holds plain pointers, so an
  // agent must unregister before it is destroyed.
  if (std::find(_agents.begin(), _agents.end(), &agent) == _agents.end()) {
    _agents.push_back(&agent);
  }
}

void NavMeshScene::Unregister(NavAgent& agent) { std::erase(_agents, &agent); }

void NavMeshScene::OnAfterUpdate() {
  const float dt = Time::DeltaTime();
  // Goes by index and rereads the size, because an agent registered during a Tick may make the
  // vector reallocate.
  for (size_t i = 0; i < _agents.size(); ++i) {
    NavAgent& agent = *_agents[i];
    Scene::Guard(agent, "NavAgent", [&] { agent.Tick(dt); });
  }
}

}  // namespace kx
