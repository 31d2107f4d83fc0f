/*
 * Populates the scene with a walled base: perimeter and gates, cover walls and range targets, a
 * bunker with stairs, sheds, containers, loose props, trees and rocks. BuildMilitaryBase makes one
 * BaseFrame and passes it to a builder for each group. The builders hold their layouts as literal
 * coordinates relative to kMilitaryStart, make meshes around a local origin, and place them
 * through BaseFrame::At, which adds the terrain height. The frame is all they share, and none
 * reads what another has placed, so pieces that have to meet do so only through matching numbers.
 */
#include "content/military/MilitaryWorld.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/props/PropMeshes.h"
#include "engine/core/PhysicsLayers.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Terrain.h"

namespace content {

namespace {

using kx::Mesh;
using kx::MeshBuilder;
using kx::Vec2;
using kx::Vec3;
using kx::Vec4;
using MeshPtr = std::shared_ptr<const Mesh>;

const Vec4 kConcrete(0.6f, 0.59f, 0.56f, 1.0f);
const Vec4 kConcreteDark(0.46f, 0.45f, 0.44f, 1.0f);
const Vec4 kShedMetal(0.62f, 0.66f, 0.6f, 1.0f);

constexpr float kWallHeight = 2.5f;
constexpr float kWallThickness = 0.4f;
// Has to be a whole multiple of kStepRise: BuildBunker rounds the quotient to a step count, and
// 3.5 / 0.25 = 14 steps is what brings the top tread exactly level with the roof.
constexpr float kRoofHeight = 3.5f;
constexpr float kStepRise = 0.25f;
constexpr float kStepRun = 0.35f;

// Places things in the base's own frame: x across, z forward from the start point, y up from the ground.
class BaseFrame {
 public:
  // Keeps references only, so the scene and the terrain must outlive the frame.
  BaseFrame(kx::Scene& scene, const kx::Terrain& ground) : scene(scene), _ground(ground) {}
  // The ground is sampled at this very (x, z), so y is a height above the local ground and not
  // above the start point. Parts placed by separate calls therefore line up in height only where
  // the ground beneath them is level.
  Vec3 At(float x, float y, float z) const {
    Vec3 p(kMilitaryStart.x + x, 0.0f, kMilitaryStart.z + z);
    p.y = _ground.HeightAt(p) + y;
    return p;
  }
  kx::Scene& scene;

 private:
  const kx::Terrain& _ground;
};

// A concrete wall from a to b (base frame x, z): panels of alternating shade, one box collider.
void WallRun(BaseFrame& base, const char* name, Vec2 a, Vec2 b, float height) {
  // The points must differ: a zero length would give a panel of no width and a seam band of
  // negative width.
  Vec2 d = b - a;
  float length = glm::length(d);
  // Rounding to the nearest count stretches or shrinks the panels so that they fill the run
  // exactly: 28 units give 7 panels of 4, while 22.8 units give 6 panels of 3.8. The minimum of 1
  // keeps a run shorter than 2 units from dividing by zero.
  int panels = std::max(1, static_cast<int>(std::round(length / 4.0f)));
  float panel = length / static_cast<float>(panels);
  Mesh wall;
  for (int i = 0; i < panels; ++i) {
    float shade = i % 2 ? 0.94f : 1.0f;
    // Panel centres are measured from the middle of the wall, since the finished mesh is placed by
    // its middle: with 7 panels of 4 the first sits at -14 + 2 = -12.
    float x = -length * 0.5f + panel * (static_cast<float>(i) + 0.5f);
    MeshBuilder::Append(wall, MeshBuilder::Box(Vec3(panel, height, kWallThickness), kConcrete * shade),
                        MeshBuilder::Trs(Vec3(x, 0.0f, 0.0f)));
    // A darker seam band near the foot, inside the wall's outline.
    MeshBuilder::Append(
        wall, MeshBuilder::Box(Vec3(panel - 0.1f, 0.3f, kWallThickness), kConcreteDark),
        MeshBuilder::Trs(Vec3(x, -height * 0.5f + 0.15f, 0.0f), Vec3(0.0f), Vec3(1.0f, 1.0f, 1.02f)));
  }
  // The whole run is one rigid object that takes its height from the ground under its midpoint, so
  // a long wall does not follow a slope along its length.
  Vec2 mid = (a + b) * 0.5f;
  // The mesh runs along local x, and a positive yaw turns +x towards -z, hence the minus sign: a
  // wall heading along +z has d = (0, length) and gets a yaw of -90.
  float yaw = std::atan2(-d.y, d.x) * kx::kRad2Deg;
  props::PlaceBoxed(base.scene, name, std::make_shared<const Mesh>(std::move(wall)),
                    base.At(mid.x, height * 0.5f, mid.y), yaw, Vec3(0.0f),
                    Vec3(length, height, kWallThickness), "Concrete");
}

void BuildPerimeter(BaseFrame& base) {
  // Gates: south (the road out), east (the yard road) and west.
  WallRun(base, "BaseWall", {-32, -14}, {-4, -14}, kWallHeight);
  // Together with the run before it this leaves the south gate open from x = -4 to 4. The west
  // gate (z 9 to 17) and the east gate (z -10 to -2) are 8 units wide as well.
  WallRun(base, "BaseWall", {4, -14}, {32, -14}, kWallHeight);
  WallRun(base, "BaseWall", {-32, 58}, {32, 58}, kWallHeight);
  // The side walls start at -13.8 and end at 57.8, half a wall thickness short of the south and
  // north centre lines, so they butt against the inner faces instead of overlapping them.
  WallRun(base, "BaseWall", {-32, -13.8f}, {-32, 9}, kWallHeight);
  WallRun(base, "BaseWall", {-32, 17}, {-32, 57.8f}, kWallHeight);
  WallRun(base, "BaseWall", {32, -13.8f}, {32, -10}, kWallHeight);
  WallRun(base, "BaseWall", {32, -2}, {32, 57.8f}, kWallHeight);
  // Gate posts with striped tops.
  MeshPtr post = std::make_shared<const Mesh>(MeshBuilder::Box(Vec3(0.8f, 3.0f, 0.8f), kConcreteDark));
  // Each post is centred 0.4, half its width, back from the opening. Its face is then flush with
  // the wall's end: the post at -4.4 spans -4.8 to -4, and the gate keeps its full 8 units. Moving
  // a gate means changing the wall runs and these points together.
  const Vec2 posts[] = {{-4.4f, -14}, {4.4f, -14}, {32, -10.4f}, {32, -1.6f}, {-32, 8.6f}, {-32, 17.4f}};
  for (Vec2 p : posts) {
    props::PlaceBoxed(base.scene, "BaseGatePost", post, base.At(p.x, 1.5f, p.y), 0.0f, Vec3(0.0f),
                      Vec3(0.8f, 3.0f, 0.8f), "Concrete");
  }
}

void BuildPracticeYard(BaseFrame& base) {
  // Cover walls ahead of the start point, tall and low, then the range targets at the back.
  WallRun(base, "CoverWall", {-2, 12}, {2, 12}, kWallHeight);
  // The 1.1 runs are low cover that can be seen and shot over, in contrast to the kWallHeight
  // ones.
  WallRun(base, "CoverWall", {-9, 15}, {-5, 15}, 1.1f);
  WallRun(base, "CoverWall", {5, 15}, {9, 15}, 1.1f);
  WallRun(base, "CoverWall", {-6, 25}, {-2, 25}, kWallHeight);
  WallRun(base, "CoverWall", {3, 27}, {7, 27}, 1.1f);
  WallRun(base, "CoverWall", {-12, 34}, {-4, 34}, 1.1f);
  WallRun(base, "CoverWall", {1, 36}, {5, 36}, kWallHeight);

  // Built standing on its origin, so it is placed at height 0. The parts are layered towards -z,
  // the side facing the start point: the board's front is at z = -0.09, and the red square begins
  // there and ends at -0.11, which keeps it visible in front of the board.
  Mesh target;
  MeshBuilder::Append(target, MeshBuilder::Box(Vec3(0.12f, 1.2f, 0.12f), Vec4(0.35f, 0.35f, 0.36f, 1.0f)),
                      MeshBuilder::Trs(Vec3(0.0f, 0.6f, 0.0f)));
  MeshBuilder::Append(target, MeshBuilder::Box(Vec3(0.9f, 0.9f, 0.06f), Vec4(0.85f, 0.85f, 0.82f, 1.0f)),
                      MeshBuilder::Trs(Vec3(0.0f, 1.6f, -0.06f)));
  MeshBuilder::Append(target, MeshBuilder::Box(Vec3(0.4f, 0.4f, 0.02f), Vec4(0.8f, 0.18f, 0.12f, 1.0f)),
                      MeshBuilder::Trs(Vec3(0.0f, 1.6f, -0.1f)));
  MeshPtr targetMesh = std::make_shared<const Mesh>(std::move(target));
  // Five targets, 5 units apart, at x = -10, -5, 0, 5 and 10.
  for (int i = 0; i < 5; ++i) {
    props::PlaceSolid(base.scene, "RangeTarget", targetMesh,
                      base.At(-10.0f + 5.0f * static_cast<float>(i), 0, 52), 0.0f, "Metal")
        .GetComponent<kx::MeshRenderer>()
        ->SetCullDistance(props::kSmallPropDistance);
  }
}

// The bunker: its roof is the high ledge, reached by a flight of stairs on its south side.
void BuildBunker(BaseFrame& base) {
  // Centred on (22, 22), this covers x and z from 18 to 26. The parapet and stair positions below
  // are worked out from those edges by hand, so they must move with it.
  const Vec3 size(8.0f, kRoofHeight, 8.0f);
  Mesh bunker = MeshBuilder::Box(size, kConcrete);
  // The mesh origin is the middle of the box, so -size.y / 2 is the floor and adding half of 2.1
  // stands the door panel on it. The panel sticks out 0.05 from the west face so that it does not
  // share a plane with the concrete; the collider below ignores it.
  MeshBuilder::Append(bunker, MeshBuilder::Box(Vec3(0.06f, 2.1f, 1.2f), Vec4(0.3f, 0.33f, 0.3f, 1.0f)),
                      MeshBuilder::Trs(Vec3(-size.x * 0.5f - 0.02f, -size.y * 0.5f + 1.05f, 1.5f)));
  MeshBuilder::Append(bunker, MeshBuilder::Box(Vec3(1.6f, 0.5f, 0.06f), Vec4(0.2f, 0.22f, 0.24f, 1.0f)),
                      MeshBuilder::Trs(Vec3(1.5f, 0.6f, -size.z * 0.5f - 0.02f)));
  props::PlaceBoxed(base.scene, "Bunker", std::make_shared<const Mesh>(std::move(bunker)),
                    base.At(22, kRoofHeight * 0.5f, 22), 0.0f, Vec3(0.0f), size, "Concrete");
  // Parapets on the north and east edges; the west and south edges stay open to drop from.
  props::PlaceSolidBox(base.scene, "BunkerParapet", base.At(22, kRoofHeight + 0.45f, 25.85f),
                       Vec3(8.0f, 0.9f, 0.3f), 0.0f, kConcreteDark, "Concrete");
  // This one is 7.7 long, not 8, and centred at z = 21.85, so it runs from 18 to 25.7 and stops
  // where the 0.3 thick north parapet begins.
  props::PlaceSolidBox(base.scene, "BunkerParapet", base.At(25.85f, kRoofHeight + 0.45f, 21.85f),
                       Vec3(0.3f, 0.9f, 7.7f), 0.0f, kConcreteDark, "Concrete");

  // Stairs climbing +z to the south face at z = 18: the object sits at the foot of the flight.
  const int steps = static_cast<int>(std::round(kRoofHeight / kStepRise));
  // With 14 steps the flight is 14 * 0.35 = 4.9 long, which puts its foot at z = 13.1.
  const float width = 1.6f, flight = kStepRun * static_cast<float>(steps);
  kx::SceneObject& stairs = base.scene.CreateObject("BaseStairs");
  stairs.SetTag("Concrete");
  stairs.GetTransform().SetPosition(base.At(19.9f, 0, 18.0f - flight));
  Mesh treads;
  for (int i = 0; i < steps; ++i) {
    // Each step is a solid block from the ground up to its tread, reaching from its own front edge
    // back to the bunker wall, so the blocks nest and leave no hollow beneath. Step 1 has top 0.5
    // and depth 4.55, is centred at z = 2.625 and so spans 0.35 to 4.9; step 13 has top 3.5 and is
    // only 0.35 deep.
    float top = kStepRise * static_cast<float>(i + 1);
    float depth = flight - kStepRun * static_cast<float>(i);
    Vec3 center(0.0f, top * 0.5f, flight - depth * 0.5f);
    Vec3 stepSize(width, top, depth);
    MeshBuilder::Append(treads, MeshBuilder::Box(stepSize, i % 2 ? kConcrete : kConcrete * 0.93f),
                        MeshBuilder::Trs(center));
    // The look and the collision are split: all the treads are drawn as one mesh on the parent,
    // while each step is a child carrying just a box collider. Both use the same centre and size,
    // which keeps them matched.
    kx::SceneObject& step = base.scene.CreateObject("BaseStep", &stairs.GetTransform());
    step.SetTag("Concrete");
    step.SetLayer(kx::PhysicsLayers::kDefault);
    step.GetTransform().SetLocalPosition(center);
    step.AddComponent<kx::BoxCollider>().SetSize(stepSize);
  }
  stairs.AddComponent<kx::MeshRenderer>(std::make_shared<const Mesh>(std::move(treads)), kx::Material{});
}

// Returns a shed standing on its origin, its long side along x and its door on the +x end with its
// foot at doorSill. The door's top is at 2.4 + doorSill / 2, so that sum must not exceed size.y; a
// sill of 1.2 reaches exactly the 3.0 of the sheds built here.
Mesh ShedMesh(const Vec3& size, const Vec4& walls, const Vec4& roof, float doorSill) {
  // The body is 0.1 narrower than size.z so that the full-width ribs stand out 0.05 on both long
  // sides.
  Mesh shed = MeshBuilder::Box(Vec3(size.x, size.y, size.z - 0.1f), walls);
  // Corrugation ribs along the long walls, inside the shed's outline.
  int ribs = static_cast<int>(size.x / 0.6f);
  for (int i = 0; i < ribs; ++i) {
    // Spreads the ribs evenly between 0.3 from either end: for a length of 7 there are 11 ribs,
    // 0.64 apart, from -3.2 to 3.2. It needs at least two ribs, hence a length of 1.2 or more,
    // because a single rib would divide by zero.
    float x = -size.x * 0.5f + 0.3f + static_cast<float>(i) * (size.x - 0.6f) / static_cast<float>(ribs - 1);
    MeshBuilder::Append(shed, MeshBuilder::Box(Vec3(0.12f, size.y, size.z), walls * 0.86f),
                        MeshBuilder::Trs(Vec3(x, 0.0f, 0.0f)));
  }
  // A raised sill shortens the door by half the sill's height: 2.4 at ground level, 1.8 above a
  // 1.2 dock.
  const float door = 2.4f - doorSill * 0.5f;
  MeshBuilder::Append(
      shed, MeshBuilder::Box(Vec3(0.06f, door, 2.4f), Vec4(0.36f, 0.38f, 0.36f, 1.0f)),
      MeshBuilder::Trs(Vec3(size.x * 0.5f + 0.03f, -size.y * 0.5f + doorSill + door * 0.5f, 0.0f)));
  // Half the roof's width, with 0.25 of eaves beyond each long wall.
  float half = size.z * 0.5f + 0.25f;
  // The gable is drawn lying on its side, with height as the first coordinate (ridge at 1.2) and
  // width as the second. The rotation stands it up and turns the extrusion along x, where the
  // extra 0.4 gives an overhang of 0.2 at each end.
  MeshBuilder::Append(shed,
                      MeshBuilder::Extrude({{0.0f, -half}, {1.2f, 0.0f}, {0.0f, half}}, size.x + 0.4f, roof),
                      MeshBuilder::Trs(Vec3(0.0f, size.y * 0.5f, 0.0f), Vec3(0.0f, 90.0f, 90.0f)));
  // Everything above is measured from the middle of the walls; this lift moves the origin to the
  // floor, which is why callers place sheds at height 0.
  return MeshBuilder::Transformed(shed, MeshBuilder::Trs(Vec3(0.0f, size.y * 0.5f, 0.0f)));
}

// Metal sheds on the west side; the first has a loading dock with a ramp up to it.
void BuildSheds(BaseFrame& base) {
  const Vec3 size(7.0f, 3.0f, 5.0f);
  // The 1.2 sill has to equal dockHeight below, or the door would not open level with the dock.
  MeshPtr shedA =
      std::make_shared<const Mesh>(ShedMesh(size, kShedMetal, Vec4(0.42f, 0.45f, 0.5f, 1.0f), 1.2f));
  MeshPtr shedB = std::make_shared<const Mesh>(
      ShedMesh(size, Vec4(0.66f, 0.6f, 0.5f, 1.0f), Vec4(0.55f, 0.3f, 0.22f, 1.0f), 0.0f));
  // Doors face +x, towards the yard.
  props::PlaceSolid(base.scene, "Shed", shedA, base.At(-25, 0, 2), 0.0f, "Metal");
  props::PlaceSolid(base.scene, "Shed", shedB, base.At(-25, 0, -7), 0.0f, "Metal");

  // The shed's door end is at x = -25 + 3.5 = -21.5. The dock, 3 long and centred at -20, fills
  // -21.5 to -18.5, and the ramp carries on from there to its foot at -13.5.
  const float dockHeight = 1.2f, rampLength = 5.0f;
  props::PlaceSolidBox(base.scene, "LoadingDock", base.At(-20.0f, dockHeight * 0.5f, 2),
                       Vec3(3.0f, dockHeight, 5.0f), 0.0f, kConcreteDark, "Concrete");
  // The ramp rises towards -x up to the dock's edge; its object sits at the ramp's foot.
  Mesh ramp =
      MeshBuilder::Extrude({{0.0f, 0.0f}, {-rampLength, dockHeight}, {-rampLength, 0.0f}}, 3.0f, kConcrete);
  props::PlaceSolid(base.scene, "DockRamp", std::make_shared<const Mesh>(std::move(ramp)),
                    base.At(-18.5f + rampLength, 0, 2), 0.0f, "Concrete");
}

void BuildContainers(BaseFrame& base) {
  const Vec4 colors[] = {{0.28f, 0.45f, 0.3f, 1.0f},
                         {0.82f, 0.45f, 0.16f, 1.0f},
                         {0.2f, 0.35f, 0.6f, 1.0f},
                         {0.6f, 0.24f, 0.18f, 1.0f}};
  std::vector<MeshPtr> meshes;
  for (const Vec4& c : colors) {
    meshes.push_back(std::make_shared<const Mesh>(props::ContainerMesh(c)));
  }
  struct Spot {
    Vec3 at;
    float yaw;
    int color;
  };
  const float h = props::kContainerSize.y;
  // In at, y is the height above the ground, and color indexes the four meshes above, so it must
  // stay within 0 to 3. The third entry rests on the first two: it is raised by one container
  // height, and its x of -25.2 is midway between -26.5 and -23.9.
  const Spot spots[] = {{{-26.5f, 0, 30}, 90, 0}, {{-23.9f, 0, 30}, 90, 1}, {{-25.2f, h, 30.5f}, 90, 2},
                        {{-18, 0, 48}, 0, 3},     {{-18, 0, 51.0f}, 0, 0},  {{11, 0, 42}, 20, 2},
                        {{26, 0, 42}, 90, 1},     {{26, 0, 48.5f}, 84, 3}};
  for (const Spot& s : spots) {
    // The collider is shifted up by half a height because at gives the container's underside, not
    // its middle.
    props::PlaceBoxed(base.scene, "Container", meshes[static_cast<size_t>(s.color)],
                      base.At(s.at.x, s.at.y, s.at.z), s.yaw, Vec3(0.0f, h * 0.5f, 0.0f),
                      props::kContainerSize, "Metal");
  }
}

void BuildLooseProps(BaseFrame& base) {
  MeshPtr crate = std::make_shared<const Mesh>(props::CrateMesh(1.0f));
  MeshPtr bigCrate = std::make_shared<const Mesh>(props::CrateMesh(1.4f));
  struct Stack {
    Vec2 at;
    float yaw;
    int high;
  };
  const Stack stacks[] = {{{-20, 38}, 10, 2}, {{-18.6f, 38.4f}, -5, 1}, {{27, 12}, 30, 2}, {{-12, 20}, 0, 1},
                          {{12, 30}, 45, 1},  {{-21, 10}, 15, 2},       {{7, 47}, -20, 1}};
  for (const Stack& s : stacks) {
    for (int level = 0; level < s.high; ++level) {
      // Each level is turned 17 degrees further than the one below, so a stack with yaw 10 has
      // crates at 10 and 27. All levels use the same (x, z), hence the same ground sample, so
      // their centres at 0.5 and 1.5 make the faces just touch.
      float yaw = s.yaw + 17.0f * static_cast<float>(level);
      // Loose: shots push them and they tumble off their stacks.
      kx::SceneObject& c = props::PlaceBoxed(base.scene, "Crate", crate,
                                             base.At(s.at.x, 0.5f + static_cast<float>(level), s.at.y), yaw,
                                             Vec3(0.0f), Vec3(1.0f), "Ground");
      c.GetComponent<kx::MeshRenderer>()->SetCullDistance(props::kSmallPropDistance);
      c.AddComponent<kx::RigidBody>().SetMass(20.0f);
    }
  }
  // Metal ammo boxes on the ground near the start, light enough to skid when shot.
  const Vec3 ammo[] = {{-4.5f, 0.0f, 9.0f}, {-3.8f, 0.0f, 9.6f}, {4.2f, 0.0f, 10.2f}, {-9.0f, 0.0f, 18.0f}};
  for (size_t i = 0; i < std::size(ammo); ++i) {
    const Vec3 size(0.6f, 0.35f, 0.3f);
    kx::SceneObject& box =
        props::PlaceSolidBox(base.scene, "AmmoBox", base.At(ammo[i].x, size.y * 0.5f, ammo[i].z), size,
                             static_cast<float>(i) * 35.0f, Vec4(0.3f, 0.36f, 0.22f, 1.0f), "Metal");
    box.AddComponent<kx::RigidBody>().SetMass(8.0f);
  }
  // The two big crates get no RigidBody here, unlike the small ones. Their centre height of 0.7 is
  // half of 1.4.
  props::PlaceBoxed(base.scene, "Crate", bigCrate, base.At(-14.5f, 0.7f, 21.0f), 8.0f, Vec3(0.0f), Vec3(1.4f),
                    "Ground");
  props::PlaceBoxed(base.scene, "Crate", bigCrate, base.At(24, 0.7f, 10.5f), -12.0f, Vec3(0.0f), Vec3(1.4f),
                    "Ground");

  MeshPtr drum = std::make_shared<const Mesh>(props::DrumMesh(Vec4(0.25f, 0.4f, 0.28f, 1.0f)));
  MeshPtr redDrum = std::make_shared<const Mesh>(props::DrumMesh(Vec4(0.7f, 0.2f, 0.15f, 1.0f)));
  const Vec2 drums[] = {{-20.5f, -3.5f}, {-19.8f, -4.1f}, {-20.9f, -4.4f},
                        {28.5f, 30},     {29.2f, 30.6f},  {-8, 40}};
  for (size_t i = 0; i < std::size(drums); ++i) {
    // The second and fifth drums are red; the growing yaw keeps the copies of a shared mesh from
    // looking identical.
    props::PlaceSolid(base.scene, "Drum", i % 3 == 1 ? redDrum : drum, base.At(drums[i].x, 0, drums[i].y),
                      static_cast<float>(i) * 40.0f, "Metal")
        .GetComponent<kx::MeshRenderer>()
        ->SetCullDistance(props::kSmallPropDistance);
  }
}

void BuildGreenery(BaseFrame& base) {
  MeshPtr tall = std::make_shared<const Mesh>(props::TreeMesh(8.0f));
  MeshPtr small = std::make_shared<const Mesh>(props::TreeMesh(5.5f, Vec4(0.22f, 0.46f, 0.2f, 1.0f)));
  MeshPtr farTall =
      std::make_shared<const Mesh>(props::TreeMesh(8.0f, Vec4(0.18f, 0.42f, 0.2f, 1.0f), props::Detail::Far));
  MeshPtr farSmall =
      std::make_shared<const Mesh>(props::TreeMesh(5.5f, Vec4(0.22f, 0.46f, 0.2f, 1.0f), props::Detail::Far));
  const Vec2 trees[] = {{-28, 52},  {28, 54}, {-36, -10}, {38, 6},  {40, 30},  {-38, 24}, {-40, 44},
                        {-12, -22}, {44, 48}, {20, 66},   {-6, 68}, {-44, -4}, {46, -16}, {30, -24}};
  for (size_t i = 0; i < std::size(trees); ++i) {
    // Every third tree, starting with the first, is a small one. The far mesh below must be picked
    // by the same test, or a tree would change size when it switches at kFarDistance.
    props::PlaceSolid(base.scene, "Tree", i % 3 ? tall : small, base.At(trees[i].x, 0, trees[i].y),
                      static_cast<float>(i) * 47.0f, "Ground")
        .GetComponent<kx::MeshRenderer>()
        ->AddLod(i % 3 ? farTall : farSmall, props::kFarDistance);
  }
  // The middle number goes to RockMesh and is not a height: all the rocks are placed at ground
  // level. Each gets a mesh of its own, since both arguments differ from rock to rock.
  const Vec3 rocks[] = {{-8, 1.4f, -20}, {36, 2.2f, 18}, {-36, 1.6f, 34}, {12, 1.0f, -26}, {29, 1.2f, 2}};
  for (size_t i = 0; i < std::size(rocks); ++i) {
    props::PlaceSolid(base.scene, "Rock",
                      std::make_shared<const Mesh>(props::RockMesh(rocks[i].y, static_cast<int>(i) + 3)),
                      base.At(rocks[i].x, 0, rocks[i].z), 0.0f, "Concrete");
  }
}

}  // namespace

// Nothing checks for an earlier build, so a second call on the same scene would add a second copy
// of everything.
void BuildMilitaryBase(kx::Scene& scene, const kx::Terrain& ground) {
  // A local is enough, as the builders use the frame only while they run.
  BaseFrame base(scene, ground);
  BuildPerimeter(base);
  BuildPracticeYard(base);
  BuildBunker(base);
  BuildSheds(base);
  BuildContainers(base);
  BuildLooseProps(base);
  BuildGreenery(base);
}

}  // namespace content
