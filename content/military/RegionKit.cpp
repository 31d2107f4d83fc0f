/*
 * Builds the structures of a region out of simple shapes and sets them on the terrain. A typical
 * method reads the ground height through On, merges its parts into one mesh in local space with y
 * = 0 at the ground, and hands that to a props placement function with a position, a yaw and a
 * surface tag. Plan positions are Vec2 values whose y is world z, and yaws are in degrees. The
 * methods are independent of each other and keep no state between calls, except that Tower calls
 * Stairs for its own flight.
 */
#include "content/military/RegionKit.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <vector>

#include "content/props/PropMeshes.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/Terrain.h"

namespace content::region {

namespace {

using kx::Mesh;
using kx::MeshBuilder;
using kx::Vec2;
using kx::Vec3;
using kx::Vec4;
using MeshPtr = std::shared_ptr<const Mesh>;

// A gentle flight: any steeper and the soldiers' navmesh takes it for a slope too steep to
// walk and leaves it out.
constexpr float kStepRise = 0.2f;
// With the rise above, this gives a slope of about 30 degrees (0.2 over 0.35).
constexpr float kStepRun = 0.35f;
// Wide enough that the soldiers' navmesh keeps a lane up the middle once it has trimmed the
// drops at both sides and the soldier's radius.
constexpr float kStairWidth = 2.4f;
// Footings go this far into the ground, so that no gap opens under them on a slope.
constexpr float kSink = 0.3f;
const Vec4 kConcrete(0.6f, 0.59f, 0.56f, 1.0f);
const Vec4 kTimber(0.46f, 0.36f, 0.25f, 1.0f);
const Vec4 kDarkGlass(0.16f, 0.18f, 0.2f, 1.0f);

// Yaw 0 gives (0, 1), which is +z, and yaw 90 gives (1, 0), which is +x.
Vec2 Forward(float yaw) { return Vec2(std::sin(yaw * kx::kDeg2Rad), std::cos(yaw * kx::kDeg2Rad)); }

// The yaw that turns a box's local x onto the direction d (x, z).
float AlongYaw(Vec2 d) { return std::atan2(-d.y, d.x) * kx::kRad2Deg; }

// Takes the mesh over from the caller and marks it while it can still be changed; from here on it
// is reached through a pointer to const.
MeshPtr Share(Mesh&& mesh) {
  mesh.MarkChanged();
  return std::make_shared<const Mesh>(std::move(mesh));
}

}  // namespace

// The plan's y becomes world z, and above is added to the terrain height at that point.
Vec3 RegionKit::On(Vec2 at, float above) const {
  Vec3 p(at.x, 0.0f, at.y);
  p.y = _ground.HeightAt(p) + above;
  return p;
}

void RegionKit::Wall(const char* name, Vec2 a, Vec2 b, float height, float thickness, const Vec4& color,
                     const char* surfaceTag) const {
  const Vec2 mid = (a + b) * 0.5f;
  const float ga = On(a).y, gm = On(mid).y, gb = On(b).y;
  // The wall has a level top and bottom and clears the highest of the three samples by the full
  // height. Ground at 1.0, 1.5 and 2.0 with height 3 gives a bottom of 0.7 and a top of 5.0, so it
  // stands 4.0 above the ground at the low end.
  const float bottom = std::min({ga, gm, gb}) - kSink, top = std::max({ga, gm, gb}) + height;
  Vec3 centre = On(mid);
  centre.y = (bottom + top) * 0.5f;
  props::PlaceSolidBox(_scene, name, centre, Vec3(glm::length(b - a), top - bottom, thickness),
                       AlongYaw(b - a), color, surfaceTag);
}

void RegionKit::Sandbags(Vec2 a, Vec2 b) const {
  constexpr float kBagHeight = 0.3f, kDepth = 0.6f;
  constexpr int kRows = 3;
  const float length = glm::length(b - a);
  // The bag length is stretched or squeezed so that whole bags fill the wall: 3.2 long gives 5
  // bags of 0.64. The minimum of one keeps the division below defined for a very short wall.
  const int bags = std::max(1, static_cast<int>(std::round(length / 0.6f)));
  const float bag = length / static_cast<float>(bags);
  Mesh wall;
  for (int row = 0; row < kRows; ++row) {
    // Odd rows are laid half a bag along, with half bags at the ends.
    const float shift = row % 2 ? bag * 0.5f : 0.0f;
    // One pass more than there are bags, because a shifted row has a half bag at each end.
    for (int i = 0; i <= bags; ++i) {
      float from = std::max(0.0f, static_cast<float>(i) * bag - shift);
      float to = std::min(length, static_cast<float>(i + 1) * bag - shift);
      // Drops the empty extra bag of the even rows, whose two ends both fall on the wall's end. It
      // also keeps the width positive once the 0.03 joint is taken off.
      if (to - from < 0.05f) {
        continue;
      }
      const float shade = 0.9f + 0.1f * props::Hash(i, row);
      const Vec4 cloth = Vec4(0.62f, 0.56f, 0.42f, 1.0f) * shade;
      // The joints show as gaps of 0.03 along a row and 0.02 between rows, and each row is 0.06
      // shallower than the one below. Shading scaled the alpha too, so it is set back to 1.
      MeshBuilder::Append(wall,
                          MeshBuilder::Box(Vec3(to - from - 0.03f, kBagHeight - 0.02f,
                                                kDepth - 0.06f * static_cast<float>(row)),
                                           Vec4(Vec3(cloth), 1.0f)),
                          MeshBuilder::Trs(Vec3(-length * 0.5f + (from + to) * 0.5f,
                                                kBagHeight * (static_cast<float>(row) + 0.5f), 0.0f)));
    }
  }
  const float height = kBagHeight * kRows;
  // One box of the full outline stands for all the bags. Its centre is raised by half the height
  // because the mesh origin lies at the ground.
  props::PlaceBoxed(_scene, "Sandbags", Share(std::move(wall)), On((a + b) * 0.5f), AlongYaw(b - a),
                    Vec3(0.0f, height * 0.5f, 0.0f), Vec3(length, height, kDepth), "Ground");
}

// Edge is the point where the top step ends and yaw is the direction of the climb, so the flight
// extends backwards from edge. TopY is a world height.
void RegionKit::Stairs(Vec2 edge, float yaw, float topY) const {
  const float width = kStairWidth;
  const Vec2 fwd = Forward(yaw);
  // The flight's length depends on the ground at its foot; the regions are level enough that
  // one guess from the edge holds.
  const float rise0 = topY - On(edge).y;
  // Rounding up keeps each riser at or below kStepRise. For topY 2.9 over ground at 0 this guesses
  // 15 steps and looks for the foot 5.25 back.
  const int steps0 = std::max(1, static_cast<int>(std::ceil(rise0 / kStepRise)));
  const Vec2 foot = edge - fwd * (kStepRun * static_cast<float>(steps0));
  // The lower of the two heights is used so that the bottom step does not hang over a falling
  // slope. In the example above, a foot at -0.4 makes the rise 3.3 and the flight 17 steps of
  // about 0.194.
  const float ground = std::min(On(foot).y, On(edge).y);
  const float rise = topY - ground;
  const int steps = std::max(1, static_cast<int>(std::ceil(rise / kStepRise)));
  const float riser = rise / static_cast<float>(steps), flight = kStepRun * static_cast<float>(steps);

  // Measured back from the edge with the final step count, so that a changed count moves the foot
  // and the top still meets the edge.
  const Vec2 start = edge - fwd * flight;
  Mesh treads;
  for (int i = 0; i < steps; ++i) {
    // Each step is solid down into the ground and runs to the top, like a poured flight.
    const float top = riser * static_cast<float>(i + 1);
    // Step i begins i runs from the foot and reaches to the edge: the first is as deep as the
    // whole flight, the last a single run.
    const float depth = flight - kStepRun * static_cast<float>(i);
    // A box of height top + kSink centred at (top - kSink) / 2 spans from -kSink to top. The other
    // footings here use the same sum.
    MeshBuilder::Append(
        treads, MeshBuilder::Box(Vec3(width, top + kSink, depth), i % 2 ? kConcrete : kConcrete * 0.93f),
        MeshBuilder::Trs(Vec3(0.0f, (top - kSink) * 0.5f, flight - depth * 0.5f)));
  }
  // One collider for the flight: the physics world looks at every collider every step.
  props::PlaceSolid(_scene, "Stairs", Share(std::move(treads)), Vec3(start.x, ground, start.y), yaw,
                    "Concrete");
}

// DeckY is the world height of the surface to stand on, not of the deck's underside. Stairs gets
// the same value, so its last step comes out level with the deck.
void RegionKit::Tower(Vec2 centre, float deckY, float yaw) const {
  constexpr float kHalf = 1.7f, kDeck = 0.3f, kRail = 1.0f, kRoofOver = 2.7f;
  const float ground = On(centre).y;
  const float h = deckY - ground;
  Mesh tower;
  const Vec4 wood = kTimber, dark = kTimber * 0.8f;
  for (float sx : {-1.0f, 1.0f}) {
    for (float sz : {-1.0f, 1.0f}) {
      // Legs from the ground to the roof.
      const float legTop = h + kRoofOver;
      // Leg centres lie half a leg inside the deck's outline, which leaves their outer faces flush
      // with its edge.
      MeshBuilder::Append(
          tower, MeshBuilder::Box(Vec3(0.3f, legTop + kSink, 0.3f), dark),
          MeshBuilder::Trs(Vec3(sx * (kHalf - 0.15f), (legTop - kSink) * 0.5f, sz * (kHalf - 0.15f))));
    }
  }
  MeshBuilder::Append(tower, MeshBuilder::Box(Vec3(kHalf * 2.0f, kDeck, kHalf * 2.0f), wood),
                      MeshBuilder::Trs(Vec3(0.0f, h - kDeck * 0.5f, 0.0f)));
  // Rails on three sides; the stairs come up on the local -z side.
  const Vec3 rails[] = {
      {0.0f, 0.0f, kHalf - 0.08f}, {kHalf - 0.08f, 0.0f, 0.0f}, {-kHalf + 0.08f, 0.0f, 0.0f}};
  for (const Vec3& r : rails) {
    // Only the rail on the +z side has a nonzero z, so it runs along x while the other two run
    // along z.
    const Vec3 size = r.z != 0.0f ? Vec3(kHalf * 2.0f, kRail, 0.16f) : Vec3(0.16f, kRail, kHalf * 2.0f);
    MeshBuilder::Append(tower, MeshBuilder::Box(size, wood * 0.9f),
                        MeshBuilder::Trs(r + Vec3(0.0f, h + kRail * 0.5f, 0.0f)));
  }
  // A plank roof over the deck, high enough to stand under.
  MeshBuilder::Append(
      tower, MeshBuilder::Box(Vec3(kHalf * 2.0f, 0.15f, kHalf * 2.0f), Vec4(0.4f, 0.42f, 0.38f, 1.0f)),
      MeshBuilder::Trs(Vec3(0.0f, h + kRoofOver + 0.075f, 0.0f)));
  props::PlaceSolid(_scene, "WatchTower", Share(std::move(tower)), Vec3(centre.x, ground, centre.y), yaw,
                    "Ground");
  // The open side faces back along yaw: the flight climbs along yaw up to it.
  Stairs(centre - Forward(yaw) * kHalf, yaw, deckY);
}

// RoofY is a world height, so the walls grow or shrink with the ground. The building is placed at
// yaw 0, which keeps its footprint on the world axes and lets gapYaw be read as a world direction.
void RegionKit::Block(const char* name, Vec2 centre, Vec2 footprint, float roofY, float parapet, float gapYaw,
                      const Vec4& walls) const {
  const Vec3 size(footprint.x, 0.0f, footprint.y);
  // The lowest of the centre and two opposite corners becomes local zero, and the walls go kSink
  // below that.
  const float ground = std::min(
      {On(centre).y, On(centre + Vec2(size.x, size.z) * 0.5f).y, On(centre - Vec2(size.x, size.z) * 0.5f).y});
  const float h = roofY - ground;
  Mesh block = MeshBuilder::Transformed(MeshBuilder::Box(Vec3(size.x, h + kSink, size.z), walls),
                                        MeshBuilder::Trs(Vec3(0.0f, (h - kSink) * 0.5f, 0.0f)));
  // Two storeys of windows on every face, a door in the middle of the ground floor's south.
  const float storey = h * 0.5f;
  for (int level = 0; level < 2; ++level) {
    const float y = storey * (static_cast<float>(level) + 0.55f);
    // Windows start 2.5 in from one corner, repeat every 4 and stop 1.5 short of the other: a face
    // 10 wide gets them at -2.5 and 1.5.
    for (float x = -size.x * 0.5f + 2.5f; x < size.x * 0.5f - 1.5f; x += 4.0f) {
      for (float side : {-1.0f, 1.0f}) {
        // The pane sits 0.02 out from the wall, so its front stands 0.05 proud and its back is
        // buried, which keeps the two surfaces from flickering through each other.
        MeshBuilder::Append(block, MeshBuilder::Box(Vec3(1.2f, 1.1f, 0.06f), kDarkGlass),
                            MeshBuilder::Trs(Vec3(x, y, side * (size.z * 0.5f + 0.02f))));
      }
    }
    for (float z = -size.z * 0.5f + 2.5f; z < size.z * 0.5f - 1.5f; z += 4.0f) {
      for (float side : {-1.0f, 1.0f}) {
        MeshBuilder::Append(block, MeshBuilder::Box(Vec3(0.06f, 1.1f, 1.2f), kDarkGlass),
                            MeshBuilder::Trs(Vec3(side * (size.x * 0.5f + 0.02f), y, z)));
      }
    }
  }
  // A parapet round the roof, open in the middle of the side that faces gapYaw.
  constexpr float kThick = 0.3f, kGap = 3.0f;
  const Vec2 gapDir = Forward(gapYaw);
  const Vec4 cap = walls * 0.85f;
  struct Side {
    Vec2 normal;
    float length;
  };
  const Side sides[] = {{{0, 1}, size.x}, {{0, -1}, size.x}, {{1, 0}, size.z}, {{-1, 0}, size.z}};
  // An empty span skips the loop, so a parapet of zero or less leaves a bare roof.
  for (const Side& s : parapet > 0.0f ? std::span<const Side>(sides) : std::span<const Side>()) {
    const Vec2 across(s.normal.y, s.normal.x);
    // Pulled in by half the thickness, which puts the parapet's outer face in line with the wall
    // below.
    const Vec2 edge =
        s.normal * (std::abs(s.normal.x) > 0.0f ? size.x * 0.5f : size.z * 0.5f) - s.normal * (kThick * 0.5f);
    // A side opens when it faces within about 45 degrees of gapYaw. The limit is just under cos 45
    // (0.707), so some side opens for any yaw, and an exact diagonal opens two.
    const bool gap = glm::dot(s.normal, gapDir) > 0.7f;
    // A side 10 long leaves two pieces of 3.5, centred 3.25 to either side, with 3 free between
    // them. A side with a gap must be longer than kGap, or the pieces have no length.
    const float piece = gap ? (s.length - kGap) * 0.5f : s.length;
    for (int p = 0; p < (gap ? 2 : 1); ++p) {
      const float offset = gap ? (p == 0 ? -1.0f : 1.0f) * (kGap + piece) * 0.5f : 0.0f;
      const Vec2 at = edge + across * offset;
      const Vec3 box =
          std::abs(s.normal.x) > 0.0f ? Vec3(kThick, parapet, piece) : Vec3(piece, parapet, kThick);
      MeshBuilder::Append(block, MeshBuilder::Box(box, cap),
                          MeshBuilder::Trs(Vec3(at.x, h + parapet * 0.5f, at.y)));
    }
  }
  props::PlaceSolid(_scene, name, Share(std::move(block)), Vec3(centre.x, ground, centre.y), 0.0f,
                    "Concrete");
}

// Size is the wall box alone: x is the long axis with the door at its end, y the height to the
// eaves. The roof adds 1.4 on top.
void RegionKit::Barracks(Vec2 centre, const Vec3& size, float yaw, const Vec4& walls,
                         const Vec4& roof) const {
  Mesh hut = MeshBuilder::Transformed(MeshBuilder::Box(Vec3(size.x, size.y + kSink, size.z), walls),
                                      MeshBuilder::Trs(Vec3(0.0f, (size.y - kSink) * 0.5f, 0.0f)));
  // Windows along the long sides, a door on the +x end.
  for (float x = -size.x * 0.5f + 2.0f; x < size.x * 0.5f - 1.0f; x += 3.0f) {
    for (float side : {-1.0f, 1.0f}) {
      MeshBuilder::Append(hut, MeshBuilder::Box(Vec3(1.0f, 0.8f, 0.06f), kDarkGlass),
                          MeshBuilder::Trs(Vec3(x, size.y * 0.6f, side * (size.z * 0.5f + 0.02f))));
    }
  }
  MeshBuilder::Append(hut, MeshBuilder::Box(Vec3(0.06f, 2.1f, 1.2f), Vec4(0.3f, 0.26f, 0.2f, 1.0f)),
                      MeshBuilder::Trs(Vec3(size.x * 0.5f + 0.02f, 1.05f, 0.0f)));
  // The roof overhangs the long walls by 0.3 on each side and the end walls by 0.2.
  const float half = size.z * 0.5f + 0.3f;
  // In the profile the first coordinate is the height of the ridge and the second runs across the
  // hut; the two 90 degree turns stand it up and lay the extrusion along x.
  MeshBuilder::Append(hut,
                      MeshBuilder::Extrude({{0.0f, -half}, {1.4f, 0.0f}, {0.0f, half}}, size.x + 0.4f, roof),
                      MeshBuilder::Trs(Vec3(0.0f, size.y, 0.0f), Vec3(0.0f, 90.0f, 90.0f)));
  props::PlaceSolid(_scene, "Barracks", Share(std::move(hut)), On(centre), yaw, "Concrete");
}

void RegionKit::Tent(Vec2 centre, float yaw, const Vec4& canvas) const {
  Mesh tent = MeshBuilder::Extrude({{-2.2f, 0.0f}, {2.2f, 0.0f}, {0.0f, 2.4f}}, 4.5f, canvas);
  // The dark entrance panel is centred on the front end at z = 2.25, half the extruded length, so
  // half its thickness shows.
  MeshBuilder::Append(tent, MeshBuilder::Box(Vec3(1.0f, 1.5f, 0.04f), canvas * 0.45f),
                      MeshBuilder::Trs(Vec3(0.0f, 0.75f, 2.25f)));
  // The tent has no footing of its own, so the whole of it is lowered by 0.05.
  props::PlaceSolid(_scene, "Tent", Share(std::move(tent)), On(centre, -0.05f), yaw, "Ground");
}

void RegionKit::FuelTank(Vec2 centre, float yaw) const {
  constexpr float kRadius = 1.2f, kLength = 6.0f;
  // The turn about z lays the cylinder along x, with its underside 0.5 above the ground.
  Mesh tank =
      MeshBuilder::Transformed(MeshBuilder::Cylinder(kRadius, kLength, 14, Vec4(0.72f, 0.7f, 0.64f, 1.0f)),
                               MeshBuilder::Trs(Vec3(0.0f, 0.5f + kRadius, 0.0f), Vec3(0.0f, 0.0f, 90.0f)));
  // The two supports rise to 0.9, past the tank's underside at 0.5, so that the tank rests in them
  // without a gap.
  for (float x : {-1.8f, 1.8f}) {
    MeshBuilder::Append(tank,
                        MeshBuilder::Box(Vec3(0.4f, 0.9f + kSink, 2.0f), Vec4(0.32f, 0.32f, 0.34f, 1.0f)),
                        MeshBuilder::Trs(Vec3(x, (0.9f - kSink) * 0.5f, 0.0f)));
  }
  // A flat stripe on the +z side only, reaching 0.01 beyond the radius so that it shows in front
  // of the curve.
  MeshBuilder::Append(tank,
                      MeshBuilder::Box(Vec3(kLength * 0.7f, 0.25f, 0.06f), Vec4(0.75f, 0.2f, 0.12f, 1.0f)),
                      MeshBuilder::Trs(Vec3(0.0f, 0.5f + kRadius, kRadius - 0.02f)));
  props::PlaceSolid(_scene, "FuelTank", Share(std::move(tank)), On(centre), yaw, "Metal");
}

void RegionKit::Fence(Vec2 a, Vec2 b) const {
  constexpr float kHeight = 2.0f, kPost = 0.12f;
  const float length = glm::length(b - a);
  const int spans = std::max(1, static_cast<int>(std::round(length / 3.0f)));
  Mesh fence;
  const Vec4 steel(0.42f, 0.43f, 0.42f, 1.0f);
  for (int i = 0; i <= spans; ++i) {
    // Spreads the posts between the ends with the outer ones flush: 10 long gives 3 spans, so 4
    // posts from -4.94 to 4.94, about 3.29 apart.
    const float x =
        -length * 0.5f + kPost * 0.5f + (length - kPost) * static_cast<float>(i) / static_cast<float>(spans);
    MeshBuilder::Append(fence, MeshBuilder::Box(Vec3(kPost, kHeight, kPost), steel),
                        MeshBuilder::Trs(Vec3(x, kHeight * 0.5f, 0.0f)));
  }
  for (float y : {0.3f, 1.1f, 1.9f}) {
    MeshBuilder::Append(fence, MeshBuilder::Box(Vec3(length, 0.04f, 0.04f), steel * 0.8f),
                        MeshBuilder::Trs(Vec3(0.0f, y, 0.0f)));
  }
  // The box fills the whole outline, openings between the bars included. The fence stands level at
  // the height of the ground at its middle.
  props::PlaceBoxed(_scene, "Fence", Share(std::move(fence)), On((a + b) * 0.5f), AlongYaw(b - a),
                    Vec3(0.0f, kHeight * 0.5f, 0.0f), Vec3(length, kHeight, kPost), "Metal");
}

void RegionKit::Wreck(Vec2 centre, float yaw) const {
  const Vec4 burnt(0.24f, 0.21f, 0.19f, 1.0f), rust(0.42f, 0.26f, 0.16f, 1.0f);
  Mesh truck = MeshBuilder::Transformed(MeshBuilder::Box(Vec3(2.3f, 1.0f, 4.2f), rust),
                                        MeshBuilder::Trs(Vec3(0.0f, 1.0f, -0.8f)));
  // The cab starts at z = 1.3, exactly where the truck bed ends, so the front of the wreck faces
  // along yaw.
  MeshBuilder::Append(truck, MeshBuilder::Box(Vec3(2.2f, 1.5f, 1.8f), burnt),
                      MeshBuilder::Trs(Vec3(0.0f, 1.25f, 2.2f)));
  for (float x : {-1.0f, 1.0f}) {
    for (float z : {-2.0f, 0.2f, 2.3f}) {
      MeshBuilder::Append(truck, MeshBuilder::Cylinder(0.5f, 0.35f, 10, Vec4(0.12f, 0.12f, 0.12f, 1.0f)),
                          MeshBuilder::Trs(Vec3(x * 1.0f, 0.45f, z), Vec3(0.0f, 0.0f, 90.0f)));
    }
  }
  // Lowered by 0.1, which puts the wheels, already 0.05 below local zero, 0.15 into the ground.
  props::PlaceSolid(_scene, "Wreck", Share(std::move(truck)), On(centre, -0.1f), yaw, "Metal");
}

void RegionKit::Crates(Vec2 centre, float yaw, int high, float size) const {
  // One mesh serves the whole stack. Its origin is the crate's centre, hence the half size added
  // to each level's height.
  MeshPtr crate = std::make_shared<const Mesh>(props::CrateMesh(size));
  for (int level = 0; level < high; ++level) {
    props::PlaceBoxed(_scene, "Crate", crate, On(centre, size * (static_cast<float>(level) + 0.5f)),
                      yaw + 9.0f * static_cast<float>(level), Vec3(0.0f), Vec3(size), "Ground");
  }
}

// Level is the number of containers beneath this one, which the caller places itself. The ground
// is read at this centre, so on uneven ground a stack fits exactly only when its containers share
// a centre.
void RegionKit::Container(Vec2 centre, float yaw, int level, const Vec4& color) const {
  const float h = props::kContainerSize.y;
  props::PlaceBoxed(_scene, "Container", std::make_shared<const Mesh>(props::ContainerMesh(color)),
                    On(centre, h * static_cast<float>(level)), yaw, Vec3(0.0f, h * 0.5f, 0.0f),
                    props::kContainerSize, "Metal");
}

}  // namespace content::region
