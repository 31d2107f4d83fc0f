#include "content/military/MilitaryScene.h"

#include "content/military/MilitaryWorld.h"
#include "content/military/PlayRig.h"
#include "engine/core/Scene.h"

namespace content {

void BuildMilitary(kx::Scene& scene) {
  MilitaryWorld world = BuildMilitaryWorld(scene);
  BuildPlayRig(
      scene, PlayerPose{world.playerStart.x, world.playerStart.y, world.playerStart.z, world.playerStartYaw});
}

}  // namespace content
