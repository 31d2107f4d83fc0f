#include "content/military/MilitaryScene.h"

#include <cmath>

#include "content/military/MilitaryWorld.h"
#include "content/military/PlayRig.h"
#include "content/military/PracticeShooter.h"
#include "content/weapons/PlayerRounds.h"
#include "engine/core/Scene.h"

namespace content {

void BuildMilitary(kx::Scene& scene) {
  MilitaryWorld world = BuildMilitaryWorld(scene);
  const kx::Vec3 s = world.playerStart;
  BuildPlayRig(scene, PlayerPose{s.x, s.y, s.z, world.playerStartYaw});
  weapons::PrewarmShotPools(scene);
  // Two practice shooters deep in the yard, facing the start, until soldiers patrol the
  // base: they see 22 m, so the player meets them by walking in.
  const kx::Vec3 spots[2] = {s + kx::Vec3(-16.0f, -0.173f, 32.0f), s + kx::Vec3(17.0f, -0.173f, 30.0f)};
  kx::SceneBuildScope build(scene);
  for (const kx::Vec3& at : spots) {
    const kx::Vec3 toStart = s - at;
    CreatePracticeShooter(scene, at, std::atan2(toStart.x, toStart.z) * kx::kRad2Deg).range = 22.0f;
  }
}

}  // namespace content
