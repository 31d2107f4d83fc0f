#include <cmath>
#include <initializer_list>
#include <vector>

#include "content/enemies/SoldierTemplates.h"
#include "content/military/MilitaryWorld.h"
#include "engine/core/Scene.h"
#include "engine/navigation/NavMeshArea.h"
#include "engine/render/Terrain.h"
#include "game/enemies/DynamicEnemyGenerator.h"
#include "game/enemies/EnemyBehaviour.h"
#include "game/enemies/StaticEnemyGenerator.h"
#include "game/flow/Tags.h"

namespace content {

namespace {

using enemies::SoldierKind;
using kx::Vec2;
using kx::Vec3;

// Places soldiers and their points on the ground: offsets are (x, z) from an origin, with an
// optional height above the ground (a roof).
class Placer {
 public:
  Placer(kx::Scene& scene, const kx::Terrain& ground, Vec2 origin)
      : _scene(scene), _ground(ground), _origin(origin) {}

  Vec3 At(Vec2 offset, float above = 0.0f) const {
    Vec3 p(_origin.x + offset.x, 0.0f, _origin.y + offset.y);
    p.y = _ground.HeightAt(p) + above;
    return p;
  }

  // A soldier walking a route (the first point is where he starts), waiting at each point.
  Korvex::EnemyBehaviour& Patrol(const char* name, SoldierKind kind, std::initializer_list<Vec2> route,
                                 float wait, float above = 0.0f) {
    std::vector<Vec3> points;
    for (Vec2 r : route) {
      points.push_back(At(r, above));
    }
    const Vec3 to = points.size() > 1 ? points[1] - points[0] : Vec3(0, 0, 1);
    kx::SceneObject& o = _scene.Create(enemies::SoldierTemplate(kind), points[0],
                                       kx::Euler(0.0f, std::atan2(to.x, to.z) * kx::kRad2Deg, 0.0f));
    o.SetName(name);
    auto& soldier = *o.GetComponent<Korvex::EnemyBehaviour>();
    // One point is a post: he stands there facing where he was put.
    if (points.size() > 1) {
      for (const Vec3& p : points) {
        auto& point = _scene.CreateObject("Waypoint");
        point.GetTransform().SetPosition(p);
        soldier._patrollingSettings.waypoints.push_back({&point, wait});
      }
    }
    return soldier;
  }

  // A sentry at a post, facing a heading (degrees about y).
  Korvex::EnemyBehaviour& Post(const char* name, SoldierKind kind, Vec2 at, float yaw, float above = 0.0f) {
    kx::SceneObject& o =
        _scene.Create(enemies::SoldierTemplate(kind), At(at, above), kx::Euler(0.0f, yaw, 0.0f));
    o.SetName(name);
    return *o.GetComponent<Korvex::EnemyBehaviour>();
  }

 private:
  kx::Scene& _scene;
  const kx::Terrain& _ground;
  Vec2 _origin;
};

// Round the base, out of sight of the start: a patrol behind the north wall, one outside the
// west gate, one behind the east wall, and a sniper on the bunker's roof looking north-east
// (firing in the yard carries to him). Offsets from the start point, +z ahead.
void BaseSoldiers(Placer& base) {
  base.Patrol("NorthWallPatrol", SoldierKind::Rifleman, {{-20, 66}, {15, 66}, {25, 76}}, 3.0f);
  base.Patrol("WestGatePatrol", SoldierKind::Shotgunner, {{-45, 5}, {-45, 25}, {-60, 15}}, 2.0f);
  base.Patrol("EastWallPatrol", SoldierKind::Rifleman, {{46, 14}, {60, 26}, {52, 40}}, 2.0f);
  base.Post("BunkerSniper", SoldierKind::Sniper, {23, 23}, 30.0f, 3.5f);
}

// The village: two patrols along the street, a sentry at the well and a sniper at the far end.
void VillageSoldiers(kx::Scene& scene, const kx::Terrain& ground) {
  const Vec2 street = kMilitaryVillageStreet;
  const Vec2 across(street.y, -street.x);
  Placer village(scene, ground, kMilitaryVillage);
  village.Patrol("VillageWestPatrol", SoldierKind::Rifleman,
                 {street * -40.0f, street * -10.0f, street * -10.0f + across * 6.0f}, 2.0f);
  village.Patrol("VillageEastPatrol", SoldierKind::Rifleman,
                 {street * 35.0f, street * 8.0f, street * 20.0f - across * 6.0f}, 3.0f);
  village.Post("VillageWellSentry", SoldierKind::Shotgunner, across * 9.0f + street * 12.0f, 90.0f);
  village.Post("VillageSniper", SoldierKind::Sniper, street * 52.0f, 120.0f);
}

// An area that fills with soldiers when the player walks in: a box of the ground (centre and
// size, x and z) with markers tagged like the soldier templates.
struct Area {
  Vec2 centre;
  Vec2 size;
  std::vector<std::pair<SoldierKind, Vec2>> markers;
};

void AreaSoldiers(kx::Scene& scene, const kx::Terrain& ground) {
  const Vec2 start(kMilitaryStart.x, kMilitaryStart.z);
  const Vec2 village = kMilitaryVillage;
  const Area areas[] = {
      // The woods west of the base.
      {start + Vec2(-75, 20),
       {40, 46},
       {{SoldierKind::Rifleman, {-8, 6}},
        {SoldierKind::Rifleman, {6, -10}},
        {SoldierKind::Shotgunner, {-2, -2}}}},
      // The ridge north of the base: a sniper and his spotter.
      {start + Vec2(0, 110), {60, 34}, {{SoldierKind::Sniper, {-6, 8}}, {SoldierKind::Rifleman, {4, 4}}}},
      // The fields on the village's east side.
      {village + Vec2(70, -45),
       {50, 40},
       {{SoldierKind::Rifleman, {-10, 0}},
        {SoldierKind::Rifleman, {10, 6}},
        {SoldierKind::Shotgunner, {0, -8}}}},
  };
  auto& generatorObject = scene.CreateObject("AreaSoldiers");
  auto& generator = generatorObject.AddComponent<Korvex::StaticEnemyGenerator>();
  for (SoldierKind kind : {SoldierKind::Rifleman, SoldierKind::Shotgunner, SoldierKind::Sniper}) {
    generator.enemies.push_back(&enemies::SoldierTemplate(kind));
  }
  for (const Area& a : areas) {
    auto& box = scene.CreateObject("Area", &generatorObject.GetTransform());
    box.SetTag(Korvex::Tags::Location);
    Vec3 centre(a.centre.x, 0.0f, a.centre.y);
    centre.y = ground.HeightAt(centre);
    box.GetTransform().SetPosition(centre);
    box.GetTransform().SetLocalScale(Vec3(a.size.x, 1.0f, a.size.y));
    for (const auto& [kind, offset] : a.markers) {
      auto& marker = scene.CreateObject("Marker", &box.GetTransform());
      marker.SetTag(enemies::SoldierTag(kind));
      Vec3 at(a.centre.x + offset.x, 0.0f, a.centre.y + offset.y);
      at.y = ground.HeightAt(at);
      // Facing the area's middle.
      const Vec2 in = -offset;
      marker.GetTransform().SetPositionAndRotation(
          at, kx::Euler(0.0f, std::atan2(in.x, in.y) * kx::kRad2Deg, 0.0f));
    }
  }
}

// Groups of soldiers that come round the player; off in the scene until switched on.
void GroupSoldiers(kx::Scene& scene) {
  auto& object = scene.CreateObject("GroupSoldiers");
  auto& generator = object.AddComponent<Korvex::DynamicEnemyGenerator>();
  generator.enemiesPrefabs = {&enemies::SoldierTemplate(SoldierKind::Rifleman),
                              &enemies::SoldierTemplate(SoldierKind::Shotgunner)};
  object.SetActive(false);
}

}  // namespace

void BuildMilitaryNavMesh(kx::Scene& scene) {
  kx::SceneBuildScope build(scene);
  // One navmesh from the village and the base out to the mission regions, where soldiers walk;
  // its corner keeps the tiles round the base where they were before the regions were added.
  scene.CreateObject("SoldierNavMesh")
      .AddComponent<kx::NavMeshArea>()
      .SetBounds(Vec3(-510.0f, 60.0f, 221.6f), Vec3(2160.0f, 150.0f, 2570.0f));
}

void BuildMilitarySoldiers(kx::Scene& scene, const MilitaryWorld& world) {
  BuildMilitaryNavMesh(scene);
  kx::SceneBuildScope build(scene);
  const kx::Terrain& ground = *world.terrain;
  Placer base(scene, ground, Vec2(kMilitaryStart.x, kMilitaryStart.z));
  BaseSoldiers(base);
  VillageSoldiers(scene, ground);
  AreaSoldiers(scene, ground);
  GroupSoldiers(scene);
}

}  // namespace content
