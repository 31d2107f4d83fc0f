// Navmesh bake of a 256 m x 256 m area of hilly ground with props (fresh, from the cache,
// and as a mission area of a large map's colliders), path queries across it, and the frame
// cost of agents walking on it.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/DataFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TerrainData.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavMeshScene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/TerrainCollider.h"

namespace {

using kx::Vec3;

// Side of the baked square in metres. The terrain grid has 1 m cells, so this is also its number
// of cells a side.
constexpr float kSize = 256.0f;
// The height range leaves room around the geometry: Hill stays within 8 m of zero and a prop's top
// is at most 3.5 m above the ground at its corner.
const Vec3 kAreaMin{0.0f, -20.0f, 0.0f};
const Vec3 kAreaMax{kSize, 40.0f, kSize};

// Triangles as three indices each into the shared vertices, the form the navmesh builder is given.
struct Geometry {
  std::vector<Vec3> vertices;
  std::vector<int> indices;
};

// Ground height at a point. Path ends and agent goals use it too, so that they start near the
// surface before being snapped to the mesh.
float Hill(float x, float z) {
  return 6.0f * std::sin(x / 23.0f) * std::cos(z / 31.0f) + 2.0f * std::sin(x / 7.0f + z / 11.0f);
}

// Bit 0 of a corner's number picks the high x, bit 1 the high y and bit 2 the high z: corner 5 is
// (hi.x, lo.y, hi.z).
void AddBox(Geometry& g, const Vec3& lo, const Vec3& hi) {
  const int base = static_cast<int>(g.vertices.size());
  for (int k = 0; k < 8; ++k) {
    g.vertices.emplace_back((k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z);
  }
  // The top pair, {2, 6, 3} and {3, 6, 7}, winds so that its normal points up, as the terrain's
  // triangles do.
  const int faces[12][3] = {{0, 4, 1}, {1, 4, 5}, {2, 6, 3}, {3, 6, 7}, {0, 2, 4}, {2, 6, 4},
                            {1, 5, 3}, {3, 5, 7}, {0, 1, 2}, {1, 3, 2}, {4, 6, 5}, {5, 6, 7}};
  for (const auto& f : faces) {
    // The table counts corners from 0 within the box; base shifts them past the vertices already
    // in g.
    g.indices.insert(g.indices.end(), {base + f[0], base + f[1], base + f[2]});
  }
}

// Terrain cells of 1 m (as a terrain collider gives them) and 300 crates, walls and huts.
const Geometry& HillyArea() {
  // Built on the first call and shared by the later ones, so callers may keep the reference.
  static const Geometry g = [] {
    Geometry out;
    // One more vertex than cells: 257 a side, which gives 256 x 256 x 2 = 131072 triangles.
    const int n = static_cast<int>(kSize) + 1;
    for (int z = 0; z < n; ++z) {
      for (int x = 0; x < n; ++x) {
        out.vertices.emplace_back(static_cast<float>(x), Hill(static_cast<float>(x), static_cast<float>(z)),
                                  static_cast<float>(z));
      }
    }
    for (int z = 0; z + 1 < n; ++z) {
      for (int x = 0; x + 1 < n; ++x) {
        // The four corners of a cell. For x = 2, z = 1 they are a = 259, b = 260, c = 516 and d =
        // 517.
        const int a = z * n + x, b = a + 1, c = a + n, d = c + 1;
        out.indices.insert(out.indices.end(), {a, c, b, b, c, d});
      }
    }
    // The fixed seed gives the same props in each run, so timings can be compared.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> where(4.0f, kSize - 4.0f), size(0.8f, 6.0f), tall(0.8f, 4.0f);
    for (int i = 0; i < 300; ++i) {
      const float x = where(rng), z = where(rng), w = size(rng), l = size(rng);
      // Sunk half a metre at this corner: a prop 0.8 m tall rises 0.3 m above the ground there.
      const float y = Hill(x, z) - 0.5f;
      AddBox(out, Vec3(x, y, z), Vec3(x + w, y + tall(rng), z + l));
    }
    return out;
  }();
  return g;
}

// Calls Build rather than BuildCached, so the whole bake is paid for on each call. The caller owns
// the mesh.
std::unique_ptr<kx::NavMesh> Bake() {
  const Geometry& g = HillyArea();
  return kx::NavMeshBuilder().Build(g.vertices, g.indices, kAreaMin, kAreaMax);
}

void BM_BakeHillyArea(benchmark::State& state) {
  kx::Log::SetEcho(false);
  // Builds the static geometry before the loop, so that the first iteration does not time it.
  HillyArea();
  int polygons = 0;
  for (auto _ : state) {
    auto mesh = Bake();
    polygons = mesh->PolygonCount();
    benchmark::DoNotOptimize(mesh);
  }
  state.counters["polygons"] = polygons;
  state.counters["triangles"] = static_cast<double>(HillyArea().indices.size() / 3);
}
BENCHMARK(BM_BakeHillyArea)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadHillyAreaFromCache(benchmark::State& state) {
  kx::Log::SetEcho(false);
  const auto dir = std::filesystem::temp_directory_path() / "korvex-bench-navigation";
  // Set before the first BuildCached, so that the cache file lands in a folder this benchmark can
  // delete.
  kx::DataFolder::SetOverride(dir);
  const Geometry& g = HillyArea();
  kx::NavMeshBuilder builder;
  // Leaves a cache file behind for the timed calls to load.
  builder.BuildCached(g.vertices, g.indices, kAreaMin, kAreaMax);
  bool fromCache = false;
  for (auto _ : state) {
    auto mesh = builder.BuildCached(g.vertices, g.indices, kAreaMin, kAreaMax, &fromCache);
    benchmark::DoNotOptimize(mesh);
  }
  // Holds the answer of the last iteration. A fresh bake there fails the benchmark instead of
  // passing for a load time.
  if (!fromCache) {
    state.SkipWithError("the second bake did not come from the cache");
  }
  kx::DataFolder::SetOverride({});
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadHillyAreaFromCache)->Unit(benchmark::kMillisecond)->Iterations(5);

// The game's way: a 2.5 km terrain collider with 300 box colliders in one 256 m mission area,
// of which only that area is baked (a fresh bake each time: the cache file is removed).
void BM_BakeMissionAreaOfLargeMap(benchmark::State& state) {
  kx::Log::SetEcho(false);
  const auto dir = std::filesystem::temp_directory_path() / "korvex-bench-navigation-map";
  kx::DataFolder::SetOverride(dir);
  kx::Engine engine;
  engine.RegisterScene("Map", 0, [](kx::Scene& scene) {
    constexpr float kMap = 2500.0f;
    // 1025 samples make 1024 cells of about 2.44 m over the 2500 m side.
    auto terrain = std::make_shared<kx::TerrainData>(kx::TerrainData::Flat(1025, kMap));
    for (int z = 0; z < terrain->resolution; ++z) {
      for (int x = 0; x < terrain->resolution; ++x) {
        const float cell = terrain->CellSize();
        // Heights lie between 87 and 103 m, inside the 60 to 130 m that the bake below covers.
        terrain->SetHeightAtSample(x, z,
                                   95.0f + Hill(static_cast<float>(x) * cell, static_cast<float>(z) * cell));
      }
    }
    kx::SceneObject& ground = scene.CreateObject("Terrain");
    // Moves the terrain's corner so that its middle is at the world origin, where the mission area
    // lies.
    ground.GetTransform().SetPosition(Vec3(-kMap / 2.0f, 0.0f, -kMap / 2.0f));
    ground.AddComponent<kx::TerrainCollider>().SetData(terrain);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> where(-kSize / 2.0f, kSize / 2.0f), size(0.8f, 6.0f);
    for (int i = 0; i < 300; ++i) {
      kx::SceneObject& prop = scene.CreateObject("Prop");
      const float x = where(rng), z = where(rng);
      // World to terrain coordinates: world x = 0 is 1250 m from the terrain's edge.
      const float y = terrain->HeightAt(x + kMap / 2.0f, z + kMap / 2.0f);
      prop.GetTransform().SetPosition(Vec3(x, y, z));
      prop.AddComponent<kx::BoxCollider>().SetSize(Vec3(size(rng), size(rng) * 0.6f, size(rng)));
    }
  });
  engine.LoadSceneNow("Map");
  engine.RunFrames(1);
  auto& nav = engine.ActiveScene()->System<kx::NavMeshScene>();
  const Vec3 lo(-kSize / 2.0f, 60.0f, -kSize / 2.0f), hi(kSize / 2.0f, 130.0f, kSize / 2.0f);
  int polygons = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A cache file left by the previous iteration would turn the next bake into a load. Deleting
    // it is kept off the clock.
    std::filesystem::remove_all(dir);
    state.ResumeTiming();
    nav.Bake(lo, hi);
    polygons = nav.Mesh()->PolygonCount();
  }
  // Either sign means the figure is not that of a real bake: the last mesh was loaded, or it came
  // out empty.
  if (nav.LastBakeFromCache() || polygons == 0) {
    state.SkipWithError("the bake did not run");
  }
  state.counters["polygons"] = polygons;
  kx::DataFolder::SetOverride({});
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_BakeMissionAreaOfLargeMap)->Unit(benchmark::kMillisecond)->Iterations(3);

// Paths between random mesh points: state.range(0) is the largest distance between ends, m.
void BM_FindPath(benchmark::State& state) {
  kx::Log::SetEcho(false);
  // Static, so the bake runs once for both arguments and for the repeated calls the library makes
  // to settle its iteration count.
  static const auto mesh = Bake();
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> where(2.0f, kSize - 2.0f);
  // Drawn for each axis apart: with 30 the ends can be about 42 m apart on the diagonal.
  std::uniform_real_distribution<float> offset(-static_cast<float>(state.range(0)),
                                               static_cast<float>(state.range(0)));
  std::vector<std::pair<Vec3, Vec3>> pairs;
  // A pair is kept only if both ends lie within 2 m of the mesh; otherwise a new one is drawn.
  // Choosing them here leaves only FindPath in the timed loop.
  while (pairs.size() < 256) {
    const float x = where(rng), z = where(rng);
    Vec3 a, b;
    if (mesh->SamplePosition(Vec3(x, Hill(x, z), z), 2.0f, a)) {
      // Keeps the end inside the area: x = 250 with an offset of 30 gives 254, not 280.
      const float bx = std::clamp(x + offset(rng), 2.0f, kSize - 2.0f);
      const float bz = std::clamp(z + offset(rng), 2.0f, kSize - 2.0f);
      if (mesh->SamplePosition(Vec3(bx, Hill(bx, bz), bz), 2.0f, b)) {
        pairs.emplace_back(a, b);
      }
    }
  }
  std::vector<Vec3> corners;
  corners.reserve(1024);
  size_t i = 0;
  int complete = 0;
  for (auto _ : state) {
    // Goes round the 256 pairs: iteration 257 takes the first pair again.
    const auto& [a, b] = pairs[i++ % pairs.size()];
    complete += mesh->FindPath(a, b, corners) ? 1 : 0;
    benchmark::DoNotOptimize(corners.data());
  }
  // The share of queries for which FindPath returned true: 1 means all of them.
  state.counters["complete"] = benchmark::Counter(complete, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FindPath)->Arg(30)->Arg(250)->Unit(benchmark::kMicrosecond);

// One frame of state.range(0) agents walking between random points on the area.
void BM_AgentsFrame(benchmark::State& state) {
  kx::Log::SetEcho(false);
  kx::Engine engine;
  engine.RegisterScene("Walk", 0, [](kx::Scene&) {});
  engine.LoadSceneNow("Walk");
  kx::Scene& scene = *engine.ActiveScene();
  auto& nav = scene.System<kx::NavMeshScene>();
  const Geometry& g = HillyArea();
  const auto dir = std::filesystem::temp_directory_path() / "korvex-bench-navigation-agents";
  kx::DataFolder::SetOverride(dir);
  // The scene has no colliders of its own, so the mesh is baked from the raw triangles.
  nav.BakeTriangles(g.vertices, g.indices, kAreaMin, kAreaMax);
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> where(20.0f, kSize - 20.0f);
  auto randomPoint = [&] {
    const float x = where(rng), z = where(rng);
    return Vec3(x, Hill(x, z), z);
  };
  std::vector<kx::NavAgent*> agents;
  for (int i = 0; i < state.range(0); ++i) {
    Vec3 at;
    // Draws points until one lies within 2 m of the mesh, so each agent starts on it.
    while (!nav.SamplePosition(randomPoint(), 2.0f, at)) {
    }
    kx::SceneObject& o = scene.CreateObject("Agent");
    o.GetTransform().SetPosition(at);
    agents.push_back(&o.AddComponent<kx::NavAgent>());
  }
  engine.RunFrames(1);
  for (kx::NavAgent* a : agents) {
    a->SetDestination(randomPoint());
  }
  // The first steps after the goals are set stay outside the timed loop.
  engine.RunFrames(10);
  const Vec3 before = agents[0]->GetTransform().Position();
  int walking = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    engine.Frame(1.0f / 60.0f);
    // Once per simulated second. The count comes before the new goals, so it shows who was still
    // on the way.
    if (++frames % 60 == 0) {
      // Keep everyone walking: a new goal for each agent that got there.
      state.PauseTiming();
      for (kx::NavAgent* a : agents) {
        walking += a->RemainingDistance() > a->StoppingDistance() + 0.5f ? 1 : 0;
        // A new goal is given within 5 m of the old one, before the agent has to stop.
        if (a->RemainingDistance() < 5.0f) {
          a->SetDestination(randomPoint());
        }
      }
      state.ResumeTiming();
    }
  }
  // Averages over the checks made: 180 frames make 3. Under 60 frames there was none, and the
  // divisor of 1 avoids dividing by zero.
  state.counters["walking"] = benchmark::Counter(static_cast<double>(walking) /
                                                 static_cast<double>(std::max<int64_t>(1, frames / 60)));
  // Straight distance from where the first agent was before the loop, a sign that the agents
  // really moved.
  state.counters["firstMoved"] = glm::distance(before, agents[0]->GetTransform().Position());
  kx::DataFolder::SetOverride({});
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AgentsFrame)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
