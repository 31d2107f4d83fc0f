#include "content/military/MilitaryWorld.h"
#include "content/military/RegionKit.h"

namespace content {

namespace {

using kx::Vec2;
using kx::Vec3;
using kx::Vec4;

const Vec4 kConcrete(0.6f, 0.59f, 0.56f, 1.0f);
const Vec4 kDrab(0.5f, 0.52f, 0.42f, 1.0f);
const Vec4 kRoof(0.36f, 0.38f, 0.34f, 1.0f);
constexpr float kWall = 3.0f;
// The compound's walls (x of the side walls, z of the south and north walls), world units.
constexpr float kWest = 1984.0f, kEast = 2050.0f, kSouth = 282.0f, kNorth = 700.0f;
// Half the width of a gate opening, centred on the road.
constexpr float kGate = 5.0f;

void Compound(const region::RegionKit& kit) {
  const float road = kMilitaryOutpostGate.x;
  kit.Wall("OutpostWall", {kWest, kSouth}, {road - kGate, kSouth}, kWall, 0.5f, kConcrete, "Concrete");
  kit.Wall("OutpostWall", {road + kGate, kSouth}, {kEast, kSouth}, kWall, 0.5f, kConcrete, "Concrete");
  kit.Wall("OutpostWall", {kWest, kSouth}, {kWest, kNorth}, kWall, 0.5f, kConcrete, "Concrete");
  kit.Wall("OutpostWall", {kEast, kSouth}, {kEast, kNorth}, kWall, 0.5f, kConcrete, "Concrete");
  kit.Wall("OutpostWall", {kWest, kNorth}, {road - kGate, kNorth}, kWall, 0.5f, kConcrete, "Concrete");
  kit.Wall("OutpostWall", {road + kGate, kNorth}, {kEast, kNorth}, kWall, 0.5f, kConcrete, "Concrete");
  // The south gate: a guard post of sandbags either side just inside, towers at the corners.
  kit.Sandbags({road - 9.0f, kSouth + 6.0f}, {road - 5.5f, kSouth + 9.0f});
  kit.Sandbags({road + 5.5f, kSouth + 9.0f}, {road + 9.0f, kSouth + 6.0f});
  kit.Tower({kWest + 4.0f, kSouth + 4.0f}, kMilitaryPlateauHeight + 6.0f, 0.0f);
  kit.Tower({kEast - 4.0f, kSouth + 4.0f}, kMilitaryPlateauHeight + 6.0f, 0.0f);
  kit.Tower({kWest + 4.0f, kNorth - 4.0f}, kMilitaryPlateauHeight + 6.0f, 180.0f);
  // Barracks in rows either side of the road, doors towards it.
  const float rows[] = {360.0f, 430.0f, 540.0f, 620.0f};
  for (size_t i = 0; i < std::size(rows); ++i) {
    kit.Barracks({1996.0f, rows[i]}, Vec3(14.0f, 3.0f, 6.0f), 0.0f, kDrab, kRoof);
    kit.Barracks({2037.0f, rows[i] + 18.0f}, Vec3(14.0f, 3.0f, 6.0f), 180.0f, kDrab * 0.95f, kRoof);
  }
  // Cover along the road, ahead of each start point that looks up it.
  kit.Sandbags({2019.0f, 309.0f}, {2024.0f, 309.0f});
  kit.Crates({2006.0f, 318.0f}, 20.0f, 2);
  kit.Crates({2007.4f, 318.6f}, 5.0f, 1);
  kit.Sandbags({2008.0f, 350.0f}, {2013.0f, 350.0f});
  kit.Wreck({2022.0f, 372.0f}, 12.0f);
  kit.Crates({2007.0f, 392.0f}, 0.0f, 1, 1.4f);
  kit.Sandbags({2008.5f, 416.0f}, {2013.5f, 416.5f});
  kit.Container({2030.0f, 408.0f}, 90.0f, 0, Vec4(0.28f, 0.45f, 0.3f, 1.0f));
  kit.Container({2030.0f, 408.0f}, 90.0f, 1, Vec4(0.6f, 0.24f, 0.18f, 1.0f));
  kit.Sandbags({2012.0f, 475.0f}, {2018.0f, 475.0f});
  kit.Wreck({2008.0f, 500.0f}, -8.0f);
  kit.Crates({2024.0f, 488.0f}, 30.0f, 2);
  kit.Container({2003.0f, 580.0f}, 0.0f, 0, Vec4(0.82f, 0.45f, 0.16f, 1.0f));
  kit.Sandbags({2013.0f, 600.0f}, {2019.0f, 601.0f});
  kit.Crates({2026.0f, 660.0f}, 10.0f, 2, 1.4f);
  kit.Sandbags({road - 8.0f, kNorth - 8.0f}, {road - 4.0f, kNorth - 5.0f});
  kit.Sandbags({road + 4.0f, kNorth - 5.0f}, {road + 8.0f, kNorth - 8.0f});
}

// The yard at the road's north end, below the hill: the watch tower whose deck is a start
// point, a hut, vehicles and cover round the start points there.
void NorthYard(const region::RegionKit& kit) {
  kit.Tower({2049.35f, 918.98f}, 101.2f, 0.0f);
  kit.Barracks({1968.0f, 905.0f}, Vec3(14.0f, 3.0f, 6.0f), 90.0f, kDrab, kRoof);
  kit.Barracks({1996.0f, 960.0f}, Vec3(12.0f, 3.0f, 6.0f), 0.0f, kDrab * 0.95f, kRoof);
  kit.Fence({1975.0f, 975.0f}, {2045.0f, 975.0f});
  kit.Fence({1955.0f, 850.0f}, {1955.0f, 940.0f});
  kit.Sandbags({1986.0f, 934.0f}, {1991.0f, 934.5f});
  kit.Crates({1994.0f, 921.0f}, 15.0f, 2);
  kit.Sandbags({2005.0f, 936.0f}, {2011.0f, 936.0f});
  kit.Wreck({2030.0f, 942.0f}, 80.0f);
  kit.Sandbags({2031.0f, 922.0f}, {2036.0f, 921.0f});
  kit.Crates({2041.5f, 931.0f}, 0.0f, 1, 1.4f);
  kit.Sandbags({2014.0f, 878.0f}, {2020.0f, 878.0f});
  kit.Container({2000.0f, 885.0f}, 90.0f, 0, Vec4(0.2f, 0.35f, 0.6f, 1.0f));
  kit.Wreck({2026.0f, 860.0f}, 170.0f);
  kit.Crates({2010.0f, 858.0f}, 40.0f, 2);
}

// Sniper nests on the hill top: a ring of sandbags round each start point, open to the west
// where the slope comes up.
void HillTop(const region::RegionKit& kit) {
  for (Vec2 nest : {Vec2(2083.942f, 927.202f), Vec2(2084.3f, 866.5f)}) {
    kit.Sandbags(nest + Vec2(-2.5f, 3.0f), nest + Vec2(2.5f, 3.0f));
    kit.Sandbags(nest + Vec2(3.0f, 2.5f), nest + Vec2(3.0f, -2.5f));
    kit.Sandbags(nest + Vec2(2.5f, -3.0f), nest + Vec2(-2.5f, -3.0f));
    kit.Crates(nest + Vec2(-4.0f, -4.5f), 25.0f, 1);
  }
  kit.Sandbags({2078.0f, 895.0f}, {2078.0f, 900.0f});
  kit.Crates({2090.0f, 897.0f}, 0.0f, 2, 1.4f);
}

}  // namespace

void BuildMilitaryOutpost(kx::Scene& scene, const kx::Terrain& ground) {
  const region::RegionKit kit(scene, ground);
  Compound(kit);
  NorthYard(kit);
  HillTop(kit);
}

}  // namespace content
