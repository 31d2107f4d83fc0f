#pragma once

// The ground and walls that the combat benchmarks share: a hilly 1025 x 1025 height field at
// 1 m spacing and 30 box walls scattered round the player point, the same on every run.

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TerrainData.h"
#include "engine/math/Math.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/TerrainCollider.h"

namespace bench {

// A small deterministic generator, so every run builds and fires the same.
struct Lcg {
  uint32_t state = 2024u;
  float Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 16777216.0f;
  }
  float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
};

// A height field of `resolution` samples a side over `size` metres, heights from
// height(x, z) with x, z from the terrain's corner.
template <typename Height>
std::shared_ptr<kx::TerrainData> HillyTerrain(int resolution, float size, Height&& height) {
  auto data = std::make_shared<kx::TerrainData>(kx::TerrainData::Flat(resolution, size));
  const float cell = data->CellSize();
  for (int z = 0; z < resolution; ++z) {
    for (int x = 0; x < resolution; ++x) {
      data->SetHeightAtSample(x, z, height(static_cast<float>(x) * cell, static_cast<float>(z) * cell));
    }
  }
  return data;
}

constexpr float kArenaGround = 1024.0f;
constexpr int kArenaResolution = 1025;
// Soldiers walk and walls stand in this square around the player point.
constexpr float kArena = 120.0f;

// Long hills (up to about 30 degrees) with small bumps on them.
inline const std::shared_ptr<const kx::TerrainData>& ArenaGround() {
  static const std::shared_ptr<const kx::TerrainData> data =
      HillyTerrain(kArenaResolution, kArenaGround, [](float x, float z) {
        return 30.0f + 18.0f * std::sin(x * 0.031f) * std::cos(z * 0.027f) +
               0.6f * std::sin(x * 0.37f + z * 0.21f);
      });
  return data;
}

// Ground height at x, z measured from the arena's centre.
inline float ArenaGroundAt(float x, float z) {
  return ArenaGround()->HeightAt(x + kArenaGround * 0.5f, z + kArenaGround * 0.5f);
}

// The terrain centred on the origin and the 30 walls, each 8 x 4 x 0.4 m.
inline void BuildArena(kx::Scene& scene, Lcg& rng, const std::string& groundTag = "Untagged",
                       const std::string& wallTag = "Untagged") {
  kx::SceneObject& t = scene.CreateObject("Terrain");
  t.SetTag(groundTag);
  t.GetTransform().SetPosition(kx::Vec3(-kArenaGround * 0.5f, 0.0f, -kArenaGround * 0.5f));
  t.AddComponent<kx::TerrainCollider>().SetData(ArenaGround());
  for (int i = 0; i < 30; ++i) {
    kx::SceneObject& w = scene.CreateObject("Wall");
    w.SetTag(wallTag);
    const float x = rng.Range(-kArena * 0.5f, kArena * 0.5f);
    const float z = rng.Range(-kArena * 0.5f, kArena * 0.5f);
    w.GetTransform().SetPosition(kx::Vec3(x, ArenaGroundAt(x, z) + 1.0f, z));
    w.GetTransform().SetEulerAngles(kx::Vec3(0.0f, rng.Range(0.0f, 180.0f), 0.0f));
    w.AddComponent<kx::BoxCollider>().SetSize(kx::Vec3(8.0f, 4.0f, 0.4f));
  }
}

}  // namespace bench
