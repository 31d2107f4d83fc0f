/*
 * Simulates the vehicles at a fixed 30 steps per second and records the worst value of each
 * measure over the whole run, checking most of them only at the end. Cars are watched for
 * waypoints reached, distance from the loop, height over the ground and spacing, and the
 * helicopter for its bounds, height and turns. Each test builds only the part of the world it
 * needs before its first step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "content/military/MilitaryScene.h"
#include "content/military/MilitaryWorld.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Terrain.h"
#include "game/vehicles/Helicopter.h"
#include "game/vehicles/Waypoints.h"
#include "tests/support/TestEngine.h"

namespace content {
namespace {

using kx::Vec2;
using kx::Vec3;

constexpr float kDt = 1.0f / 30.0f;

class MilitaryTrafficTest : public kx::test::EngineTest {
 protected:
  kx::Terrain& Ground() { return *TestScene().FindObjectOfType<kx::Terrain>(); }
  std::vector<Waypoints*> Cars() {
    std::vector<Waypoints*> cars;
    TestScene().FindObjectsOfType(cars);
    return cars;
  }
};

TEST_F(MilitaryTrafficTest, CarsLapTheLoopOnTheGroundWithoutRunningIntoEachOther) {
  BuildMilitary(TestScene());
  Step(1, kDt);
  std::vector<Waypoints*> cars = Cars();
  ASSERT_EQ(cars.size(), 3u);
  const size_t n = MilitaryTrafficLoop().size();
  std::vector<std::set<int>> reached(cars.size());
  float closest = 1e9f, offRoad = 0.0f, offGround = 0.0f;
  // 1800 frames of 1/30 s, a minute of driving, in which each car has to complete the loop.
  for (int frame = 0; frame < 60 * 30; ++frame) {
    Step(1, kDt);
    for (size_t i = 0; i < cars.size(); ++i) {
      Vec3 p = cars[i]->GetTransform().Position();
      // A set drops repeats, so its size is the number of different waypoints the car has headed
      // for, however long it spent on each.
      reached[i].insert(cars[i]->current);
      offRoad = std::max(offRoad, MilitaryTrafficLoopDistance(p.x, p.z));
      offGround = std::max(offGround, std::abs(p.y - Ground().HeightAt(p)));
      for (size_t j = i + 1; j < cars.size(); ++j) {
        // Measured between the cars' origins, not their bodies, and each pair is visited once.
        closest = std::min(closest, glm::length(p - cars[j]->GetTransform().Position()));
      }
    }
  }
  for (const std::set<int>& r : reached) {
    EXPECT_EQ(r.size(), n) << "every car passes every waypoint";
  }
  // Corners are cut a little inside the waypoint radius; the road is 8 m wide.
  EXPECT_LT(offRoad, 1.0f);
  EXPECT_LT(offGround, 0.02f) << "the wheels rest on the ground";
  // A car queues behind the one ahead; touching, the pickup and the truck would stand 6 m apart.
  EXPECT_GT(closest, 6.5f);
  EXPECT_TRUE(kx::Log::Errors().empty()) << kx::Log::Errors().front();
}

TEST_F(MilitaryTrafficTest, TheLoopRunsOnOpenGround) {
  BuildMilitaryWorld(TestScene());
  Step(1, kDt);
  for (const Vec2& p : MilitaryTrafficLoop()) {
    Vec3 at(p.x, 0.0f, p.y);
    // The sphere's centre is 1.8 m up and its radius 2.5 m, so it dips 0.7 m into the ground. That
    // is why the terrain is an accepted hit and anything else is an obstacle.
    at.y = Ground().HeightAt(at) + 1.8f;
    std::vector<kx::Collider*> hits;
    kx::Physics::OverlapSphere(at, 2.5f, hits);
    for (kx::Collider* c : hits) {
      EXPECT_EQ(c->Object().Name(), "Terrain") << "at " << p.x << ", " << p.y;
    }
  }
}

TEST_F(MilitaryTrafficTest, TheHelicopterPatrolsOverTheBaseAndStaysInsideTheWorld) {
  BuildMilitaryTerrain(TestScene());
  BuildMilitaryTraffic(TestScene(), Ground());
  Step(1, kDt);
  Korvex::Helicopter* heli = TestScene().FindObjectOfType<Korvex::Helicopter>();
  ASSERT_NE(heli, nullptr);
  // The allowed square is the map shrunk by the inset on every side. The far edge takes off two
  // insets because lo already includes one.
  const float lo = kMilitaryMapCorner.x + kMilitaryEdgeInset,
              hi = lo + kMilitaryMapSize - 2.0f * kMilitaryEdgeInset;
  const float zlo = kMilitaryMapCorner.z + kMilitaryEdgeInset,
              zhi = zlo + kMilitaryMapSize - 2.0f * kMilitaryEdgeInset;
  float overBase = 1e9f, lowest = 1e9f;
  int turns = 0;
  bool wasStraight = true;
  // 9000 frames, five minutes of flight.
  for (int frame = 0; frame < 300 * 30; ++frame) {
    Step(1, kDt);
    Vec3 p = heli->GetTransform().Position();
    ASSERT_TRUE(p.x > lo && p.x < hi && p.z > zlo && p.z < zhi) << "left the world at frame " << frame;
    lowest = std::min(lowest, p.y - Ground().HeightAt(p));
    // Keeps the closest horizontal approach to a point 22 m along z from the player's start.
    // Height is left out, so flying over it counts as reaching it.
    overBase =
        std::min(overBase, glm::length(Vec2(p.x, p.z) - Vec2(kMilitaryStart.x, kMilitaryStart.z + 22.0f)));
    // Counts only the frame in which canGoForward drops. The values true, false, false, true,
    // false add 2, not 3, so a long turn is one turn.
    turns += wasStraight && !heli->canGoForward;
    wasStraight = heli->canGoForward;
  }
  EXPECT_GE(turns, 10);
  EXPECT_LT(overBase, 10.0f);
  EXPECT_GT(lowest, 30.0f) << "clear of the hills round the base";
}

}  // namespace
}  // namespace content
