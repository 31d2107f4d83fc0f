/*
 * Fills a scene with an outdoor set: shaped ground, sunlight, props, particles and a camera.
 * BuildShowcaseWorld adds the terrain before the props, because they take their height from it.
 * The ground comes from one height function sampled on a grid, and its colour layers are worked
 * out afterwards from the finished heights. Props are meshes joined from simple solids, and
 * objects of the same kind share a mesh. Positions and turns are fixed numbers, so the layout is
 * the same on each build.
 */
#include "content/showcase/Showcase.h"

#include "content/effects/ParticlePresets.h"
#include "content/props/PropMeshes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "engine/core/Scene.h"
#include "engine/core/TerrainData.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Terrain.h"

namespace content {

namespace {

using kx::Mat4;
using kx::Mesh;
using kx::MeshBuilder;
using kx::Vec2;
using kx::Vec3;
using kx::Vec4;
using props::Hash;
using props::ValueNoise;

constexpr float kTerrainSize = 200.0f;
constexpr int kTerrainResolution = 129;
// Inside this radius the ground stays flat for the other services' test objects.
constexpr float kFlatRadius = 28.0f;

// Height of the showcase ground at a world point (x, z measured from the centre).
float GroundHeight(float x, float z) {
  // The rise is 0 up to radius 28 and 1 from radius 73. The smoothing levels the slope at both
  // ends, so no crease shows where the flat ground stops: at radius 39.25 the raw 0.25 becomes
  // about 0.16.
  float r = std::sqrt(x * x + z * z);
  float rise = kx::Clamp01((r - kFlatRadius) / 45.0f);
  rise = rise * rise * (3.0f - 2.0f * rise);
  float hills =
      ValueNoise(x * 0.03f + 11.0f, z * 0.03f + 7.0f) * 22.0f + ValueNoise(x * 0.08f, z * 0.08f) * 6.0f;
  // The far side climbs into a snowy ridge behind the scene.
  float ridge = kx::Clamp01((z - 30.0f) / 60.0f) * 18.0f;
  // The rise scales the ridge as well as the hills, which keeps the inner circle at exactly 0. The
  // ridge alone grows from z = 30 to its full 18 at z = 90, so z = 60 adds 9 before scaling.
  return rise * (hills + ridge);
}

std::shared_ptr<kx::TerrainData> MakeTerrainData() {
  auto data = std::make_shared<kx::TerrainData>(kx::TerrainData::Flat(kTerrainResolution, kTerrainSize));
  data->layerColors[0] = {0.36f, 0.55f, 0.24f, 1.0f};  // grass
  data->layerColors[1] = {0.52f, 0.42f, 0.3f, 1.0f};   // dirt
  data->layerColors[2] = {0.46f, 0.45f, 0.44f, 1.0f};  // rock
  data->layerColors[3] = {0.94f, 0.95f, 0.98f, 1.0f};  // snow
  const float cell = data->CellSize();
  const float half = kTerrainSize * 0.5f;
  for (int z = 0; z < kTerrainResolution; ++z) {
    for (int x = 0; x < kTerrainResolution; ++x) {
      // Samples count from the terrain's corner, while GroundHeight measures from the centre, so
      // half the size is taken off: sample 0 lies at -100.
      float wx = static_cast<float>(x) * cell - half, wz = static_cast<float>(z) * cell - half;
      data->SetHeightAtSample(x, z, GroundHeight(wx, wz));
    }
  }
  // A second pass, because a normal depends on neighbouring heights: in a single loop some of
  // those would still be flat.
  for (int z = 0; z < kTerrainResolution; ++z) {
    for (int x = 0; x < kTerrainResolution; ++x) {
      float wx = static_cast<float>(x) * cell - half, wz = static_cast<float>(z) * cell - half;
      float h = data->HeightAtSample(x, z);
      // The normal is asked for in corner-based coordinates, without the half-size shift that wx
      // and wz carry.
      Vec3 n = data->NormalAt(static_cast<float>(x) * cell, static_cast<float>(z) * cell);
      // Snow starts at height 24 and is full at 29. Rock starts where the normal's y falls below
      // 0.86 and is full at 0.76, slopes of roughly 31 and 41 degrees, and takes only the share
      // that snow leaves.
      float snow = kx::Clamp01((h - 24.0f) / 5.0f);
      float rock = kx::Clamp01((0.86f - n.y) / 0.1f) * (1.0f - snow);
      // A dirt track runs across the flat ground and a worn patch sits in the middle.
      float track = kx::Clamp01(1.0f - std::fabs(wz - 0.25f * wx - 10.0f) / 3.5f);
      float patch = kx::Clamp01(1.0f - std::sqrt(wx * wx + wz * wz) / 9.0f);
      float dirt = std::max(track, patch) * (1.0f - rock - snow);
      // Each layer takes its part of what is left, so the four weights add up to 1. With snow 0.5
      // and a half-steep slope, rock gets 0.25; on the middle of the track dirt takes the other
      // 0.25 and grass gets 0. The max guards against a tiny negative from rounding.
      float grass = std::max(0.0f, 1.0f - snow - rock - dirt);
      // The weight order must match the layerColors order above: grass, dirt, rock, snow.
      data->layerWeights[static_cast<size_t>(z * kTerrainResolution + x)] = Vec4(grass, dirt, rock, snow);
    }
  }
  return data;
}

kx::MeshRenderer& Place(kx::Scene& scene, const char* name, std::shared_ptr<const Mesh> mesh,
                        const Vec3& position, float yaw, const Vec4& color = Vec4(1.0f)) {
  kx::SceneObject& o = scene.CreateObject(name);
  o.GetTransform().SetPosition(position);
  o.GetTransform().SetEulerAngles(Vec3(0.0f, yaw, 0.0f));
  kx::Material m;
  m.color = color;
  return o.AddComponent<kx::MeshRenderer>(std::move(mesh), m);
}

std::shared_ptr<Mesh> HouseMesh(const Vec4& walls, const Vec4& roof) {
  Mesh body = MeshBuilder::Box(Vec3(6.0f, 3.2f, 5.0f), walls);
  Mesh top = MeshBuilder::Extrude({{-3.4f, 0.0f}, {3.4f, 0.0f}, {0.0f, 2.2f}}, 5.6f, roof);
  Mesh door = MeshBuilder::Box(Vec3(1.0f, 2.0f, 0.1f), Vec4(0.35f, 0.22f, 0.12f, 1.0f));
  Mesh window = MeshBuilder::Box(Vec3(0.9f, 0.8f, 0.1f), Vec4(0.55f, 0.7f, 0.8f, 1.0f));
  Mesh chimney = MeshBuilder::Box(Vec3(0.6f, 1.6f, 0.6f), Vec4(0.5f, 0.3f, 0.25f, 1.0f));
  Mesh house;
  // Each part is lifted by half its height, so the house stands on y = 0 and can be placed
  // straight on a ground point. The front, with door and windows, faces -z; their centres at -2.52
  // let them stand 0.07 out of the wall at -2.5.
  MeshBuilder::Append(house, body, MeshBuilder::Trs(Vec3(0.0f, 1.6f, 0.0f)));
  MeshBuilder::Append(house, top, MeshBuilder::Trs(Vec3(0.0f, 3.2f, 0.0f)));
  MeshBuilder::Append(house, door, MeshBuilder::Trs(Vec3(0.0f, 1.0f, -2.52f)));
  MeshBuilder::Append(house, window, MeshBuilder::Trs(Vec3(-1.9f, 1.9f, -2.52f)));
  MeshBuilder::Append(house, window, MeshBuilder::Trs(Vec3(1.9f, 1.9f, -2.52f)));
  // Spans 3.6 to 5.2 in height, so its foot is sunk in the sloping roof and no gap shows beneath
  // it.
  MeshBuilder::Append(house, chimney, MeshBuilder::Trs(Vec3(1.6f, 4.4f, 1.0f)));
  return std::make_shared<Mesh>(std::move(house));
}

std::shared_ptr<Mesh> TreeMesh(float height) {
  Mesh tree;
  MeshBuilder::Append(tree, MeshBuilder::Cylinder(0.22f, height * 0.35f, 6, Vec4(0.4f, 0.27f, 0.15f, 1.0f)),
                      MeshBuilder::Trs(Vec3(0.0f, height * 0.175f, 0.0f)));
  const Vec4 leaves(0.18f, 0.42f, 0.2f, 1.0f);
  for (int i = 0; i < 3; ++i) {
    float f = static_cast<float>(i);
    // The tiers narrow and overlap going up. For a height of 7 the radii are 2.1, 1.68 and 1.26,
    // with centres at 3.15, 4.34 and 5.53.
    MeshBuilder::Append(
        tree, MeshBuilder::Cone(height * (0.3f - 0.06f * f), height * 0.4f, 7, leaves * (1.0f + 0.08f * f)),
        MeshBuilder::Trs(Vec3(0.0f, height * (0.45f + 0.17f * f), 0.0f)));
  }
  return std::make_shared<Mesh>(std::move(tree));
}

std::shared_ptr<Mesh> CrateMesh() {
  const Vec4 wood(0.62f, 0.45f, 0.25f, 1.0f), slat(0.48f, 0.33f, 0.17f, 1.0f);
  // Centred on the origin, unlike the house, tree and wall, so whoever places a crate must lift it
  // by 0.5.
  Mesh crate = MeshBuilder::Box(Vec3(1.0f), wood);
  for (float side : {-0.5f, 0.5f}) {
    MeshBuilder::Append(crate, MeshBuilder::Box(Vec3(1.04f, 0.12f, 0.06f), slat),
                        MeshBuilder::Trs(Vec3(0.0f, 0.0f, side * 1.02f), Vec3(0.0f, 0.0f, 45.0f)));
    MeshBuilder::Append(crate, MeshBuilder::Box(Vec3(0.06f, 0.12f, 1.04f), slat),
                        MeshBuilder::Trs(Vec3(side * 1.02f, 0.0f, 0.0f), Vec3(45.0f, 0.0f, 0.0f)));
  }
  MeshBuilder::Append(crate, MeshBuilder::Box(Vec3(1.0f, 0.06f, 1.0f), slat),
                      MeshBuilder::Trs(Vec3(0.0f, 0.5f, 0.0f)));
  return std::make_shared<Mesh>(std::move(crate));
}

std::shared_ptr<Mesh> WallMesh(int segments) {
  Mesh wall;
  const Vec4 stone(0.62f, 0.6f, 0.56f, 1.0f);
  for (int i = 0; i < segments; ++i) {
    float x = static_cast<float>(i) * 2.0f;
    // Cycles through 0.92, 0.96 and 1.0 so that neighbouring blocks can be told apart.
    float shade = 0.92f + 0.08f * static_cast<float>(i % 3) / 2.0f;
    MeshBuilder::Append(wall, MeshBuilder::Box(Vec3(2.0f, 1.6f, 0.6f), stone * shade),
                        MeshBuilder::Trs(Vec3(x, 0.8f, 0.0f)));
    // A narrower block on top, from 1.6 to 2.0 in height, leaves a gap of 1.2 before the next. The
    // mesh origin is the middle of the first block, so a placed wall turns about that end.
    MeshBuilder::Append(wall, MeshBuilder::Box(Vec3(0.8f, 0.4f, 0.7f), stone * 0.9f),
                        MeshBuilder::Trs(Vec3(x - 0.5f, 1.8f, 0.0f)));
  }
  return std::make_shared<Mesh>(std::move(wall));
}

std::shared_ptr<Mesh> RockMesh(float size) {
  Mesh rock = MeshBuilder::Transformed(
      MeshBuilder::Sphere(1.0f, 1, Vec4(0.5f, 0.49f, 0.47f, 1.0f)),
      MeshBuilder::Trs(Vec3(0.0f), Vec3(0.0f, 20.0f, 10.0f), Vec3(size, size * 0.6f, size * 0.8f)));
  // Pull every other corner in for a broken, chipped outline.
  for (size_t i = 0; i < rock.positions.size(); ++i) {
    Vec3& p = rock.positions[i];
    // The factor depends on the corner's position, not its index, so corners at the same point
    // move together and the surface does not split. A hash of 0 gives 0.85 and a hash of 1 gives
    // 1.15.
    float k = 0.85f + 0.3f * Hash(static_cast<int>(p.x * 10.0f), static_cast<int>(p.z * 10.0f + p.y * 3.0f));
    p *= k;
  }
  // Flat shading comes last, since the face normals must follow the moved corners.
  return std::make_shared<Mesh>(MeshBuilder::FlatShaded(rock));
}

}  // namespace

void BuildShowcaseWorld(kx::Scene& scene) {
  kx::RenderSettings& settings = scene.System<kx::RenderScene>().Settings();
  settings.fog = true;
  settings.fogMode = kx::FogMode::Linear;
  // The same colour as the sky's horizon, so distant ground fades into the sky. The fog ends at
  // 230, well inside the camera's far plane of 400.
  settings.fogColor = Vec3(0.72f, 0.78f, 0.84f);
  settings.fogStart = 50.0f;
  settings.fogEnd = 230.0f;
  settings.ambientLight = Vec3(0.38f, 0.42f, 0.5f);
  settings.skyHorizon = Vec3(0.72f, 0.78f, 0.84f);
  settings.skyZenith = Vec3(0.3f, 0.5f, 0.82f);
  settings.sky = true;

  kx::SceneObject& terrainObject = scene.CreateObject("Terrain");
  // Puts the terrain's middle at the world origin, which is where GroundHeight measures from.
  terrainObject.GetTransform().SetPosition(Vec3(-kTerrainSize * 0.5f, 0.0f, -kTerrainSize * 0.5f));
  auto& terrain = terrainObject.AddComponent<kx::Terrain>(MakeTerrainData());
  // Turns a flat x, z position into a point on the terrain surface; usable only once the terrain
  // has been added.
  auto ground = [&](float x, float z) { return Vec3(x, terrain.HeightAt(Vec3(x, 0.0f, z)), z); };

  kx::SceneObject& sun = scene.CreateObject("Sun");
  sun.GetTransform().SetEulerAngles(Vec3(48.0f, 35.0f, 0.0f));
  auto& light = sun.AddComponent<kx::DirectionalLight>();
  light.SetColor(Vec3(1.0f, 0.95f, 0.85f));
  light.SetIntensity(1.05f);
  light.SetShadowDistance(70.0f);

  auto houseA = HouseMesh(Vec4(0.86f, 0.8f, 0.68f, 1.0f), Vec4(0.62f, 0.25f, 0.2f, 1.0f));
  auto houseB = HouseMesh(Vec4(0.75f, 0.78f, 0.8f, 1.0f), Vec4(0.3f, 0.32f, 0.38f, 1.0f));
  Place(scene, "House", houseA, ground(-18.0f, 16.0f), 15.0f);
  Place(scene, "House", houseB, ground(-6.0f, 24.0f), -10.0f);
  Place(scene, "House", houseA, ground(16.0f, 20.0f), 200.0f);

  auto treeTall = TreeMesh(7.0f), treeShort = TreeMesh(5.0f);
  const Vec2 trees[] = {{-26, 4},  {-22, -8}, {24, 2},   {21, -10}, {28, 12}, {-30, 22}, {8, 32},
                        {-14, 34}, {32, 30},  {-36, -2}, {36, -6},  {2, 42},  {-40, 36}, {40, 22}};
  for (size_t i = 0; i < std::size(trees); ++i) {
    // The y of each pair is the world z. Steps of 47 degrees keep trees that share a mesh from
    // facing the same way; turns past 360 simply wrap.
    Place(scene, "Tree", i % 2 ? treeShort : treeTall, ground(trees[i].x, trees[i].y),
          static_cast<float>(i) * 47.0f);
  }

  auto crate = CrateMesh();
  // Half a crate up puts the bottom on the ground. The third crate sits at 1.5, on the tops of the
  // two below; all three stand inside the flat radius, so their floors agree.
  Place(scene, "Crate", crate, ground(10.0f, 6.0f) + Vec3(0.0f, 0.5f, 0.0f), 10.0f);
  Place(scene, "Crate", crate, ground(11.3f, 6.4f) + Vec3(0.0f, 0.5f, 0.0f), -8.0f);
  Place(scene, "Crate", crate, ground(10.6f, 6.2f) + Vec3(0.0f, 1.5f, 0.0f), 30.0f);
  Place(scene, "Wall", WallMesh(7), ground(-20.0f, 2.0f), 75.0f);

  auto rockBig = RockMesh(2.2f), rockSmall = RockMesh(1.1f);
  const Vec3 rocks[] = {{30, 0, 40}, {-34, 0, 12}, {14, 0, -22}, {-12, 0, -26}, {44, 0, 8}};
  for (size_t i = 0; i < std::size(rocks); ++i) {
    // Rocks get no lift: their centre is at ground level, so the lower part is buried.
    Place(scene, "Rock", i % 2 ? rockSmall : rockBig, ground(rocks[i].x, rocks[i].z),
          static_cast<float>(i) * 71.0f);
  }

  kx::SceneObject& smoke = scene.CreateObject("ChimneySmoke");
  // Repeats the first house's position, so the two must be moved together. The 5.4 is the height
  // of the roof's peak, 3.2 + 2.2.
  smoke.GetTransform().SetPosition(Vec3(-18.0f, 0.0f, 16.0f) +
                                   Vec3(0.0f, terrain.HeightAt(Vec3(-18.0f, 0.0f, 16.0f)) + 5.4f, 0.0f));
  smoke.GetTransform().SetEulerAngles(Vec3(-90.0f, 0.0f, 0.0f));  // emit upward
  smoke.AddComponent<kx::ParticleEffect>(effects::Smoke());

  kx::SceneObject& rain = scene.CreateObject("Rain");
  rain.GetTransform().SetPosition(Vec3(0.0f, 16.0f, 0.0f));
  rain.GetTransform().SetEulerAngles(Vec3(90.0f, 0.0f, 0.0f));  // fall downward
  rain.AddComponent<kx::ParticleEffect>(effects::Rain());

  kx::SceneObject& cameraObject = scene.CreateObject("Main Camera");
  cameraObject.SetTag("MainCamera");
  cameraObject.GetTransform().SetPosition(Vec3(0.0f, 7.0f, -22.0f));
  // Must follow SetPosition, because the direction is taken from where the camera stands.
  cameraObject.GetTransform().LookAt(Vec3(0.0f, 2.0f, 12.0f));
  auto& camera = cameraObject.AddComponent<kx::Camera>();
  camera.SetFieldOfView(60.0f);
  camera.SetFarPlane(400.0f);
}

}  // namespace content
