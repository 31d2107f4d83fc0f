#include "content/military/MilitaryWorld.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "content/props/PropMeshes.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Terrain.h"

namespace content {

namespace {

using kx::Mat4;
using kx::Mesh;
using kx::MeshBuilder;
using kx::Vec3;
using kx::Vec4;
using props::Hash;

constexpr float kGroveSpacing = 125.0f;
// Groves stay off the base's flat ground and clear of the roads.
constexpr float kKeepOutRadius = 100.0f;
constexpr float kRoadClearance = 9.0f;
// Where the scene's fog is complete: further out woods and rocks are the colour of the ground
// behind them.
constexpr float kSceneryReach = 850.0f;

bool Clear(const kx::Terrain& ground, const Vec3& p) {
  if (std::hypot(p.x - kMilitaryStart.x, p.z - kMilitaryStart.z) < kKeepOutRadius ||
      std::hypot(p.x - kMilitaryVillage.x, p.z - kMilitaryVillage.y) < 40.0f ||
      MilitaryRoadDistance(p.x, p.z) < kRoadClearance || MilitaryRegionGround(p.x, p.z)) {
    return false;
  }
  return ground.NormalAt(p).y > 0.9f;
}

// Pines by height and leaf colour, made once: the woods of the whole map repeat a few
// dozen shapes, stretched to each tree's own height.
class TreeShapes {
 public:
  const Mesh& Tree(float height, const Vec4& leaves, props::Detail detail) {
    // Colours to a 64th of a step, heights to half a metre; the stretch that makes up the
    // difference is under 4 %.
    const float rounded = std::max(0.5f, std::round(height * 2.0f) * 0.5f);
    const glm::ivec4 tint(leaves * 64.0f + 0.5f);
    const Key key{static_cast<int>(rounded * 2.0f), tint.x, tint.y, tint.z, static_cast<int>(detail)};
    auto it = _meshes.find(key);
    if (it == _meshes.end()) {
      it = _meshes.emplace(key, props::TreeMesh(rounded, Vec4(Vec3(tint) / 64.0f, 1.0f), detail)).first;
    }
    _stretched = MeshBuilder::Transformed(
        it->second, MeshBuilder::Trs(Vec3(0.0f), Vec3(0.0f), Vec3(1.0f, height / rounded, 1.0f)));
    return _stretched;
  }

 private:
  using Key = std::array<int, 5>;
  std::map<Key, Mesh> _meshes;
  Mesh _stretched;
};

// A stand of pines merged into one mesh and one collider; leaves pale under snow.
void Grove(kx::Scene& scene, const kx::Terrain& ground, const Vec3& center, int seed, TreeShapes& shapes) {
  Mesh trees, farTrees, distantTrees;
  int count = 10 + static_cast<int>(Hash(seed, 1) * 16.0f);
  for (int i = 0; i < count; ++i) {
    float angle = Hash(seed, i * 3 + 2) * 360.0f * kx::kDeg2Rad;
    float dist = 3.0f + Hash(seed, i * 3 + 3) * 36.0f;
    Vec3 p = center + Vec3(std::cos(angle) * dist, 0.0f, std::sin(angle) * dist);
    if (!Clear(ground, p)) {
      continue;
    }
    p.y = ground.HeightAt(p) - 0.2f;
    float snow = ground.WeightsAt(p).w;
    Vec4 leaves = glm::mix(Vec4(0.17f, 0.4f, 0.19f, 1.0f), Vec4(0.78f, 0.85f, 0.86f, 1.0f), snow * 0.7f);
    float height = 6.0f + Hash(seed, i * 3 + 4) * 6.0f;
    Mat4 pose =
        MeshBuilder::Trs(p - Vec3(center.x, 0.0f, center.z), Vec3(0.0f, Hash(i, seed) * 360.0f, 0.0f));
    MeshBuilder::Append(trees, shapes.Tree(height, leaves, props::Detail::Near), pose);
    MeshBuilder::Append(farTrees, shapes.Tree(height, leaves, props::Detail::Far), pose);
    MeshBuilder::Append(distantTrees, shapes.Tree(height, leaves, props::Detail::Distant), pose);
  }
  if (trees.indices.empty()) {
    return;
  }
  trees.MarkChanged();
  farTrees.MarkChanged();
  distantTrees.MarkChanged();
  kx::SceneObject& grove = props::PlaceSolid(scene, "Grove", std::make_shared<const Mesh>(std::move(trees)),
                                             Vec3(center.x, 0.0f, center.z), 0.0f, "Ground");
  auto& drawn = *grove.GetComponent<kx::MeshRenderer>();
  drawn.AddLod(std::make_shared<const Mesh>(std::move(farTrees)), props::kFarDistance);
  drawn.AddLod(std::make_shared<const Mesh>(std::move(distantTrees)), props::kDistantDistance);
  drawn.SetCullDistance(kSceneryReach);
}

// A few boulders together, half sunk into a slope.
void Boulders(kx::Scene& scene, const kx::Terrain& ground, const Vec3& center, int seed) {
  Mesh rocks, farRocks;
  int count = 2 + static_cast<int>(Hash(seed, 5) * 4.0f);
  for (int i = 0; i < count; ++i) {
    Vec3 p =
        center + Vec3((Hash(seed, i * 2 + 6) - 0.5f) * 14.0f, 0.0f, (Hash(seed, i * 2 + 7) - 0.5f) * 14.0f);
    if (MilitaryRoadDistance(p.x, p.z) < kRoadClearance) {
      continue;
    }
    float size = 1.5f + Hash(seed, i + 40) * 4.0f;
    p.y = ground.HeightAt(p) - size * 0.15f;
    Mat4 pose = MeshBuilder::Trs(p - Vec3(center.x, 0.0f, center.z));
    MeshBuilder::Append(rocks, props::RockMesh(size, seed * 7 + i), pose);
    MeshBuilder::Append(farRocks, props::RockMesh(size, seed * 7 + i, props::Detail::Far), pose);
  }
  if (rocks.indices.empty()) {
    return;
  }
  rocks.MarkChanged();
  farRocks.MarkChanged();
  kx::SceneObject& boulders =
      props::PlaceSolid(scene, "Boulders", std::make_shared<const Mesh>(std::move(rocks)),
                        Vec3(center.x, 0.0f, center.z), 0.0f, "Concrete");
  auto& drawn = *boulders.GetComponent<kx::MeshRenderer>();
  drawn.AddLod(std::make_shared<const Mesh>(std::move(farRocks)), props::kFarDistance);
  drawn.SetCullDistance(kSceneryReach);
}

}  // namespace

void BuildMilitaryScenery(kx::Scene& scene, const kx::Terrain& ground) {
  TreeShapes shapes;
  // Woods round the edge of the base's plateau.
  for (int i = 0; i < 14; ++i) {
    float a = (static_cast<float>(i) * 25.7f + 12.0f * Hash(i, 77)) * kx::kDeg2Rad;
    float r = 135.0f + 90.0f * Hash(i, 78);
    Vec3 p = kMilitaryStart + Vec3(std::cos(a) * r, 0.0f, std::sin(a) * r);
    Grove(scene, ground, p, 1000 + i, shapes);
  }
  // A jittered point in each cell of a coarse grid over the map. The grid keeps the origin
  // and the seeds the woods had before the map grew east and south, so they stand where
  // they always stood.
  const Vec3 kGridOrigin(-1250.0f, 0.0f, 1000.0f);
  constexpr int kOldCells = 20;
  const int firstX = static_cast<int>(std::floor((kMilitaryMapCorner.x - kGridOrigin.x) / kGroveSpacing));
  const int firstZ = static_cast<int>(std::floor((kMilitaryMapCorner.z - kGridOrigin.z) / kGroveSpacing));
  const int lastX =
      static_cast<int>((kMilitaryMapCorner.x + kMilitaryMapSize - kGridOrigin.x) / kGroveSpacing);
  const int lastZ =
      static_cast<int>((kMilitaryMapCorner.z + kMilitaryMapSize - kGridOrigin.z) / kGroveSpacing);
  for (int gz = firstZ; gz < lastZ; ++gz) {
    for (int gx = firstX; gx < lastX; ++gx) {
      Vec3 p(kGridOrigin.x + (static_cast<float>(gx) + 0.2f + 0.6f * Hash(gx, gz)) * kGroveSpacing, 0.0f,
             kGridOrigin.z + (static_cast<float>(gz) + 0.2f + 0.6f * Hash(gz + 91, gx)) * kGroveSpacing);
      const bool old = gx >= 0 && gx < kOldCells && gz >= 0 && gz < kOldCells;
      int seed = old ? gz * kOldCells + gx : 5000 + (gz - firstZ) * (lastX - firstX) + (gx - firstX);
      float pick = Hash(gx + 17, gz + 5);
      // The plains the map grew by are more open than the old hills, and cheaper to build.
      if (pick < (old ? 0.62f : 0.42f) && Clear(ground, p)) {
        Grove(scene, ground, p, seed, shapes);
      } else if (pick > 0.7f && std::hypot(p.x - kMilitaryStart.x, p.z - kMilitaryStart.z) > kKeepOutRadius &&
                 !MilitaryRegionGround(p.x, p.z)) {
        Boulders(scene, ground, p, seed);
      }
    }
  }
}

}  // namespace content
