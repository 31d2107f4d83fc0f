#include "content/military/MilitaryWorld.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "content/props/PropMeshes.h"
#include "engine/core/PhysicsLayers.h"
#include "engine/core/Scene.h"
#include "engine/core/TerrainData.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/render/Terrain.h"

namespace content {

namespace {

using kx::Vec2;
using kx::Vec3;
using kx::Vec4;
using props::SmoothStep;
using props::ValueNoise;

constexpr float kSize = kMilitaryMapSize;
constexpr int kResolution = 401;  // 6.25 m cells: large facets, roads still read
const Vec3 kCorner = kMilitaryMapCorner;
// Inside this distance from the start point the ground is exactly level.
constexpr float kPlateauRadius = 105.0f;
constexpr float kRoadHalfWidth = 4.0f;

// Dirt roads as polylines through world (x, z): out of the base's gate and across the map.
const Vec2 kRoadSouth[] = {{14.66f, 2262.0f},  {14.66f, 2160.0f},  {-60.0f, 2010.0f},
                           {-250.0f, 1800.0f}, {-480.0f, 1520.0f}, {-700.0f, 1180.0f}};
const Vec2 kRoadEast[] = {{47.0f, 2271.0f},  {200.0f, 2320.0f}, {420.0f, 2450.0f},
                          {600.0f, 2700.0f}, {700.0f, 3050.0f}, {650.0f, 3320.0f}};
const Vec2 kRoadWest[] = {
    {-18.0f, 2290.0f}, {-200.0f, 2330.0f}, {-450.0f, 2500.0f}, {-600.0f, 2820.0f}, {-560.0f, 3200.0f}};
const Vec2 kRoadYard[] = {{14.66f, 2262.0f}, {14.66f, 2271.0f}, {47.0f, 2271.0f}};

template <size_t N>
float PolylineDistance(const Vec2 (&line)[N], Vec2 p) {
  float best = 1e9f;
  for (size_t i = 0; i + 1 < N; ++i) {
    Vec2 a = line[i], ab = line[i + 1] - a;
    float t = kx::Clamp01(glm::dot(p - a, ab) / glm::dot(ab, ab));
    best = std::min(best, glm::length(p - (a + ab * t)));
  }
  return best;
}

// Rolling country; the fine bumps are left out where a road is smoothed into it.
float Landscape(float x, float z, float fine) {
  float h = kMilitaryPlateauHeight;
  h += (ValueNoise(x * 0.0035f + 3.0f, z * 0.0035f + 9.0f) - 0.45f) * 60.0f;
  h += (ValueNoise(x * 0.011f, z * 0.011f + 5.0f) - 0.5f) * 24.0f;
  h += (ValueNoise(x * 0.04f + 1.0f, z * 0.04f) - 0.5f) * 6.0f * fine;
  // Snowy mountains on the far side.
  h += SmoothStep(2900.0f, 3350.0f, z) * (55.0f + 70.0f * ValueNoise(x * 0.006f, z * 0.006f + 2.0f));
  // A rim of high ground hides the edge of the map, and steep peaks crown it where the
  // walls stand, so that the way out reads as mountains.
  float edge = std::min({x - kCorner.x, kCorner.x + kSize - x, z - kCorner.z, kCorner.z + kSize - z});
  h += SmoothStep(320.0f, 40.0f, edge) * (70.0f + 50.0f * ValueNoise(x * 0.01f, z * 0.01f));
  h +=
      SmoothStep(kMilitaryEdgeInset + 10.0f, 5.0f, edge) * (45.0f + 50.0f * ValueNoise(x * 0.02f, z * 0.02f));
  return h;
}

float Height(float x, float z) {
  float r = std::hypot(x - kMilitaryStart.x, z - kMilitaryStart.z);
  // A few hills stand round the edge of the plateau.
  float ring = SmoothStep(115.0f, 175.0f, r) * SmoothStep(330.0f, 220.0f, r);
  float hills = ring * 26.0f * SmoothStep(0.3f, 0.8f, ValueNoise(x * 0.018f + 4.0f, z * 0.018f));
  float road = SmoothStep(kRoadHalfWidth * 9.0f, kRoadHalfWidth, MilitaryRoadDistance(x, z));
  float land = Landscape(x, z, 1.0f - road) + hills * (1.0f - road);
  // The village sits on a gently levelled shelf.
  float village = std::hypot(x - kMilitaryVillage.x, z - kMilitaryVillage.y);
  land = kx::LerpUnclamped(Landscape(kMilitaryVillage.x, kMilitaryVillage.y, 0.0f), land,
                           SmoothStep(55.0f, 130.0f, village));
  return kx::LerpUnclamped(kMilitaryPlateauHeight, land, SmoothStep(kPlateauRadius, 190.0f, r));
}

std::shared_ptr<kx::TerrainData> MakeData() {
  auto data = std::make_shared<kx::TerrainData>(kx::TerrainData::Flat(kResolution, kSize));
  data->layerColors[0] = {0.38f, 0.54f, 0.24f, 1.0f};  // grass
  data->layerColors[1] = {0.58f, 0.47f, 0.33f, 1.0f};  // dirt
  data->layerColors[2] = {0.5f, 0.49f, 0.47f, 1.0f};   // rock
  // Snow a little blue-grey, so that the sun on its slopes stays short of pure white and its
  // shape reads; shaded faces take the sky's blue.
  data->layerColors[3] = {0.7f, 0.72f, 0.76f, 1.0f};  // snow
  // Tyres grip the dirt tracks best, slide a little on grass and a lot on snow.
  data->layerGrip = {0.8f, 1.0f, 0.9f, 0.5f};
  const float cell = data->CellSize();
  for (int z = 0; z < kResolution; ++z) {
    for (int x = 0; x < kResolution; ++x) {
      float wx = kCorner.x + static_cast<float>(x) * cell, wz = kCorner.z + static_cast<float>(z) * cell;
      data->SetHeightAtSample(x, z, Height(wx, wz));
    }
  }
  for (int z = 0; z < kResolution; ++z) {
    for (int x = 0; x < kResolution; ++x) {
      float lx = static_cast<float>(x) * cell, lz = static_cast<float>(z) * cell;
      float wx = kCorner.x + lx, wz = kCorner.z + lz;
      float slope = 1.0f - data->NormalAt(lx, lz).y;
      float dirt = SmoothStep(kRoadHalfWidth + 4.0f, kRoadHalfWidth, MilitaryRoadDistance(wx, wz));
      // The base's yard is worn bare in patches.
      float yard = std::hypot((wx - kMilitaryStart.x) / 34.0f, (wz - kMilitaryStart.z - 22.0f) / 40.0f);
      dirt = std::max(dirt, SmoothStep(1.05f, 0.85f, yard) * 0.35f);
      float rock = SmoothStep(0.1f, 0.2f, slope) * (1.0f - dirt);
      float snow = SmoothStep(2960.0f, 3060.0f, wz + 40.0f * (ValueNoise(wx * 0.01f, 3.0f) - 0.5f)) *
                   (1.0f - dirt) * (1.0f - 0.6f * rock);
      rock *= 1.0f - snow;
      float grass = std::max(0.0f, 1.0f - dirt - rock - snow);
      Vec4 w(grass, dirt, rock, snow);
      data->layerWeights[static_cast<size_t>(z * kResolution + x)] = w / (w.x + w.y + w.z + w.w);
    }
  }
  return data;
}

}  // namespace

float MilitaryRoadDistance(float x, float z) {
  Vec2 p(x, z);
  return std::min({PolylineDistance(kRoadSouth, p), PolylineDistance(kRoadEast, p),
                   PolylineDistance(kRoadWest, p), PolylineDistance(kRoadYard, p),
                   MilitaryTrafficLoopDistance(x, z)});
}

kx::Terrain& BuildMilitaryTerrain(kx::Scene& scene) {
  auto data = MakeData();
  kx::SceneObject& o = scene.CreateObject("Terrain");
  o.SetTag("Ground");
  o.SetLayer(kx::PhysicsLayers::kDefault);
  o.GetTransform().SetPosition(kCorner);
  auto& terrain = o.AddComponent<kx::Terrain>(data);
  terrain.SetDrawDistance(900.0f);
  terrain.SetLodPixelError(2.0f);
  o.AddComponent<kx::TerrainCollider>().SetData(data);
  return terrain;
}

}  // namespace content
