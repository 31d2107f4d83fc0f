/*
 * Builds a village on the terrain: five pairs of houses along a road line, a well and six trees.
 * Spots are worked out flat, as x and z measured along and across the road from the village
 * centre, and the height is read from the terrain last, so the ground needs its final shape before
 * the call.
 */
#include "content/military/MilitaryWorld.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "content/props/PropMeshes.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Terrain.h"

namespace content {

namespace {

using kx::Mesh;
using kx::Vec2;
using kx::Vec3;
using kx::Vec4;
using MeshPtr = std::shared_ptr<const Mesh>;

// Along the west road, which runs through the village from the south-east to the north-west.
const Vec2 kRoadDirection = kMilitaryVillageStreet;
constexpr float kPlinth = 1.5f;

// The lowest ground under a footprint, so that no corner of the floor hangs in the air.
float FloorHeight(const kx::Terrain& ground, const Vec3& center, float radius) {
  // Samples the centre and eight points 45 degrees apart on the circle, so radius has to reach the
  // footprint's corners.
  float lowest = ground.HeightAt(center);
  for (int i = 0; i < 8; ++i) {
    float a = static_cast<float>(i) * 45.0f * kx::kDeg2Rad;
    lowest = std::min(lowest, ground.HeightAt(center + Vec3(std::cos(a), 0.0f, std::sin(a)) * radius));
  }
  return lowest;
}

}  // namespace

void BuildMilitaryVillage(kx::Scene& scene, const kx::Terrain& ground) {
  const Vec4 walls[] = {{0.86f, 0.8f, 0.68f, 1.0f}, {0.75f, 0.78f, 0.8f, 1.0f}, {0.8f, 0.7f, 0.58f, 1.0f}};
  const Vec4 roofs[] = {{0.62f, 0.25f, 0.2f, 1.0f}, {0.3f, 0.32f, 0.38f, 1.0f}, {0.5f, 0.34f, 0.2f, 1.0f}};
  MeshPtr houses[3];
  for (int i = 0; i < 3; ++i) {
    houses[i] = std::make_shared<const Mesh>(props::HouseMesh(walls[i], roofs[i], kPlinth));
  }
  // A quarter turn of the road direction with the same length; offsets below are in world units
  // only while that direction is a unit vector.
  const Vec2 across(kRoadDirection.y, -kRoadDirection.x);
  const float along[] = {-48.0f, -24.0f, 0.0f, 22.0f, 44.0f};
  // Counts on over both sides, 0 to 9, so the houses of a pair take different meshes: 0 and 1,
  // then 2 and 0.
  int n = 0;
  for (float t : along) {
    for (float side : {-1.0f, 1.0f}) {
      // Houses stand back from the road with their doors towards it.
      float setback = 13.0f + 3.0f * props::Hash(n, 3);
      Vec2 p = kMilitaryVillage + kRoadDirection * t + across * (side * setback);
      Vec2 facing = across * side;
      // With x first, atan2 measures from the z axis: a facing of (1, 0) gives 90 degrees before
      // the Hash turn.
      float yaw = std::atan2(facing.x, facing.y) * kx::kRad2Deg + (props::Hash(n, 9) - 0.5f) * 10.0f;
      Vec3 at(p.x, 0.0f, p.y);
      at.y = FloorHeight(ground, at, 4.0f);
      props::PlaceSolid(scene, "House", houses[n % 3], at, yaw, "Concrete");
      ++n;
    }
  }
  // A well in the middle and a few trees between the houses.
  Mesh well = kx::MeshBuilder::Cylinder(1.1f, 0.9f, 8, Vec4(0.55f, 0.53f, 0.5f, 1.0f));
  // Lifted by half its 0.9 height, so that the base, not the middle, sits at the placed point.
  well = kx::MeshBuilder::Transformed(well, kx::MeshBuilder::Trs(Vec3(0.0f, 0.45f, 0.0f)));
  Vec2 wellAt = kMilitaryVillage + across * 7.0f + kRoadDirection * 10.0f;
  props::PlaceSolid(scene, "Well", std::make_shared<const Mesh>(std::move(well)),
                    Vec3(wellAt.x, FloorHeight(ground, Vec3(wellAt.x, 0, wellAt.y), 1.1f), wellAt.y), 0.0f,
                    "Concrete");
  MeshPtr tree = std::make_shared<const Mesh>(props::TreeMesh(7.0f));
  MeshPtr farTree = std::make_shared<const Mesh>(
      props::TreeMesh(7.0f, kx::Vec4(0.18f, 0.42f, 0.2f, 1.0f), props::Detail::Far));
  for (int i = 0; i < 6; ++i) {
    float side = i % 2 ? 1.0f : -1.0f;
    // Steps from -36 to 44 along the road on alternating sides, farther out than the houses' base
    // setback of 13.
    Vec2 p = kMilitaryVillage + kRoadDirection * (-36.0f + 16.0f * static_cast<float>(i)) +
             across * (side * 26.0f);
    Vec3 at(p.x, 0.0f, p.y);
    // Sunk a little, as one height sample at the trunk does not account for a slope.
    at.y = ground.HeightAt(at) - 0.2f;
    props::PlaceSolid(scene, "Tree", tree, at, static_cast<float>(i) * 53.0f, "Ground")
        .GetComponent<kx::MeshRenderer>()
        ->AddLod(farTree, props::kFarDistance);
  }
}

}  // namespace content
