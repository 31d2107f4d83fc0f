#pragma once

#include <vector>

#include "engine/math/Math.h"

namespace kx {
class Scene;
class Terrain;
}  // namespace kx

namespace content {

/// Where the player enters the built world.
struct MilitaryWorld {
  /// The player's start point, world units.
  kx::Vec3 playerStart;
  /// The player's start heading, degrees about y (0 faces +z).
  float playerStartYaw;
  /// The ground, for placing things on it.
  const kx::Terrain* terrain;
};

/// The first mission's start point, in the middle of the base's flat ground, world units.
inline const kx::Vec3 kMilitaryStart{14.66f, 95.173f, 2277.05f};
/// Height of the flat ground around the start point, world units.
inline constexpr float kMilitaryPlateauHeight = 95.0f;

/// The map: the ground covers x and z from this corner over kMilitaryMapSize, world units.
inline const kx::Vec3 kMilitaryMapCorner{-1250.0f, 0.0f, 1000.0f};
inline constexpr float kMilitaryMapSize = 2500.0f;
/// The invisible walls stand this far inside the map's edge, at the foot of the mountains
/// on its rim, world units.
inline constexpr float kMilitaryEdgeInset = 60.0f;

/// Centre of the village on the west road (x, z), world units.
inline const kx::Vec2 kMilitaryVillage{-430.0f, 2486.0f};
/// Direction of the village's street (x, z), unit length.
inline const kx::Vec2 kMilitaryVillageStreet{-0.82693f, 0.56231f};

/// Builds the play scene's world: terrain, sky and sun, the base and the scenery around it.
MilitaryWorld BuildMilitaryWorld(kx::Scene& scene);

/// The world's pieces, one per source file, in the order BuildMilitaryWorld calls them.
kx::Terrain& BuildMilitaryTerrain(kx::Scene& scene);
void BuildMilitaryBase(kx::Scene& scene, const kx::Terrain& ground);
void BuildMilitaryVillage(kx::Scene& scene, const kx::Terrain& ground);
void BuildMilitaryScenery(kx::Scene& scene, const kx::Terrain& ground);
/// Walls round the map that nothing walks or drives through, and a catch volume under the
/// ground for whatever still falls out of the world.
void BuildMilitaryEdge(kx::Scene& scene, const kx::Terrain& ground);

/// The navmesh the soldiers walk, over the base, the village and the mission regions.
void BuildMilitaryNavMesh(kx::Scene& scene);
/// The soldiers of the training scene: patrols in the base and the village, areas that fill as
/// the player walks in, a group generator (off until switched on), and the navmesh they walk.
void BuildMilitarySoldiers(kx::Scene& scene, const MilitaryWorld& world);

/// Traffic cars lapping a road loop by the base, and a helicopter patrolling over it. They
/// move, so they come after the world (and after the soldiers' navmesh is made).
void BuildMilitaryTraffic(kx::Scene& scene, const kx::Terrain& ground);
/// Centre of the traffic loop (x, z), on the level ground south of the base, world units.
inline const kx::Vec2 kMilitaryTrafficLoopCentre{kMilitaryStart.x, kMilitaryStart.z - 68.0f};
/// The traffic loop's waypoints (x, z) in driving order, world units; it closes on itself.
const std::vector<kx::Vec2>& MilitaryTrafficLoop();
/// Distance from a world point (x, z) to the traffic loop's centre line, world units; far
/// from the loop, a lower bound of it.
float MilitaryTrafficLoopDistance(float x, float z);

/// Distance from a world point (x, z) to the nearest dirt road's centre line, world units.
float MilitaryRoadDistance(float x, float z);

}  // namespace content
