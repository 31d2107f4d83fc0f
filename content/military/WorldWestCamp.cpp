#include "content/military/MilitaryWorld.h"

#include <iterator>
#include <memory>

#include "content/military/RegionKit.h"
#include "content/props/PropMeshes.h"
#include "content/world/TracedBody.h"
#include "engine/core/Scene.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace content {

namespace {

using kx::Vec2;
using kx::Vec3;
using kx::Vec4;

const Vec4 kBlockWalls(0.62f, 0.6f, 0.52f, 1.0f);
const Vec4 kCanvas(0.42f, 0.45f, 0.34f, 1.0f);
const Vec4 kDrab(0.5f, 0.52f, 0.42f, 1.0f);
const Vec4 kRoof(0.36f, 0.38f, 0.34f, 1.0f);

}  // namespace

void BuildMilitaryWestCamp(kx::Scene& scene, const kx::Terrain& ground) {
  const region::RegionKit kit(scene, ground);
  // The headquarters: two storeys, its roof a fighting position behind a parapet, reached by
  // a flight up its north wall.
  kit.Block("Headquarters", {41.0f, 1301.5f}, {32.0f, 16.0f}, 101.75f, 0.9f, 0.0f, kBlockWalls);
  kit.Stairs({41.0f, 1309.5f}, 180.0f, 101.75f);
  // Tents and stores round it, a fence on the south and west.
  kit.Tent({0.0f, 1335.0f}, 90.0f, kCanvas);
  kit.Tent({-2.0f, 1300.0f}, 90.0f, kCanvas * 1.1f);
  kit.Tent({78.0f, 1345.0f}, 0.0f, kCanvas);
  kit.Barracks({80.0f, 1318.0f}, Vec3(12.0f, 3.0f, 6.0f), 90.0f, kDrab, kRoof);
  kit.FuelTank({72.0f, 1284.0f}, 0.0f);
  kit.Container({50.0f, 1279.0f}, 0.0f, 0, Vec4(0.28f, 0.45f, 0.3f, 1.0f));
  kit.Container({50.0f, 1279.0f}, 10.0f, 1, Vec4(0.82f, 0.45f, 0.16f, 1.0f));
  kit.Fence({-20.0f, 1258.0f}, {62.0f, 1258.0f});
  kit.Fence({-20.0f, 1258.0f}, {-20.0f, 1360.0f});
  kit.Tower({-12.0f, 1272.0f}, kMilitaryPlateauHeight + 6.0f, 0.0f);
  // Cover by the start points on the ground.
  kit.Crates({19.5f, 1289.5f}, 20.0f, 2);
  kit.Sandbags({19.5f, 1310.0f}, {19.5f, 1316.0f});
  kit.Sandbags({55.5f, 1325.0f}, {55.5f, 1331.0f});
  kit.Sandbags({31.5f, 1335.5f}, {37.5f, 1335.5f});
  kit.Wreck({8.0f, 1326.0f}, 20.0f);
  kit.Crates({46.0f, 1334.0f}, 0.0f, 1, 1.4f);
  kit.Crates({66.0f, 1306.0f}, 30.0f, 2);
  // Loose supply crates by the foot of the headquarters' stairs: a grenade among the guards
  // there throws them about.
  const auto crate = std::make_shared<const kx::Mesh>(props::CrateMesh(1.0f));
  const Vec2 loose[] = {{39.5f, 1323.8f}, {41.5f, 1322.0f}, {37.0f, 1318.5f}};
  for (size_t i = 0; i < std::size(loose); ++i) {
    kx::SceneObject& c = props::PlaceBoxed(scene, "SupplyCrate", crate, kit.On(loose[i], 0.5f),
                                           25.0f * static_cast<float>(i), Vec3(0.0f), Vec3(1.0f), "Ground");
    c.GetComponent<kx::MeshRenderer>()->SetCullDistance(props::kSmallPropDistance);
    c.AddComponent<kx::RigidBody>().SetMass(20.0f);
    c.AddComponent<TracedBody>();
  }
}

}  // namespace content
