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
/// It reaches east and south far enough that the outpost and the snow camp stand well clear
/// of the high ground on its rim.
inline const kx::Vec3 kMilitaryMapCorner{-1250.0f, 0.0f, -300.0f};
inline constexpr float kMilitaryMapSize = 3800.0f;
/// The invisible walls stand this far inside the map's edge, at the foot of the mountains
/// on its rim, world units.
inline constexpr float kMilitaryEdgeInset = 60.0f;

/// Centre of the village on the west road (x, z), world units.
inline const kx::Vec2 kMilitaryVillage{-430.0f, 2486.0f};
/// Direction of the village's street (x, z), unit length.
inline const kx::Vec2 kMilitaryVillageStreet{-0.82693f, 0.56231f};

/// The east outpost: a walled compound along a road running north (x, z of its south gate
/// and of its north end), world units.
inline const kx::Vec2 kMilitaryOutpostGate{2016.0f, 272.0f};
inline const kx::Vec2 kMilitaryOutpostNorth{2018.0f, 958.0f};
/// The hill east of the outpost's north end: its level top runs between these (x, z) at
/// kMilitaryHillHeight, world units.
inline const kx::Vec2 kMilitaryHillSouth{2084.3f, 858.0f};
inline const kx::Vec2 kMilitaryHillNorth{2084.0f, 936.0f};
inline constexpr float kMilitaryHillHeight = 105.0f;
/// The snow camp's street (x, z) from its west end to its east end, world units.
inline const kx::Vec2 kMilitarySnowCampStreet[] = {{1435.0f, 2222.0f}, {1540.0f, 2228.0f},
                                                   {1700.0f, 2285.0f}, {1925.0f, 2333.0f},
                                                   {2010.0f, 2350.0f}, {2125.0f, 2436.0f}};
/// Centre (x, z) of the west camp, world units.
inline const kx::Vec2 kMilitaryWestCamp{38.0f, 1312.0f};

/// Builds the play scene's world: terrain, sky and sun, the base and the scenery around it.
MilitaryWorld BuildMilitaryWorld(kx::Scene& scene);

/// The world's pieces, one per source file, in the order BuildMilitaryWorld calls them.
kx::Terrain& BuildMilitaryTerrain(kx::Scene& scene);
void BuildMilitaryBase(kx::Scene& scene, const kx::Terrain& ground);
void BuildMilitaryVillage(kx::Scene& scene, const kx::Terrain& ground);
void BuildMilitaryScenery(kx::Scene& scene, const kx::Terrain& ground);
/// The mission regions away from the base: the east outpost with its hill, the snow camp
/// and the west camp.
void BuildMilitaryOutpost(kx::Scene& scene, const kx::Terrain& ground);
void BuildMilitarySnowCamp(kx::Scene& scene, const kx::Terrain& ground);
void BuildMilitaryWestCamp(kx::Scene& scene, const kx::Terrain& ground);
/// Distance from a world point (x, z) to the snow camp's street, world units; far from the
/// camp, a lower bound of it.
float MilitarySnowCampDistance(float x, float z);
/// True when (x, z) lies on the level ground of a mission region away from the base (the
/// outpost and its hill, the snow camp, the west camp), where no woods grow.
bool MilitaryRegionGround(float x, float z);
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
