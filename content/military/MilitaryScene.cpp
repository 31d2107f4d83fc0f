#include "content/military/MilitaryScene.h"

#include <cmath>

#include "content/enemies/SoldierTemplates.h"
#include "content/military/MilitaryWorld.h"
#include "content/military/PlayRig.h"
#include "content/military/PracticeShooter.h"
#include "content/weapons/PlayerRounds.h"
#include "engine/core/Scene.h"
#include "engine/navigation/NavMeshArea.h"
#include "game/enemies/EnemyBehaviour.h"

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
  scene.CreateObject("BaseNavMesh")
      .AddComponent<kx::NavMeshArea>()
      .SetBounds(s + kx::Vec3(-120.0f, -10.0f, -120.0f), s + kx::Vec3(120.0f, 20.0f, 120.0f));
  const kx::Vec3 ground = s + kx::Vec3(0.0f, -0.173f, 0.0f);
  struct Patrol {
    enemies::SoldierKind kind;
    kx::Vec3 route[3];
  };
  const Patrol patrols[] = {
      {enemies::SoldierKind::Rifleman, {{-6, 0, 12}, {6, 0, 12}, {6, 0, 20}}},
      {enemies::SoldierKind::Shotgunner, {{10, 0, 8}, {14, 0, 16}, {10, 0, 18}}},
  };
  for (const Patrol& p : patrols) {
    kx::SceneObject& o =
        scene.Create(enemies::SoldierTemplate(p.kind), ground + p.route[0], kx::Euler(0, 180, 0));
    auto& soldier = *o.GetComponent<Korvex::EnemyBehaviour>();
    for (const kx::Vec3& r : p.route) {
      auto& point = scene.CreateObject("Waypoint");
      point.GetTransform().SetPosition(ground + r);
      soldier._patrollingSettings.waypoints.push_back({&point, 2.0f});
    }
  }
}

}  // namespace content
