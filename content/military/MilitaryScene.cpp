/*
 * Assembles the play and training scenes from shared builders. The world comes first, since its
 * start pose places the play rig and its terrain carries the traffic. Then one scene gets
 * missions, the other free-roaming soldiers.
 */
#include "content/military/MilitaryScene.h"

#include <cmath>

#include "content/menu/Weather.h"
#include "content/military/MilitaryMissions.h"
#include "content/military/MilitaryWorld.h"
#include "content/military/PlayRig.h"
#include "content/military/PracticeShooter.h"
#include "content/weapons/PlayerRounds.h"
#include "engine/core/Scene.h"

namespace content {

namespace {

// A target range at the back of the practice yard: targets that fall when shot and stand up
// again, and never shoot back.
void BuildTargetRange(kx::Scene& scene) {
  kx::SceneBuildScope build(scene);
  for (float x : {-8.0f, -3.0f, 3.0f, 8.0f}) {
    // Targets stand 34 ahead of the start along z, so a yaw of 180 faces them back towards it.
    const kx::Vec3 at = kMilitaryStart + kx::Vec3(x, -0.173f, 34.0f);
    CreatePracticeShooter(scene, at, 180.0f).range = 0.0f;
  }
}

}  // namespace

void BuildMilitary(kx::Scene& scene) {
  MilitaryWorld world = BuildMilitaryWorld(scene);
  BuildWeather(scene, weather::kClear);
  const kx::Vec3 s = world.playerStart;
  BuildPlayRig(scene, PlayerPose{s.x, s.y, s.z, world.playerStartYaw});
  weapons::PrewarmShotPools(scene);
  BuildMilitaryNavMesh(scene);
  BuildMilitaryTraffic(scene, *world.terrain);
  BuildTargetRange(scene);
  // Must follow the rig and traffic: mission 1 adds its speed-up point only if it finds three
  // Waypoints components already in the scene.
  BuildMilitaryMissions(scene, world);
}

void BuildTraining(kx::Scene& scene) {
  MilitaryWorld world = BuildMilitaryWorld(scene);
  BuildWeather(scene, weather::kRain);
  const kx::Vec3 s = world.playerStart;
  BuildPlayRig(scene, PlayerPose{s.x, s.y, s.z, world.playerStartYaw});
  weapons::PrewarmShotPools(scene);
  // This builds the navmesh itself, so a separate BuildMilitaryNavMesh call here would add a
  // second.
  BuildMilitarySoldiers(scene, world);
  BuildMilitaryTraffic(scene, *world.terrain);
  BuildTargetRange(scene);
}

}  // namespace content
