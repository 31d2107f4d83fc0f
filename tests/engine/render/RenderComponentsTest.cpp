/*
 * Exercises the render components through the data they expose, without reading back any drawn
 * pixels: terrain sampling and chunk meshes, mesh choice by distance, particle and decal pools,
 * and camera selection and projection. Each test puts its own objects into the test scene and then
 * either queries a component directly or advances the game with Step. One step is 1/60 s, so step
 * counts stand for times and are chosen to land just past a lifetime or duration. The time scale
 * is shared by the whole program, so the test that stops it also restores it.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/DecalSystem.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Terrain.h"
#include "tests/support/TestEngine.h"

namespace kx {
namespace {

class RenderComponentsTest : public test::EngineTest {};

TEST_F(RenderComponentsTest, TerrainReadsPaintedWeightsAndHeightsAtWorldPoints) {
  auto data = std::make_shared<TerrainData>(TerrainData::Flat(5, 40.0f));  // 10 m cells
  for (int z = 0; z < 5; ++z) {
    for (int x = 0; x < 5; ++x) {
      // Height equals the x sample index, so the ground rises 1 per 10 m along x and stays level
      // along z.
      data->SetHeightAtSample(x, z, static_cast<float>(x));
    }
  }
  // Sample (2, 3) is all snow.
  data->layerWeights[3 * 5 + 2] = Vec4(0, 0, 0, 1);
  SceneObject& o = TestScene().CreateObject("Terrain");
  o.GetTransform().SetPosition(Vec3(100.0f, 5.0f, -20.0f));
  Terrain& terrain = o.AddComponent<Terrain>(data);

  struct Case {
    Vec3 world;
    Vec4 weights;
    float height;
  };
  // Queries are in world space and the object sits at (100, 5, -20). World (120, 10) is local (20,
  // 30), which is sample (2, 3) on 10 m cells, stored at 3 * 5 + 2 = 17. Heights come back in
  // world space too, so the object's y of 5 is added to the sampled 2.
  const Case cases[] = {
      {{120.0f, 0.0f, 10.0f}, {0, 0, 0, 1}, 5.0f + 2.0f},        // on the snow sample
      {{125.0f, 0.0f, 10.0f}, {0.5f, 0, 0, 0.5f}, 5.0f + 2.5f},  // half way to grass
      {{120.0f, 0.0f, 5.0f}, {0.5f, 0, 0, 0.5f}, 7.0f},
      {{100.0f, 0.0f, -20.0f}, {1, 0, 0, 0}, 5.0f},  // the corner
      {{90.0f, 0.0f, -30.0f}, {1, 0, 0, 0}, 5.0f},   // clamped outside
  };
  for (const Case& c : cases) {
    Vec4 w = terrain.WeightsAt(c.world);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(w[i], c.weights[i], 1e-5f) << "layer " << i << " at " << c.world.x << "," << c.world.z;
    }
    EXPECT_NEAR(terrain.HeightAt(c.world), c.height, 1e-4f);
  }
}

TEST_F(RenderComponentsTest, TerrainChunksTileTheHeightFieldWithBlendedColours) {
  auto data = std::make_shared<TerrainData>(TerrainData::Flat(11, 100.0f));  // 10 x 10 cells
  data->layerColors[0] = Vec4(1, 0, 0, 1);
  data->layerColors[3] = Vec4(0, 0, 1, 1);
  for (Vec4& w : data->layerWeights) {
    w = Vec4(0.5f, 0, 0, 0.5f);
  }
  Terrain& terrain = TestScene().CreateObject("Terrain").AddComponent<Terrain>(data);
  terrain.SetChunkCells(4);
  const auto& chunks = terrain.Chunks();
  // 10 cells in chunks of 4 need 3 chunks per axis, the last one short. The assert also guards the
  // chunks[0] and back() reads below.
  ASSERT_EQ(chunks.size(), 9u);  // 4 + 4 + 2 cells each way
  size_t triangles = 0;
  for (const Terrain::Chunk& c : chunks) {
    ASSERT_TRUE(c.mesh.IsValid());
    triangles += c.mesh.TriangleCount();
    for (const Vec3& n : c.mesh.normals) {
      EXPECT_GT(n.y, 0.999f);  // faces up
    }
  }
  EXPECT_EQ(triangles, 10u * 10u * 2u);
  // Half red, half blue, give or take the facet shading.
  const Vec4& c = chunks[0].mesh.colors[0];
  // Shading that scales all channels alike leaves the ratio of red to blue untouched, so this can
  // be strict while the brightness below gets some room.
  EXPECT_NEAR(c.x / c.z, 1.0f, 1e-4f);
  EXPECT_NEAR(c.x, 0.5f, 0.05f);
  // The short last chunk ends at the terrain's edge, not at the 120 m that three full chunks would
  // span.
  EXPECT_NEAR(chunks.back().bounds.max.x, 100.0f, 1e-4f);
}

TEST_F(RenderComponentsTest, CoarseTerrainGridsCoverTheChunkAndKeepItsFullBorder) {
  auto data = std::make_shared<TerrainData>(TerrainData::Flat(41, 80.0f));  // 40 cells
  for (int z = 0; z < 41; ++z) {
    for (int x = 0; x < 41; ++x) {
      // The bumps change from sample to sample in both directions, so skipping samples really
      // loses height and the error checks have something to measure.
      data->SetHeightAtSample(
          x, z, 3.0f * std::sin(static_cast<float>(x) * 0.9f) * std::cos(static_cast<float>(z) * 0.7f));
    }
  }
  Terrain& terrain = TestScene().CreateObject("Terrain").AddComponent<Terrain>(data);
  terrain.SetChunkCells(16);  // 16 + 16 + 8 cells each way
  const auto& chunks = terrain.Chunks();
  ASSERT_EQ(chunks.size(), 9u);
  // Points on a chunk's edge, in a steady order, to compare the levels' borders.
  auto border = [](const Mesh& m, const RenderBounds& b) {
    std::vector<std::array<float, 3>> out;
    for (const Vec3& p : m.positions) {
      // Only x and z decide whether a point is on the border; its height is kept in the result so
      // that it gets compared as well.
      if (std::fabs(p.x - b.min.x) < 1e-4f || std::fabs(p.x - b.max.x) < 1e-4f ||
          std::fabs(p.z - b.min.z) < 1e-4f || std::fabs(p.z - b.max.z) < 1e-4f) {
        out.push_back({p.x, p.y, p.z});
      }
    }
    // A facet's lighting corner may be a copy of a shared one: each point counts once.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
  };
  // A facet is lit from its last corner: that corner is its alone and carries its normal.
  auto expectLitCorners = [](const Mesh& m) {
    // Records which facet claimed each vertex as its last corner; -1 means none so far.
    std::vector<int> owner(m.positions.size(), -1);
    for (size_t i = 0; i < m.indices.size(); i += 3) {
      const uint32_t last = m.indices[i + 2];
      EXPECT_EQ(owner[last], -1) << "corner " << last << " lights two facets";
      owner[last] = static_cast<int>(i);
      Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], d = m.positions[last];
      Vec3 facet = glm::normalize(glm::cross(b - a, d - a));
      // The facet is flipped to face up before comparing, so this checks the normal alone. Winding
      // is checked separately for the coarse grids below.
      EXPECT_GT(glm::dot(m.normals[last], facet.y < 0.0f ? -facet : facet), 0.9999f);
    }
  };
  for (const Terrain::Chunk& c : chunks) {
    expectLitCorners(c.mesh);
    for (const Mesh& m : c.coarse) {
      expectLitCorners(m);
    }
    // Cells are 2 m wide, so a full chunk measures 32 m and a trailing one 16 m; 20 m tells them
    // apart. A chunk that is short on either axis gets the single level.
    float side = c.bounds.max.x - c.bounds.min.x;
    // Levels stop while four cells still span the chunk: 16 cells take steps 2 and 4, 8 cells step 2.
    ASSERT_EQ(c.coarse.size(), side > 20.0f && c.bounds.max.z - c.bounds.min.z > 20.0f ? 2u : 1u);
    ASSERT_EQ(c.coarseError.size(), c.coarse.size());
    const auto fullBorder = border(c.mesh, c.bounds);
    // Starting from the full mesh makes even the first coarse level prove that it is cheaper.
    size_t previous = c.mesh.TriangleCount();
    float previousError = 0.0f;
    for (size_t level = 0; level < c.coarse.size(); ++level) {
      const Mesh& m = c.coarse[level];
      ASSERT_TRUE(m.IsValid());
      EXPECT_LT(m.TriangleCount(), previous);
      previous = m.TriangleCount();
      // The floats are compared exactly. Neighbouring chunks may be drawn at different levels, so
      // the edge points must be the very same at each level, heights included.
      EXPECT_EQ(border(m, c.bounds), fullBorder)
          << "level " << level << " would crack against its neighbours";
      // Every triangle faces up and together they cover the chunk once: no holes, no folds.
      float area = 0.0f;
      for (size_t i = 0; i < m.indices.size(); i += 3) {
        Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
             d = m.positions[m.indices[i + 2]];
        // The y part of the cross product is twice the triangle's area seen from above, so slopes
        // do not count. With each term positive, a sum equal to the footprint, 32 * 32 = 1024 for
        // a full chunk, leaves no room for overlaps.
        float up = glm::cross(b - a, d - a).y;
        EXPECT_GT(up, 0.0f);
        area += up * 0.5f;
      }
      EXPECT_NEAR(area, side * (c.bounds.max.z - c.bounds.min.z), 1e-2f);
      EXPECT_GE(c.coarseError[level], previousError);
      previousError = c.coarseError[level];
    }
    EXPECT_GT(previousError, 0.5f);  // the bumps are lost on the coarsest grid
  }

  data->heights.assign(data->heights.size(), 2.0f);
  // The heights were overwritten directly in the shared data, so the terrain is told before its
  // chunks are asked for again.
  terrain.MarkChanged();
  for (const Terrain::Chunk& c : terrain.Chunks()) {
    for (float e : c.coarseError) {
      EXPECT_NEAR(e, 0.0f, 1e-5f);  // level ground loses nothing
    }
  }
}

TEST_F(RenderComponentsTest, MeshRendererPicksItsMeshByDistance) {
  // The meshes stay empty: only their addresses are compared.
  auto nearMesh = std::make_shared<Mesh>(), farMesh = std::make_shared<Mesh>(),
       distantMesh = std::make_shared<Mesh>();
  MeshRenderer& r = TestScene().CreateObject("Prop").AddComponent<MeshRenderer>(nearMesh, Material{});
  // Added out of order: the renderer keeps them by distance.
  r.AddLod(distantMesh, 300.0f);
  r.AddLod(farMesh, 100.0f);
  r.SetCullDistance(800.0f);
  // A level begins exactly at its distance, so 100 already gives the far mesh, while the cull
  // distance is still inside: 800 draws and 801 gives null.
  const struct {
    float distance;
    const Mesh* expected;
  } cases[] = {{0.0f, nearMesh.get()},  {99.0f, nearMesh.get()},     {100.0f, farMesh.get()},
               {299.0f, farMesh.get()}, {300.0f, distantMesh.get()}, {800.0f, distantMesh.get()},
               {801.0f, nullptr}};
  for (const auto& c : cases) {
    EXPECT_EQ(r.MeshAt(c.distance), c.expected) << c.distance;
  }
  // A coarser preset takes the cheaper meshes nearer; what is culled stays the same.
  EXPECT_EQ(r.MeshAt(60.0f, 2.0f), farMesh.get());
  // The second argument scales the distance used for choosing a level: 160 * 2 = 320 is past 300.
  EXPECT_EQ(r.MeshAt(160.0f, 2.0f), distantMesh.get());
  // Culling uses the unscaled distance. 700 * 2 = 1400 would otherwise be beyond 800 and give
  // null.
  EXPECT_EQ(r.MeshAt(700.0f, 2.0f), distantMesh.get());
  // A cull distance of 0 means no culling, so with the levels cleared the base mesh is returned
  // even at 5000.
  r.SetCullDistance(0.0f);
  r.ClearLods();
  EXPECT_EQ(r.MeshAt(5000.0f), nearMesh.get());
}

TEST_F(RenderComponentsTest, ParticleBurstsRespectThePoolAndDieOut) {
  ParticleSettings s;
  s.maxParticles = 10;
  // More than the pool holds: 10 particles appear and the other 15 are dropped.
  s.burst = 25;
  s.duration = 0.5f;
  // Equal minimum and maximum leave nothing to chance, so exact times and speeds can be checked.
  s.lifetimeMin = s.lifetimeMax = 0.3f;
  s.speedMin = s.speedMax = 2.0f;
  s.spread = 0.0f;
  SceneObject& o = TestScene().CreateObject("Effect");
  o.GetTransform().SetPosition(Vec3(0.0f, 1.0f, 0.0f));
  ParticleEffect& effect = o.AddComponent<ParticleEffect>(s);
  Step();
  // Nothing has called Play: the effect starts by itself.
  ASSERT_TRUE(effect.IsPlaying());
  EXPECT_EQ(effect.Particles().size(), 10u);
  // The pool is reserved at its full size and must not grow.
  EXPECT_EQ(effect.Particles().capacity(), 10u);
  // Spread 0: straight along the object's forward (+z).
  const ParticleEffect::Particle& p = effect.Particles().front();
  EXPECT_NEAR(p.velocity.z, 2.0f, 1e-4f);
  EXPECT_NEAR(p.position.z, 2.0f / 60.0f, 1e-4f);
  Step(18);  // 0.317 s: the burst is gone, emission still runs to 0.5 s
  EXPECT_TRUE(effect.Particles().empty());
  EXPECT_TRUE(effect.IsPlaying());
  // 31 steps in all make 0.517 s, past the duration, and no particle is left to keep the effect
  // playing.
  Step(12);
  EXPECT_FALSE(effect.IsPlaying());
  effect.Play();
  // Play fires the burst at once, without waiting for a step.
  EXPECT_EQ(effect.Particles().size(), 10u);
  // Passing true ends the effect immediately; a plain Stop lets live particles finish, as the
  // looping test shows.
  effect.Stop(true);
  EXPECT_FALSE(effect.IsPlaying());
}

TEST_F(RenderComponentsTest, LoopingEffectEmitsSteadilyUntilStopped) {
  ParticleSettings drops;
  drops.maxParticles = 300;
  drops.looping = true;
  // 300 a second living 0.9 to 1 s settle at about 285 alive, just under the pool of 300.
  drops.rate = 300.0f;
  drops.lifetimeMin = 0.9f;
  drops.lifetimeMax = 1.0f;
  drops.area = {40.0f, 0.0f, 40.0f};
  ParticleEffect& rain = TestScene().CreateObject("Rain").AddComponent<ParticleEffect>(drops);
  EXPECT_TRUE(rain.Looping());
  const size_t pool = static_cast<size_t>(rain.Settings().maxParticles);
  // 2 s is longer than any lifetime, so births and deaths have evened out.
  Step(120);
  EXPECT_TRUE(rain.IsPlaying());
  EXPECT_GT(rain.Particles().size(), pool / 2);
  EXPECT_LE(rain.Particles().size(), pool);
  EXPECT_EQ(rain.Particles().capacity(), pool);
  rain.Stop();
  EXPECT_TRUE(rain.IsPlaying());  // drops still falling
  // 1.5 s outlasts the longest lifetime of 1 s, so the last drop is gone.
  Step(90);
  EXPECT_FALSE(rain.IsPlaying());
  // Game time stopped: nothing moves.
  rain.Play();
  Time::SetTimeScale(0.0f);
  size_t before = rain.Particles().size();
  Vec3 first = rain.Particles().front().position;
  Step(30);
  EXPECT_EQ(rain.Particles().size(), before);
  EXPECT_EQ(rain.Particles().front().position, first);
  // The checks above are EXPECTs, so a failure still reaches this line and later tests do not run
  // with time stopped.
  Time::SetTimeScale(1.0f);
}

TEST_F(RenderComponentsTest, DecalPoolRecyclesTheOldestAndExpires) {
  DecalSystem& decals = TestScene().System<DecalSystem>();
  decals.SetCapacity(3);
  for (int i = 0; i < 4; ++i) {
    // The fourth spawn finds the pool of 3 full and takes slot 0. It alone lives 0.5 s, and the
    // normal of length 2 must be stored as a unit vector.
    decals.Spawn(Vec3(static_cast<float>(i), 0.0f, 0.0f), Vec3(0.0f, 2.0f, 0.0f), 0.2f,
                 i == 3 ? 0.5f : 10.0f);
  }
  EXPECT_EQ(decals.ActiveCount(), 3u);
  EXPECT_EQ(decals.Decals()[0].position.x, 3.0f);  // the first one made way
  EXPECT_EQ(decals.Decals()[0].normal, kVecUp);
  // 40 steps are 0.667 s: past 0.5 s but far from 10 s, so just the newest decal expires.
  Step(40);
  EXPECT_EQ(decals.ActiveCount(), 2u);
  // An expired decal keeps its slot and is only marked dead, so readers of the list must check
  // alive.
  EXPECT_FALSE(decals.Decals()[0].alive);
}

TEST_F(RenderComponentsTest, MainCameraIsTheTaggedOneElseTheFirstEnabled) {
  EXPECT_EQ(Camera::Main(), nullptr);
  Camera& first = TestScene().CreateObject("A").AddComponent<Camera>();
  Camera& second = TestScene().CreateObject("B").AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(), &first);
  // The tag is set after both cameras exist, and the next call must already honour it.
  second.Object().SetTag("MainCamera");
  EXPECT_EQ(Camera::Main(), &second);
  // The tag does not help a disabled camera, so the choice falls back to the first enabled one.
  second.SetEnabled(false);
  EXPECT_EQ(Camera::Main(), &first);
  // An inactive object rules its camera out just as disabling the camera does.
  first.Object().SetActive(false);
  EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(RenderComponentsTest, CameraRayAndScreenPointAgree) {
  SceneObject& o = TestScene().CreateObject("Camera");
  o.GetTransform().SetPosition(Vec3(1.0f, 2.0f, 3.0f));
  o.GetTransform().SetEulerAngles(Vec3(20.0f, 30.0f, 0.0f));
  Camera& camera = o.AddComponent<Camera>();
  Vec2 size = Camera::ScreenSize();
  // The centre alone would hide a swapped or flipped axis, so two points near opposite corners are
  // tried with different offsets in x and y.
  const Vec2 points[] = {{size.x * 0.5f, size.y * 0.5f}, {10.0f, 20.0f}, {size.x - 5.0f, size.y - 7.0f}};
  for (const Vec2& p : points) {
    Ray ray = camera.ScreenPointToRay(p);
    // Any point along the ray must land on the pixel it came from; 25 is just some distance ahead.
    Vec3 back = camera.WorldToScreenPoint(ray.At(25.0f));
    EXPECT_NEAR(back.x, p.x, 0.01f);
    EXPECT_NEAR(back.y, p.y, 0.01f);
    // A positive depth shows the point is in front of the camera, since one behind it can project
    // to the same pixel.
    EXPECT_GT(back.z, 0.0f);
  }
  // 0.9999 allows less than one degree between the centre ray and the forward axis.
  EXPECT_GT(glm::dot(camera.ScreenPointToRay(size * 0.5f).direction, o.GetTransform().Forward()), 0.9999f);
}

}  // namespace
}  // namespace kx
