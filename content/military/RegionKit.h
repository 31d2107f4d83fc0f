#pragma once

#include "engine/math/Math.h"

namespace kx {
class Scene;
class SceneObject;
class Terrain;
}  // namespace kx

namespace content::region {

/// Builds the mission regions' pieces on the ground: positions are world (x, z), heights are
/// found on the terrain; yaw is degrees about y (0 faces +z).
class RegionKit {
 public:
  RegionKit(kx::Scene& scene, const kx::Terrain& ground) : _scene(scene), _ground(ground) {}

  /// The ground under (x, z) raised by above, world units.
  kx::Vec3 On(kx::Vec2 at, float above = 0.0f) const;

  /// A straight wall from a to b, sunk into the ground so no gap shows under it on a slope.
  void Wall(const char* name, kx::Vec2 a, kx::Vec2 b, float height, float thickness, const kx::Vec4& color,
            const char* surfaceTag) const;
  /// A low wall of sandbags from a to b, waist high: cover a crouched man hides behind.
  void Sandbags(kx::Vec2 a, kx::Vec2 b) const;
  /// A flight of solid steps climbing along yaw from the ground to topY, its top tread
  /// ending at edge (the middle of the edge it serves).
  void Stairs(kx::Vec2 edge, float yaw, float topY) const;
  /// A watch tower: four legs, a deck whose top is at deckY, and rails on three sides; the
  /// open side (facing yaw) has a flight of stairs down to the ground.
  void Tower(kx::Vec2 centre, float deckY, float yaw) const;
  /// A flat-roofed block of footprint size (x, z) whose roof is at roofY, with windows; a
  /// parapet of the given height (0: none) runs round the roof, with a gap in the middle of
  /// the side facing gapYaw (90 = +x).
  void Block(const char* name, kx::Vec2 centre, kx::Vec2 size, float roofY, float parapet, float gapYaw,
             const kx::Vec4& walls) const;
  /// A long hut with a pitched roof, door on its +x end.
  void Barracks(kx::Vec2 centre, const kx::Vec3& size, float yaw, const kx::Vec4& walls,
                const kx::Vec4& roof) const;
  /// A ridge tent.
  void Tent(kx::Vec2 centre, float yaw, const kx::Vec4& canvas) const;
  /// A fuel tank lying on its saddles.
  void FuelTank(kx::Vec2 centre, float yaw) const;
  /// A wire fence on posts from a to b.
  void Fence(kx::Vec2 a, kx::Vec2 b) const;
  /// A burnt-out truck.
  void Wreck(kx::Vec2 centre, float yaw) const;
  /// Static crates, stacked high deep.
  void Crates(kx::Vec2 centre, float yaw, int high, float size = 1.2f) const;
  /// A shipping container on the ground, or on another (level 1).
  void Container(kx::Vec2 centre, float yaw, int level, const kx::Vec4& color) const;

 private:
  kx::Scene& _scene;
  const kx::Terrain& _ground;
};

}  // namespace content::region
