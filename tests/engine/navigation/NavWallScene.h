#pragma once

#include "engine/math/Math.h"
#include "tests/engine/navigation/NavTestGeometry.h"

namespace kx::test {

/// The bake area of the wall scene.
inline const Vec3 kWallAreaMin{-12.0f, -2.0f, -12.0f};
inline const Vec3 kWallAreaMax{12.0f, 6.0f, 12.0f};
/// The wall's footprint in the ground plane (x, z).
inline const Vec2 kWallMin{-0.3f, -6.0f};
inline const Vec2 kWallMax{0.3f, 6.0f};
/// A point on top of the island: a block too tall to climb onto.
inline const Vec3 kIslandTop{8.0f, 3.0f, -9.0f};

/// Flat ground 24 m square, a 2 m tall wall, too thin to walk on, across its middle (x = -0.3..0.3, z =
/// -6..6) and a 3 m tall block (x = 6..10, z = -11..-7) whose top is walkable but cannot be reached.
inline TriangleSoup WallScene() {
  TriangleSoup s;
  s.AddGround(-12.0f, -12.0f, 12.0f, 12.0f, 0.0f, 12);
  s.AddBox(Vec3(kWallMin.x, 0.0f, kWallMin.y), Vec3(kWallMax.x, 2.0f, kWallMax.y));
  s.AddBox(Vec3(6.0f, 0.0f, -11.0f), Vec3(10.0f, 3.0f, -7.0f));
  return s;
}

}  // namespace kx::test
