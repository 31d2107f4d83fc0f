#include "content/military/MilitaryMissions.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/ExecutionOrder.h"
#include "content/enemies/SoldierTemplates.h"
#include "content/military/MilitaryWorld.h"
#include "content/missions/MissionFlow.h"
#include "content/props/PropMeshes.h"
#include "content/ui/UiKit.h"
#include "content/vehicles/VehicleModels.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Terrain.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"
#include "game/ads/BannerAdsNew.h"
#include "game/enemies/EnemyBehaviour.h"
#include "game/flow/Tags.h"
#include "game/input/InputController.h"
#include "game/missions/Followkamera.h"
#include "game/missions/Level10Asker.h"
#include "game/missions/Level1Asker.h"
#include "game/missions/Level1Hareke.h"
#include "game/missions/Level2Heli.h"
#include "game/missions/Level3Asker.h"
#include "game/missions/Level6Asker.h"
#include "game/missions/Level8Asker.h"
#include "game/missions/Level9Asker.h"
#include "game/missions/LevelAsker.h"
#include "game/missions/LevelNew6.h"
#include "game/missions/MissionTable.h"
#include "game/missions/Rotate.h"
#include "game/missions/Script.h"
#include "game/vehicles/Waypoints.h"

namespace content {

namespace {

using enemies::SoldierKind;
using kx::Vec2;
using kx::Vec3;
using Behaviour = Korvex::EnemyBehaviour;

constexpr SoldierKind R = SoldierKind::Rifleman;
constexpr SoldierKind S = SoldierKind::Shotgunner;
constexpr SoldierKind N = SoldierKind::Sniper;

// The west camp headquarters' roof over the ground round it, metres.
constexpr float kRoof = 101.75f - kMilitaryPlateauHeight;

// How a soldier of a mission fights, beyond walking his beat.
enum Way : unsigned { kHold = 0, kStrafe = 1, kSearch = 2 };

// One soldier of a mission, in the mission's frame: x to the right of the start facing,
// y ahead of it, metres. A route makes him patrol it (its first point is where he starts);
// without one he holds his post facing back towards the start, turned by face degrees.
struct Guard {
  SoldierKind kind;
  Vec2 at;
  unsigned way = kHold;
  std::vector<Vec2> route = {};
  float face = 0.0f;
  // Standing on something above the ground: a roof, a platform, a hill's shelf.
  float above = 0.0f;
};

// How a mission ends once its soldiers are gone.
enum class Ending {
  // The finish menu opens at once.
  Menu,
  // A marked zone opens it when the player reaches it (mission frame).
  Zone,
};

struct Plan {
  std::vector<Guard> guards;
  Ending ending = Ending::Menu;
  Vec2 zone{0.0f};
};

// The mission's frame: its start point and facing.
struct Frame {
  Vec3 start;
  float yaw;
  const kx::Terrain& ground;

  Vec3 Flat(Vec2 local) const {
    const float r = yaw * kx::kDeg2Rad;
    const float c = std::cos(r), s = std::sin(r);
    // +x right and +z ahead for a facing of yaw degrees about y.
    return Vec3(start.x + local.x * c + local.y * s, 0.0f, start.z - local.x * s + local.y * c);
  }
  Vec3 At(Vec2 local, float above) const {
    Vec3 p = Flat(local);
    p.y = ground.HeightAt(p) + above;
    return p;
  }
};

float Heading(const Vec3& from, const Vec3& to) {
  return std::atan2(to.x - from.x, to.z - from.z) * kx::kRad2Deg;
}

// The soldiers of each mission. Missions that share a start point use different ground
// round it, and the regions give each its own kind of fight: the east outpost's gate and
// compound, its hill with snipers, the snow camps, the west camp's buildings.
std::vector<Plan> MakePlans() {
  std::vector<Plan> p(Korvex::kMissionCount);
  auto m = [&p](int n) -> Plan& { return p[static_cast<size_t>(n - 1)]; };
  // The base.
  m(1).guards = {{R, {-42, 20}, kHold}};
  m(2).guards = {{R, {10, 40}, kSearch, {{10, 40}, {-12, 44}}}};
  // The east outpost, along its road from the south gate to the compound.
  m(3).guards = {{R, {-5, 34}}, {R, {6, 36}, kStrafe}};
  m(4).guards = {{R, {0, 30}, kHold, {{0, 30}, {0, 50}}}, {S, {-9, 38}}, {R, {9, 42}, kStrafe}};
  m(5).guards = {{R, {-10, 30}, kStrafe}, {S, {4, 26}, kSearch}, {R, {12, 40}}};
  m(6).guards = {{R, {-8, 28}, kSearch}, {R, {8, 32}, kSearch}, {S, {0, 42}, kSearch}};
  m(7).guards = {{R, {-14, 30}}, {R, {-4, 36}, kStrafe}, {S, {10, 26}}, {N, {18, 48}}};
  m(8).guards = {{R, {-12, 24}, kStrafe}, {R, {-2, 34}}, {S, {8, 22}, kSearch}, {R, {14, 36}}};
  m(9).guards = {{R, {-16, 26}}, {R, {-6, 36}, kStrafe}, {S, {4, 24}, kSearch},
                 {R, {12, 34}},  {N, {0, 52}},           {R, {18, 46}, kHold, {{18, 46}, {4, 46}}}};
  m(9).ending = Ending::Zone;
  m(9).zone = {0, 56};
  m(10).guards = {{N, {4, 60}}};
  m(11).guards = {{R, {-10, 22}, kSearch}, {S, {6, 28}, kStrafe}, {R, {14, 18}}};
  // The hill east of the outpost: snipers on its shoulders.
  m(12).guards = {{N, {-14, 44}}, {N, {12, 50}}, {R, {0, 30}, kStrafe}};
  m(13).guards = {{N, {-10, 40}}, {N, {10, 46}}};
  // A halted convoy on the road, its escort spread round the trucks.
  m(14).guards = {{R, {-6, 24}},           {R, {6, 28}, kStrafe}, {S, {-4, 44}, kSearch}, {R, {7, 50}},
                  {R, {-15, 64}, kStrafe}, {S, {5, 70}},          {N, {0, 100}}};
  m(15).guards = {{R, {-20, 10}, kHold, {{-20, 10}, {-20, 30}}},
                  {R, {20, 14}, kHold, {{20, 14}, {20, 34}}},
                  {S, {0, 30}},
                  {R, {-6, 42}, kStrafe}};
  m(16).guards = {{R, {-14, -20}, kSearch}, {R, {13, -24}, kSearch}, {S, {-4, -30}}, {R, {6, -34}, kStrafe}};
  m(17).guards = {{R, {-24, 4}, kStrafe}, {R, {24, 8}, kStrafe}, {N, {-10, 50}}, {N, {12, 52}}};
  m(18).guards = {{R, {-12, 24}},        {R, {12, 30}},           {S, {-4, 44}, kSearch},
                  {S, {4, 50}, kSearch}, {R, {-16, 62}, kStrafe}, {R, {16, 70}, kStrafe},
                  {N, {0, 100}}};
  m(18).ending = Ending::Zone;
  m(18).zone = {0, 44};
  // The snow country, camp after camp westwards.
  m(19).guards = {{R, {-8, 30}}, {R, {8, 34}, kStrafe}, {S, {0, 42}, kSearch}};
  m(20).guards = {{R, {-10, 28}}, {S, {6, 24}, kSearch}, {R, {12, 50}, kStrafe}, {N, {-2, 95}}};
  m(21).guards = {{R, {-12, 26}, kStrafe}, {R, {0, 34}}, {S, {10, 24}}, {R, {6, 44}, kSearch}};
  m(22).guards = {{R, {-14, 24}}, {R, {-4, 40}, kStrafe}, {S, {6, 24}, kSearch},
                  {R, {14, 52}},  {N, {-8, 100}},         {R, {4, 64}, kHold, {{4, 64}, {-6, 58}}},
                  {S, {12, 70}}};
  m(22).ending = Ending::Zone;
  m(22).zone = {0, 52};
  m(23).guards = {{R, {-8, 26}}, {R, {8, 40}, kStrafe}, {S, {-2, 54}}, {N, {4, 95}}};
  m(24).guards = {{R, {-16, 20}, kSearch}, {R, {10, 30}, kSearch}, {S, {-6, 46}, kStrafe}, {R, {8, 58}}};
  m(25).guards = {{R, {-12, 22}},        {R, {12, 32}},   {S, {0, 44}, kSearch}, {R, {-8, 58}, kStrafe},
                  {R, {8, 70}, kStrafe}, {N, {-14, 100}}, {N, {14, 110}}};
  m(26).guards = {{R, {-6, 28}}, {R, {8, 30}, kStrafe}, {S, {0, 40}}};
  m(27).guards = {{R, {-8, 24}, kStrafe}, {S, {4, 36}, kSearch}, {R, {12, 50}}, {N, {-4, 95}}};
  m(28).guards = {{R, {-14, -18}, kSearch}, {R, {10, -22}}, {S, {-4, -30}}, {R, {8, -36}, kStrafe}};
  m(29).guards = {{N, {-6, 44}}, {R, {6, 30}, kStrafe}};
  m(30).guards = {{R, {-8, 24}}, {R, {8, 26}, kStrafe}, {S, {-2, 34}, kSearch}, {R, {10, 40}}};
  m(31).guards = {{R, {-10, 22}}, {R, {12, 34}, kStrafe}, {S, {-4, 44}, kSearch},
                  {R, {2, 56}},   {N, {-10, 95}},         {R, {14, 66}, kHold, {{14, 66}, {0, 66}}}};
  m(32).guards = {{R, {-10, 26}, kStrafe}, {R, {4, 30}}, {S, {12, 22}, kSearch}, {N, {0, 46}}};
  m(33).guards = {{R, {-8, 26}}, {S, {6, 30}, kSearch}, {R, {0, 40}, kStrafe}};
  // The west camp, its huts and its two-storey block.
  // The headquarters is solid: its guards stand round it, and on its roof where the
  // player starts up there.
  m(34).guards = {{R, {8, 14}}, {S, {22, 28}, kSearch}, {R, {25, 43}, kStrafe}};
  m(35).guards = {{R, {-8, 22}, kStrafe}, {R, {-9, 30}}, {S, {0, 34}, kSearch}};
  m(36).guards = {{R, {-6, 26}}, {R, {8, 30}, kStrafe}, {N, {0, 44}}};
  m(37).guards = {
      {R, {-5, 25}, kHold, {}, 0.0f, kRoof}, {S, {6, 20}, kSearch}, {R, {10, 32}, kStrafe}, {N, {-4, 42}}};
  m(38).guards = {{R, {-12, 22}},         {R, {9, 25}, kStrafe, {}, 0.0f, kRoof},
                  {S, {-4, 30}, kSearch}, {S, {6, 34}},
                  {N, {-10, 60}},         {R, {10, 44}}};
  m(39).guards = {{R, {-13, 22}, kStrafe}, {R, {0, 34}}, {S, {12, 22}, kSearch},
                  {R, {-8, 50}},           {N, {6, 70}}, {R, {14, 60}, kHold, {{14, 60}, {0, 62}}}};
  m(40).guards = {{R, {-10, 24}},          {R, {10, 24}, kStrafe}, {S, {0, 30}, kSearch},
                  {R, {-27, 30}, kStrafe}, {N, {4, 50}},           {R, {12, 42}}};
  m(40).ending = Ending::Zone;
  m(40).zone = {0, 53};
  return p;
}

kx::SceneObject& MakeGuard(kx::Scene& scene, kx::SceneObject& group, const Frame& f, const Guard& g,
                           int index, int mission) {
  const Vec3 at = f.At(g.at, g.above);
  Vec3 look = f.start;
  if (g.route.size() > 1) {
    look = f.At(g.route[1], g.above);
  }
  const float yaw = Heading(at, look) + (g.route.size() > 1 ? 0.0f : g.face);
  // At the top of the scene: a soldier's parts look for him at the root of their hierarchy.
  kx::SceneObject& o = scene.Create(enemies::SoldierTemplate(g.kind), at, kx::Euler(0.0f, yaw, 0.0f));
  o.SetName("M" + std::to_string(mission) + "Soldier" + std::to_string(index + 1));
  auto& soldier = *o.GetComponent<Behaviour>();
  if (g.way & kStrafe) {
    soldier._aiBehaviour.attackMotion = Behaviour::AttackMotion::Strafe;
  }
  if (g.way & kSearch) {
    soldier._aiBehaviour.searchSettings = Behaviour::SearchSettings::Search;
  }
  if (g.route.size() > 1) {
    std::vector<Vec2> route = g.route;
    // A beat needs three points or more: an out-and-back walk turns aside halfway back.
    if (route.size() == 2) {
      const Vec2 along = route[1] - route[0];
      route.push_back(route[0] + along * 0.5f + Vec2(-along.y, along.x) * 0.25f);
    }
    for (Vec2 r : route) {
      auto& point = scene.CreateObject("Waypoint", &group.GetTransform());
      point.GetTransform().SetPosition(f.At(r, g.above));
      soldier._patrollingSettings.waypoints.push_back({&point, 2.5f});
    }
  }
  // Called in by the mission's trigger script.
  o.SetActive(false);
  return o;
}

// The trigger script that fits the number of soldiers, wired to them and to the finish.
void AddTrigger(kx::SceneObject& group, const std::vector<kx::SceneObject*>& soldiers,
                kx::SceneObject& finish, BannerAdsNew* banner, int mission) {
  auto fill = [&](auto& script, auto... fields) {
    size_t i = 0;
    ((script.*fields = soldiers[i++]), ...);
    script.finish = &finish;
    script.script = banner;
  };
  switch (soldiers.size()) {
    case 1:
      if (mission == 1) {
        break;  // its own script, with the arrow
      }
      {
        auto& script = group.AddComponent<LevelAsker>();
        script.askerler = {soldiers[0]};
        script.finish = &finish;
      }
      break;
    case 2:
      fill(group.AddComponent<Level3Asker>(), &Level3Asker::asker1, &Level3Asker::asker2);
      break;
    case 3:
      fill(group.AddComponent<Level6Asker>(), &Level6Asker::asker1, &Level6Asker::asker2,
           &Level6Asker::asker3);
      break;
    case 4:
      fill(group.AddComponent<Level8Asker>(), &Level8Asker::asker1, &Level8Asker::asker2,
           &Level8Asker::asker3, &Level8Asker::asker4);
      break;
    case 6:
      // Two scripts of six: odd missions take one, even ones the other.
      if (mission % 2) {
        fill(group.AddComponent<Level10Asker>(), &Level10Asker::asker1, &Level10Asker::asker2,
             &Level10Asker::asker3, &Level10Asker::asker4, &Level10Asker::asker5, &Level10Asker::asker6);
      } else {
        fill(group.AddComponent<LevelNew6>(), &LevelNew6::asker1, &LevelNew6::asker2, &LevelNew6::asker3,
             &LevelNew6::asker4, &LevelNew6::asker5, &LevelNew6::asker6);
      }
      break;
    case 7:
      fill(group.AddComponent<Level9Asker>(), &Level9Asker::asker1, &Level9Asker::asker2,
           &Level9Asker::asker3, &Level9Asker::asker4, &Level9Asker::asker5, &Level9Asker::asker6,
           &Level9Asker::asker7);
      break;
    default:
      break;
  }
}

// A tall green smoke-coloured beacon over a finish zone, seen from afar.
kx::SceneObject& Beacon(kx::Scene& scene, kx::Transform& parent, const Vec3& at) {
  static const auto mesh = std::make_shared<const kx::Mesh>(
      kx::MeshBuilder::Cylinder(1.6f, 14.0f, 16, kx::Vec4(0.35f, 0.95f, 0.45f, 1.0f)));
  kx::SceneObject& b = scene.CreateObject("FinishBeacon", &parent);
  b.GetTransform().SetPosition(at + Vec3(0.0f, 7.0f, 0.0f));
  b.AddComponent<kx::MeshRenderer>(mesh, kx::Material{});
  return b;
}

// Mission 1: a guiding arrow over the soldier, and a point on the road out of the south gate
// where a car driven through sets the traffic going faster.
void FirstMission(kx::Scene& scene, kx::SceneObject& group, kx::SceneObject& soldier, kx::SceneObject& finish,
                  BannerAdsNew* banner) {
  static const auto arrowMesh = [] {
    kx::Mesh m = kx::MeshBuilder::Cone(0.6f, 1.2f, 12, kx::Vec4(1.0f, 0.78f, 0.1f, 1.0f));
    m = kx::MeshBuilder::Transformed(m,
                                     kx::MeshBuilder::Trs(Vec3(0.0f, 0.0f, 0.0f), Vec3(180.0f, 0.0f, 0.0f)));
    kx::MeshBuilder::Append(m, kx::MeshBuilder::Cylinder(0.22f, 1.2f, 10, kx::Vec4(1.0f, 0.78f, 0.1f, 1.0f)),
                            kx::MeshBuilder::Trs(Vec3(0.0f, 0.6f, 0.0f)));
    return std::make_shared<const kx::Mesh>(std::move(m));
  }();
  kx::SceneObject& arrow = scene.CreateObject("GuideArrow", &group.GetTransform());
  arrow.GetTransform().SetPosition(soldier.GetTransform().Position() + Vec3(0.0f, 3.4f, 0.0f));
  arrow.AddComponent<kx::MeshRenderer>(arrowMesh, kx::Material{});
  arrow.AddComponent<Rotate>().speed = 90.0f;
  auto& script = group.AddComponent<Level1Asker>();
  script.asker1 = &soldier;
  script.arrow = &arrow;
  script.finish = &finish;
  script.script = banner;

  std::vector<Waypoints*> traffic;
  scene.FindObjectsOfType(traffic);
  if (traffic.size() >= 3) {
    kx::SceneObject& point = scene.CreateObject("TrafficSpeedUp", &group.GetTransform());
    point.GetTransform().SetPosition(kMilitaryStart + Vec3(0.0f, 1.0f, -20.0f));
    auto& zone = point.AddComponent<kx::BoxCollider>();
    zone.SetSize(Vec3(8.0f, 2.0f, 2.0f));
    zone.SetTrigger(true);
    auto& speedUp = point.AddComponent<Level1Hareke>();
    speedUp.car1 = &traffic[0]->Object();
    speedUp.car2 = &traffic[1]->Object();
    speedUp.car3 = &traffic[2]->Object();
  }
}

// Boards the helicopter on a use press (the key, a pad's button or the bot) while the prompt
// is shown; ahead of the player's own use of the press, which would take it for a car.
class BoardOnUse : public kx::Component {
 public:
  Level2Heli* board = nullptr;
  Script* cameras = nullptr;
  kx::Ref<kx::BoxCollider> door;
  kx::Ref<kx::SceneObject> playerBody;
  // The play HUD (crosshair, gun, health) has nothing to say during the flight.
  kx::Ref<kx::SceneObject> hud;

  void OnStart() override {
    _input = GetScene().FindComponentWithTag<Korvex::InputController>(Korvex::Tags::InputController);
  }
  void OnUpdate() override {
    Korvex::InputController* input = _input.Get();
    if (input && input->UseWaiting()) {
      input->IsUsePressed();
      Board();
    }
  }
  void Board() {
    // Aboard: the door no longer offers boarding, which would start the flight over.
    if (kx::BoxCollider* zone = door.Get()) {
      zone->SetEnabled(false);
    }
    board->heliAnimOynat();
    if (cameras) {
      cameras->IcCamera();
    }
    if (kx::SceneObject* body = playerBody.Get()) {
      body->SetActive(false);
    }
    if (kx::SceneObject* shown = hud.Get()) {
      shown->SetActive(false);
    }
    Object().SetActive(false);
  }

 private:
  kx::Ref<Korvex::InputController> _input;
};

kx::SceneObject* BuildBoardingPrompt(kx::Scene& scene, kx::Canvas& canvas, BoardOnUse*& listener) {
  kx::UiRect& root = ui::Element(scene, "BoardPrompt", canvas, Vec2(0.5f, 0.3f), Vec2(0.5f, 0.3f), Vec2(0.5f),
                                 Vec2(0.0f), Vec2(560, 170));
  ui::Box(root, ui::kPanel);
  kx::UiRect& line =
      ui::Element(scene, "Line", root, Vec2(0, 1), Vec2(1, 1), Vec2(0.5f, 1), Vec2(0, -14), Vec2(-30, 56));
  ui::Label(scene, line, "Press F to board", 40, kx::TextAlignH::Center, kx::FontStyle::Bold);
  listener = &root.Object().AddComponent<BoardOnUse>();
  BoardOnUse* l = listener;
  ui::Button(scene, root, "Board", "BOARD", Vec2(0.5f, 0.0f), Vec2(0, 50), Vec2(300, 70),
             [l] { l->Board(); });
  listener->SetExecutionOrder(order::kInput + 50);
  root.Object().SetActive(false);
  return &root.Object();
}

kx::SceneObject* BuildBlackScreen(kx::Scene& scene, kx::Canvas& canvas) {
  kx::UiRect& black = ui::Fill(scene, "Level2BlackScreen", canvas);
  ui::Box(black, kx::Vec4(0.0f, 0.0f, 0.0f, 1.0f));
  black.Object().SetActive(false);
  return &black.Object();
}

// Mission 2: once its soldier is down, a helicopter on the traffic loop's infield takes the
// player out: the prompt by its door, a ten-second flight, the black screen, the finish.
void SecondMission(kx::Scene& scene, kx::SceneObject& group, kx::SceneObject& soldier,
                   const MissionFlow& flow) {
  const Vec3 pad(kMilitaryTrafficLoopCentre.x, kMilitaryPlateauHeight, kMilitaryTrafficLoopCentre.y);
  kx::SceneObject& boarding = scene.CreateObject("HeliBoarding", &group.GetTransform());
  boarding.GetTransform().SetPosition(pad);
  boarding.SetActive(false);
  kx::SceneObject& heli = scene.CreateObject("ExtractionHelicopter", &boarding.GetTransform());
  heli.GetTransform().SetPosition(pad);
  kx::SceneObject& body = scene.CreateObject("Body", &heli.GetTransform());
  vehicles::HelicopterParts parts = vehicles::BuildHelicopterModel(scene, body);
  parts.rotor->AddComponent<Rotate>().speed = 900.0f;
  auto flight = std::make_shared<kx::AnimationClip>("Flight", 10.0f, false);
  flight->AddPositionKey("Body", 0.0f, Vec3(0.0f));
  flight->AddPositionKey("Body", 3.0f, Vec3(0.0f, 12.0f, 0.0f));
  flight->AddPositionKey("Body", 10.0f, Vec3(0.0f, 60.0f, 220.0f));
  auto& clips = heli.AddComponent<kx::ClipPlayer>();
  clips.SetPlayAutomatically(false);
  clips.AddClip(flight);
  clips.SetDefaultClip("Flight");

  kx::SceneObject& door = scene.CreateObject("HeliDoor", &boarding.GetTransform());
  door.GetTransform().SetPosition(pad + Vec3(-2.5f, 1.0f, 0.0f));
  auto& zone = door.AddComponent<kx::BoxCollider>();
  zone.SetSize(Vec3(4.0f, 2.0f, 6.0f));
  zone.SetTrigger(true);
  auto& board = door.AddComponent<Level2Heli>();
  BoardOnUse* listener = nullptr;
  board.bin = BuildBoardingPrompt(scene, *flow.canvas, listener);
  board.heli = &clips;
  board.level2BlackScreen = BuildBlackScreen(scene, *flow.canvas);
  board.Finish = flow.finishMenu;
  listener->board = &board;
  listener->door = &zone;

  // The flight is watched from a camera that follows the helicopter.
  kx::SceneObject& chase = scene.CreateObject("HeliCamera", &group.GetTransform());
  chase.SetTag("MainCamera");
  chase.GetTransform().SetPosition(pad + Vec3(0.0f, 8.0f, -14.0f));
  auto& cam = chase.AddComponent<kx::Camera>();
  cam.SetNearPlane(0.1f);
  cam.SetFarPlane(1500.0f);
  auto& follow = chase.AddComponent<Followkamera>();
  follow.target = &body.GetTransform();
  follow.distance = 16.0f;
  follow.height = 6.0f;
  chase.SetActive(false);
  auto& cameras = door.AddComponent<Script>();
  cameras.cam1 = scene.Find("Main Camera");
  cameras.cam2 = &chase;
  listener->cameras = &cameras;
  if (kx::SceneObject* player = scene.Find("Player")) {
    if (kx::Transform* skin = player->GetTransform().Find("Body")) {
      listener->playerBody = &skin->Object();
    }
  }
  listener->hud = scene.Find("HUD");

  auto& script = group.AddComponent<LevelAsker>();
  script.askerler = {&soldier};
  script.finish = &boarding;
}

}  // namespace

void BuildMilitaryMissions(kx::Scene& scene, const MilitaryWorld& world) {
  kx::SceneBuildScope build(scene);
  MissionFlowParts parts;
  kx::SceneObject* player = scene.Find("Player");
  parts.playerRoot = player ? &player->GetTransform() : nullptr;
  std::vector<kx::SceneObject*> groups;
  for (int n = 1; n <= Korvex::kMissionCount; ++n) {
    kx::SceneObject& g = scene.CreateObject("Level" + std::to_string(n));
    g.SetActive(false);
    parts.groups[static_cast<size_t>(n - 1)] = &g;
  }
  const MissionFlow flow = BuildMissionFlow(scene, parts);
  BannerAdsNew* banner = scene.FindObjectOfType<BannerAdsNew>();
  const std::vector<Plan> plans = MakePlans();
  for (int n = 1; n <= Korvex::kMissionCount; ++n) {
    const Korvex::MissionInfo& info = *Korvex::Mission(n);
    const Plan& plan = plans[static_cast<size_t>(n - 1)];
    kx::SceneObject& group = *parts.groups[static_cast<size_t>(n - 1)];
    const Frame frame{info.start, info.yaw.value_or(0.0f), *world.terrain};
    std::vector<kx::SceneObject*> soldiers;
    for (size_t i = 0; i < plan.guards.size(); ++i) {
      soldiers.push_back(&MakeGuard(scene, group, frame, plan.guards[i], static_cast<int>(i), n));
    }
    kx::SceneObject* finish = flow.finishMenu;
    if (plan.ending == Ending::Zone) {
      const Vec3 at = frame.At(plan.zone, 0.0f);
      kx::SceneObject& zone = BuildFinishZone(scene, *flow.finishMenu, &group.GetTransform(),
                                              at + Vec3(0.0f, 1.5f, 0.0f), Vec3(6.0f, 3.0f, 6.0f));
      Beacon(scene, zone.GetTransform(), at);
      finish = &zone;
    }
    if (n == 1) {
      FirstMission(scene, group, *soldiers[0], *finish, banner);
    } else if (n == 2) {
      SecondMission(scene, group, *soldiers[0], flow);
    } else {
      AddTrigger(group, soldiers, *finish, banner, n);
    }
  }
}

}  // namespace content
