#include "content/military/MilitaryWorld.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <vector>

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
constexpr int kResolution = 609;  // 6.25 m cells: large facets, roads still read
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
// Out to the mission regions: south to the west camp, on across the plain to the outpost's
// gate, from the outpost's north end up to the snow camp, and from the east road along the
// snow camp's street.
const Vec2 kRoadWestCamp[] = {{-60.0f, 2010.0f}, {-20.0f, 1800.0f}, {20.0f, 1560.0f}, {40.0f, 1345.0f}};
const Vec2 kRoadOutpost[] = {{70.0f, 1300.0f},  {450.0f, 1050.0f}, {900.0f, 780.0f},  {1400.0f, 520.0f},
                             {1800.0f, 330.0f}, {2016.0f, 250.0f}, {2016.0f, 272.0f}, {2018.0f, 958.0f}};
const Vec2 kRoadNorth[] = {
    {2018.0f, 958.0f}, {1950.0f, 1300.0f}, {1800.0f, 1750.0f}, {1650.0f, 2100.0f}, {1560.0f, 2230.0f}};
const Vec2 kRoadSnow[] = {{200.0f, 2320.0f},  {600.0f, 2200.0f},  {1000.0f, 2150.0f}, {1300.0f, 2190.0f},
                          {1435.0f, 2222.0f}, {1540.0f, 2228.0f}, {1700.0f, 2285.0f}, {1925.0f, 2333.0f},
                          {2010.0f, 2350.0f}, {2125.0f, 2436.0f}};

// A level patch of ground: flat within flat metres of a segment, blending back into the
// land over fade metres.
struct LevelPatch {
  Vec2 a, b;
  float flat, fade, height;
};
// The outpost's strip along its road, then the hill east of it (raised after the strip, so
// that its top stays level).
const LevelPatch kPatches[] = {
    {{2012.0f, 250.0f}, {2022.0f, 960.0f}, 55.0f, 150.0f, kMilitaryPlateauHeight},
    {kMilitaryHillSouth, kMilitaryHillNorth, 13.0f, 24.0f, kMilitaryHillHeight},
    {kMilitaryWestCamp, kMilitaryWestCamp, 62.0f, 150.0f, kMilitaryPlateauHeight},
};
// The snow camp lies level along its street.
constexpr float kSnowCampFlat = 52.0f;

float SegmentDistance(Vec2 a, Vec2 b, Vec2 p) {
  Vec2 ab = b - a;
  float len2 = glm::dot(ab, ab);
  float t = len2 > 0.0f ? kx::Clamp01(glm::dot(p - a, ab) / len2) : 0.0f;
  return glm::length(p - (a + ab * t));
}

float PolylineDistance(std::span<const Vec2> line, Vec2 p) {
  float best = 1e9f;
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    best = std::min(best, SegmentDistance(line[i], line[i + 1], p));
  }
  return best;
}

// A road and the box round it: a point further from the box than a nearer road is from the
// point skips it. The terrain asks for every sample of a large map.
struct Road {
  std::span<const Vec2> line;
  Vec2 lo, hi;
};

template <size_t N>
Road MakeRoad(const Vec2 (&line)[N]) {
  Road road{line, line[0], line[0]};
  for (const Vec2& p : line) {
    road.lo = glm::min(road.lo, p);
    road.hi = glm::max(road.hi, p);
  }
  return road;
}

const Road kRoads[] = {MakeRoad(kRoadSouth), MakeRoad(kRoadEast),     MakeRoad(kRoadWest),
                       MakeRoad(kRoadYard),  MakeRoad(kRoadWestCamp), MakeRoad(kRoadOutpost),
                       MakeRoad(kRoadNorth), MakeRoad(kRoadSnow)};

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

float Height(float x, float z, float roadDistance) {
  float r = std::hypot(x - kMilitaryStart.x, z - kMilitaryStart.z);
  // A few hills stand round the edge of the plateau.
  float ring = SmoothStep(115.0f, 175.0f, r) * SmoothStep(330.0f, 220.0f, r);
  float hills = ring * 26.0f * SmoothStep(0.3f, 0.8f, ValueNoise(x * 0.018f + 4.0f, z * 0.018f));
  float road = SmoothStep(kRoadHalfWidth * 9.0f, kRoadHalfWidth, roadDistance);
  float land = Landscape(x, z, 1.0f - road) + hills * (1.0f - road);
  // The village sits on a gently levelled shelf.
  float village = std::hypot(x - kMilitaryVillage.x, z - kMilitaryVillage.y);
  static const float kVillageShelf = Landscape(kMilitaryVillage.x, kMilitaryVillage.y, 0.0f);
  land = kx::LerpUnclamped(kVillageShelf, land, SmoothStep(55.0f, 130.0f, village));
  for (const LevelPatch& patch : kPatches) {
    float d = SegmentDistance(patch.a, patch.b, Vec2(x, z));
    land = kx::LerpUnclamped(patch.height, land, SmoothStep(patch.flat, patch.flat + patch.fade, d));
  }
  land = kx::LerpUnclamped(kMilitaryPlateauHeight, land,
                           SmoothStep(kSnowCampFlat, kSnowCampFlat + 140.0f, MilitarySnowCampDistance(x, z)));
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
  data->layerSurfaces[0] = "Grass";
  data->layerSurfaces[1] = "Dirt";
  data->layerSurfaces[2] = "Rock";
  data->layerSurfaces[3] = "Snow";
  // Tyres grip the dirt tracks best, slide a little on grass and a lot on snow.
  data->layerGrip = {0.8f, 1.0f, 0.9f, 0.5f};
  const float cell = data->CellSize();
  std::vector<float> roads(static_cast<size_t>(kResolution * kResolution));
  for (int z = 0; z < kResolution; ++z) {
    for (int x = 0; x < kResolution; ++x) {
      float wx = kCorner.x + static_cast<float>(x) * cell, wz = kCorner.z + static_cast<float>(z) * cell;
      float& road = roads[static_cast<size_t>(z * kResolution + x)];
      road = MilitaryRoadDistance(wx, wz);
      data->SetHeightAtSample(x, z, Height(wx, wz, road));
    }
  }
  for (int z = 0; z < kResolution; ++z) {
    for (int x = 0; x < kResolution; ++x) {
      float lx = static_cast<float>(x) * cell, lz = static_cast<float>(z) * cell;
      float wx = kCorner.x + lx, wz = kCorner.z + lz;
      float slope = 1.0f - data->NormalAt(lx, lz).y;
      float dirt =
          SmoothStep(kRoadHalfWidth + 4.0f, kRoadHalfWidth, roads[static_cast<size_t>(z * kResolution + x)]);
      // The base's yard is worn bare in patches.
      float yard = std::hypot((wx - kMilitaryStart.x) / 34.0f, (wz - kMilitaryStart.z - 22.0f) / 40.0f);
      dirt = std::max(dirt, SmoothStep(1.05f, 0.85f, yard) * 0.35f);
      float rock = SmoothStep(0.1f, 0.2f, slope) * (1.0f - dirt);
      float snowLine = SmoothStep(2960.0f, 3060.0f, wz + 40.0f * (ValueNoise(wx * 0.01f, 3.0f) - 0.5f));
      // The snow camp's fields, with a ragged edge.
      float camp = SmoothStep(200.0f, 120.0f,
                              MilitarySnowCampDistance(wx, wz) + 50.0f * ValueNoise(wx * 0.02f, wz * 0.02f));
      // Tyres pack the camp's tracks to dirty snow rather than bare dirt.
      float snow = std::max(snowLine * (1.0f - dirt), camp * (1.0f - 0.5f * dirt)) * (1.0f - 0.6f * rock);
      dirt *= 1.0f - 0.5f * camp;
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
  const Vec2 p(x, z);
  float best = MilitaryTrafficLoopDistance(x, z);
  for (const Road& road : kRoads) {
    if (glm::length(glm::max(glm::max(road.lo - p, p - road.hi), Vec2(0.0f))) < best) {
      best = std::min(best, PolylineDistance(road.line, p));
    }
  }
  return best;
}

float MilitarySnowCampDistance(float x, float z) {
  // Past the reach of its level ground and its snow the box round the street will do.
  static const Road kStreet = MakeRoad(kMilitarySnowCampStreet);
  const Vec2 p(x, z);
  const float outside = glm::length(glm::max(glm::max(kStreet.lo - p, p - kStreet.hi), Vec2(0.0f)));
  return outside > 300.0f ? outside : PolylineDistance(kStreet.line, p);
}

bool MilitaryRegionGround(float x, float z) {
  const Vec2 p(x, z);
  if (MilitarySnowCampDistance(x, z) < kSnowCampFlat + 20.0f) {
    return true;
  }
  for (const LevelPatch& patch : kPatches) {
    if (SegmentDistance(patch.a, patch.b, p) < patch.flat + patch.fade * 0.4f) {
      return true;
    }
  }
  return false;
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
