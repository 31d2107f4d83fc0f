#include "content/military/MilitaryWorld.h"
#include "content/military/RegionKit.h"

namespace content {

namespace {

using kx::Vec2;
using kx::Vec3;
using kx::Vec4;

const Vec4 kCanvas(0.42f, 0.45f, 0.34f, 1.0f);
const Vec4 kWhiteCanvas(0.74f, 0.76f, 0.74f, 1.0f);
const Vec4 kHutWalls(0.48f, 0.4f, 0.32f, 1.0f);
const Vec4 kSnowRoof(0.8f, 0.82f, 0.85f, 1.0f);
const Vec4 kPadConcrete(0.56f, 0.56f, 0.54f, 1.0f);

// The west end: the lookout hut, whose roof is a start point right above another at its
// east wall, tents and fuel along the street.
void WestEnd(const region::RegionKit& kit) {
  // Its east wall stands just west of the start point on the ground beside it.
  // No parapet: the player up there would stand against it.
  kit.Block("Hut", {1449.1f, 2224.2f}, {6.2f, 9.0f}, 98.85f, 0.0f, 270.0f, kHutWalls);
  kit.Stairs({1446.0f, 2222.0f}, 90.0f, 98.85f);
  kit.Tent({1470.0f, 2242.0f}, 0.0f, kCanvas);
  kit.Tent({1486.0f, 2244.0f}, 10.0f, kWhiteCanvas);
  kit.Tent({1502.0f, 2246.0f}, -5.0f, kCanvas);
  kit.Tent({1470.0f, 2200.0f}, 180.0f, kWhiteCanvas);
  kit.Tent({1486.0f, 2197.0f}, 170.0f, kCanvas);
  kit.FuelTank({1540.0f, 2208.0f}, 5.0f);
  kit.FuelTank({1548.0f, 2214.0f}, 5.0f);
  kit.Fence({1430.0f, 2188.0f}, {1560.0f, 2192.0f});
  kit.Fence({1430.0f, 2188.0f}, {1430.0f, 2262.0f});
  // Cover by the start points.
  kit.Sandbags({1459.0f, 2221.0f}, {1459.0f, 2226.0f});
  kit.Crates({1452.0f, 2258.0f}, 10.0f, 2);
  kit.Sandbags({1474.0f, 2219.0f}, {1474.0f, 2224.0f});
  kit.Crates({1494.0f, 2214.0f}, 0.0f, 1, 1.4f);
  kit.Sandbags({1505.0f, 2206.0f}, {1505.0f, 2211.0f});
  kit.Wreck({1516.0f, 2232.0f}, 85.0f);
  kit.Sandbags({1517.5f, 2221.0f}, {1517.5f, 2226.0f});
  kit.Crates({1517.0f, 2215.0f}, 20.0f, 2);
  // The helicopter pad out on the west approach, where the camp's snow gives way to grass.
  kit.Wall("Helipad", {1324.0f, 2160.0f}, {1331.5f, 2160.0f}, 0.12f, 7.5f, kPadConcrete, "Concrete");
}

// Along the street to the east end: huts, tents, fuel tanks, and cover west of the start
// points that look back up the street.
void Street(const region::RegionKit& kit) {
  kit.Barracks({1620.0f, 2285.0f}, Vec3(12.0f, 3.0f, 6.0f), 15.0f, kHutWalls, kSnowRoof);
  kit.Barracks({1660.0f, 2240.0f}, Vec3(12.0f, 3.0f, 6.0f), 20.0f, kHutWalls * 0.9f, kSnowRoof);
  kit.FuelTank({1760.0f, 2325.0f}, 12.0f);
  kit.Tent({1800.0f, 2285.0f}, 12.0f, kWhiteCanvas);
  kit.Tent({1850.0f, 2345.0f}, 12.0f, kCanvas);
  kit.Barracks({1890.0f, 2352.0f}, Vec3(12.0f, 3.0f, 6.0f), 12.0f, kHutWalls, kSnowRoof);
  kit.Tent({1895.0f, 2310.0f}, 12.0f, kWhiteCanvas);
  kit.Sandbags({1912.0f, 2330.0f}, {1912.0f, 2336.0f});
  kit.Crates({1908.0f, 2342.0f}, 12.0f, 2);
  kit.Wreck({1950.0f, 2322.0f}, 100.0f);
  kit.Sandbags({1975.0f, 2336.0f}, {1975.0f, 2342.0f});
  kit.Barracks({1990.0f, 2365.0f}, Vec3(12.0f, 3.0f, 6.0f), 12.0f, kHutWalls * 0.9f, kSnowRoof);
  kit.Crates({1998.0f, 2338.0f}, 0.0f, 1, 1.4f);
  kit.FuelTank({2020.0f, 2325.0f}, 37.0f);
  kit.Tent({2045.0f, 2390.0f}, 37.0f, kCanvas);
  kit.Sandbags({2077.0f, 2392.0f}, {2080.0f, 2388.0f});
  kit.Tent({2062.0f, 2355.0f}, 37.0f, kWhiteCanvas);
  kit.Crates({2098.0f, 2402.0f}, 37.0f, 2);
  // The camp's east gate.
  kit.Fence({2100.0f, 2458.0f}, {2114.0f, 2448.0f});
  kit.Fence({2138.0f, 2430.0f}, {2150.0f, 2420.0f});
  kit.Sandbags({2110.0f, 2426.0f}, {2114.0f, 2422.0f});
  kit.Tower({2130.0f, 2448.0f}, kMilitaryPlateauHeight + 6.0f, 217.0f);
}

}  // namespace

void BuildMilitarySnowCamp(kx::Scene& scene, const kx::Terrain& ground) {
  const region::RegionKit kit(scene, ground);
  WestEnd(kit);
  Street(kit);
}

}  // namespace content
