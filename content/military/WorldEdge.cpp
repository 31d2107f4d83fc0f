#include "content/military/MilitaryWorld.h"
#include "content/world/FallCatcher.h"
#include "engine/core/PhysicsLayers.h"
#include "engine/core/Scene.h"
#include "engine/core/TerrainData.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Terrain.h"

namespace content {

void BuildMilitaryEdge(kx::Scene& scene, const kx::Terrain& ground) {
  const float low = ground.Data()->MinHeight() + ground.GetTransform().Position().y;
  const float high = ground.Data()->MaxHeight() + ground.GetTransform().Position().y;
  const kx::Vec3 centre =
      kMilitaryMapCorner + kx::Vec3(kMilitaryMapSize * 0.5f, 0.0f, kMilitaryMapSize * 0.5f);
  const float half = kMilitaryMapSize * 0.5f - kMilitaryEdgeInset;
  constexpr float kThickness = 20.0f;
  // Tall enough that no jump clears them over the highest ground, clear of the catch volume below.
  const float bottom = low - 10.0f, top = high + 20.0f;
  // Casts pass through them: bullets leave no holes in the air, the aim ray sees the hills.
  const kx::Vec3 sides[4] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const kx::Vec3& side : sides) {
    kx::SceneObject& wall = scene.CreateObject("WorldEdge");
    wall.SetLayer(kx::PhysicsLayers::kIgnoreRaycast);
    const kx::Vec3 at = centre + side * (half + kThickness * 0.5f);
    wall.GetTransform().SetPosition(kx::Vec3(at.x, (bottom + top) * 0.5f, at.z));
    const float across = kMilitaryMapSize + 2.0f * kThickness;
    wall.AddComponent<kx::BoxCollider>().SetSize(side.x != 0.0f ? kx::Vec3(kThickness, top - bottom, across)
                                                                : kx::Vec3(across, top - bottom, kThickness));
  }
  // Whatever still gets below the ground falls into this and is put back or removed.
  kx::SceneObject& catcher = scene.CreateObject("FallCatcher");
  catcher.SetLayer(kx::PhysicsLayers::kIgnoreRaycast);
  constexpr float kDepth = 200.0f;
  catcher.GetTransform().SetPosition(kx::Vec3(centre.x, bottom - 10.0f - kDepth * 0.5f, centre.z));
  auto& volume = catcher.AddComponent<kx::BoxCollider>();
  volume.SetSize(kx::Vec3(kMilitaryMapSize + 1000.0f, kDepth, kMilitaryMapSize + 1000.0f));
  volume.SetTrigger(true);
  catcher.AddComponent<FallCatcher>();
}

}  // namespace content
