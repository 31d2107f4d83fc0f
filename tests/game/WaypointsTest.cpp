/*
 * These tests drive the Waypoints component in a small scene and check its speed curve, waypoint
 * order, yielding and handling of a broken loop. AddCar assembles a car with its loop and AddBlock
 * an obstacle. Step then runs fixed frames of kDt, and the tests read the car's fields and
 * transform afterwards. Where several cases share one scene, each case removes its car and steps
 * once more before the next car is built on the same spot.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "game/vehicles/Waypoints.h"
#include "tests/support/TestEngine.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// A traffic car the way the scene builds one: a kinematic body with a sensor box ahead.
class WaypointsTest : public kx::test::EngineTest {
 protected:
  WaypointsTest() { TestScene().System<kx::PhysicsWorld>().SetGravity(kx::kVecZero); }
  ~WaypointsTest() override { TestEngine().LoadSceneNow("Test"); }

  // The car's box reaches 2 m ahead of its centre and the sensor covers 3 m to 7 m ahead, so the
  // two do not overlap. An empty loop gives a car without waypoints.
  Waypoints& AddCar(const std::vector<kx::Vec3>& loop) {
    kx::SceneObject& o = TestScene().CreateObject("Car");
    o.SetTag("BotCar");
    o.AddComponent<kx::RigidBody>().SetKinematic(true);
    o.AddComponent<kx::BoxCollider>().SetSize({2.0f, 1.5f, 4.0f});
    kx::SceneObject& sensor = TestScene().CreateObject("Sensor", &o.GetTransform());
    sensor.GetTransform().SetLocalPosition({0.0f, 0.0f, 5.0f});
    auto& box = sensor.AddComponent<kx::BoxCollider>();
    box.SetSize({2.0f, 1.5f, 4.0f});
    box.SetTrigger(true);
    auto& car = o.AddComponent<Waypoints>();
    for (const kx::Vec3& p : loop) {
      // Waypoints are made without a parent: as children of the car they would move along with it
      // and could not be reached.
      kx::SceneObject& w = TestScene().CreateObject("Waypoint");
      w.GetTransform().SetPosition(p);
      car.waypoints.emplace_back(&w);
    }
    return car;
  }
  kx::SceneObject& AddBlock(const std::string& tag, const kx::Vec3& at) {
    kx::SceneObject& o = TestScene().CreateObject("Block");
    o.SetTag(tag);
    o.GetTransform().SetPosition(at);
    o.AddComponent<kx::BoxCollider>().SetSize(kx::Vec3(1.0f));
    o.AddComponent<kx::RigidBody>().SetKinematic(true);
    return o;
  }
  // Both points lie 1000 m off, far beyond what the speed tests cover, so no waypoint change
  // disturbs the measurements.
  const std::vector<kx::Vec3> kFar = {{0, 0, 1000}, {0, 0, -1000}};
};

TEST_F(WaypointsTest, FromRestItReachesTopSpeedAfterTenSecondsAndStaysThere) {
  Waypoints& car = AddCar(kFar);
  // 594 frames are 9.9 s, which at 2 m/s2 gives about 19.8 m/s. The next 12 frames pass the ten
  // second mark, where the speed must stop at exactly 20.
  Step(594, kDt);
  EXPECT_LT(car.speed, 20.0f);
  EXPECT_GT(car.speed, 19.7f);
  Step(12, kDt);
  EXPECT_FLOAT_EQ(car.speed, 20.0f);
  // 100 m while speeding up plus 2 m at top speed make 102 m. The half metre of slack covers the
  // frame by frame summing.
  EXPECT_NEAR(car.GetTransform().Position().z, 0.5f * 2.0f * 10.0f * 10.0f + 20.0f * 0.1f, 0.5f);
  Step(60, kDt);
  EXPECT_FLOAT_EQ(car.speed, 20.0f);
}

TEST_F(WaypointsTest, BrakingFromTopSpeedStopsInAboutOneSecond) {
  Waypoints& car = AddCar(kFar);
  car.speed = 20.0f;
  car.hizEvet = true;
  float braking = 0.0f;
  float atTen = -1.0f;
  for (int i = 0; i < 200 && car.speed > 0.0f; ++i) {
    Step(1, kDt);
    // Only frames in which the car reports braking are counted, so a delay before the brakes come
    // on does not lengthen the measured time.
    if (car.hiz) {
      braking += kDt;
    }
    if (atTen < 0.0f && car.speed < 10.0f) {
      atTen = braking;
    }
  }
  EXPECT_EQ(car.speed, 0.0f);
  EXPECT_NEAR(atTen, 0.4f, 2.0f * kDt) << "25 m/s2 down to 10 m/s";
  EXPECT_NEAR(braking, 0.4f + 10.0f / 15.0f, 2.0f * kDt);
  float stoppedAt = car.GetTransform().Position().z;
  Step(30, kDt);
  EXPECT_EQ(car.GetTransform().Position().z, stoppedAt);
}

TEST_F(WaypointsTest, AWaypointInsideTheRadiusIsPassedInTheSameFrame) {
  struct Case {
    float away;
    int target;
  };
  // The radius is exclusive: at 2.9 m the target moves on to waypoint 1, at exactly 3.0 m it is
  // still waypoint 0.
  for (const Case& c : {Case{2.9f, 1}, Case{3.0f, 0}}) {
    SCOPED_TRACE(c.away);
    Waypoints& car = AddCar({{0, 0, c.away}, {10, 0, 0}});
    Step(1, kDt);
    EXPECT_EQ(car.current, c.target);
    // It already heads for the waypoint it targets.
    kx::Vec3 to = car.waypoints[static_cast<size_t>(c.target)]->GetTransform().Position();
    // Waypoint 1 lies at a right angle to the starting direction, so an angle below 90 shows that
    // the turn began in the same frame.
    EXPECT_LT(kx::Angle(car.GetTransform().Forward(), to), 90.0f);
    TestScene().Remove(car.Object());
    Step(1, kDt);
  }
}

TEST_F(WaypointsTest, ItLapsTheLoopAndTurnsTowardsEachWaypoint) {
  const std::vector<kx::Vec3> square = {{0, 0, 40}, {40, 0, 40}, {40, 0, 0}, {0, 0, 0}};
  Waypoints& car = AddCar(square);
  std::vector<int> order;
  for (int i = 0; i < 60 * 40; ++i) {
    Step(1, kDt);
    // A target is noted only when it changes, so the list holds the order of waypoints and not one
    // entry per frame.
    if (order.empty() || order.back() != car.current) {
      order.push_back(car.current);
    }
  }
  ASSERT_GE(order.size(), 6u);
  EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 6), (std::vector<int>{0, 1, 2, 3, 0, 1}));
  EXPECT_NEAR(car.GetTransform().Position().y, 0.0f, 1e-4f) << "the loop is level";
  EXPECT_NEAR(car.GetTransform().Up().y, 1.0f, 1e-4f) << "it turns about the vertical only";
}

TEST_F(WaypointsTest, ItYieldsToCarsAndPlayersInItsSensorButNotToSoldiers) {
  struct Case {
    const char* tag;
    bool yields;
  };
  const Case cases[] = {{"BotCar", true},   {"Oyuncu", true}, {"Player", true},
                        {"SucluCar", true}, {"Enemy", false}, {"botcar", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    Waypoints& car = AddCar(kFar);
    car.speed = 5.0f;
    // The block sits in the middle of the sensor. In five frames at about 5 m/s the car gains less
    // than half a metre, so the block stays inside.
    kx::SceneObject& block = AddBlock(c.tag, {0, 0, 5.0f});
    Step(5, kDt);
    EXPECT_EQ(car.hizEvet, c.yields);
    EXPECT_EQ(car.hiz, c.yields);
    EXPECT_EQ(car.speed < 5.0f, c.yields);
    // Leaving clears it; the car speeds up again.
    block.GetTransform().SetPosition({50, 0, 0});
    Step(5, kDt);
    EXPECT_FALSE(car.hizEvet);
    EXPECT_FALSE(car.hiz);
    TestScene().Remove(car.Object());
    TestScene().Remove(block);
    Step(1, kDt);
  }
}

TEST_F(WaypointsTest, ABrokenLoopIsReportedOnceAndTheCarStaysPut) {
  Waypoints& empty = AddCar({});
  Waypoints& gone = AddCar({{0, 0, 50}});
  gone.GetTransform().SetPosition({10, 0, 0});
  Step(1, kDt);
  EXPECT_TRUE(kx::Log::Contains("Waypoints: Car has no waypoints; it stays where it is."));
  TestScene().Remove(*gone.waypoints[0]);
  Step(10, kDt);
  EXPECT_TRUE(kx::Log::Contains("Waypoints: waypoint 0 of Car is missing; the car stops there."));
  // One error for each car: the ten frames after the removal must not repeat the message.
  EXPECT_EQ(kx::Log::Errors().size(), 2u);
  EXPECT_EQ(empty.GetTransform().Position(), kx::kVecZero);
  float z = gone.GetTransform().Position().z;
  Step(10, kDt);
  EXPECT_EQ(gone.GetTransform().Position().z, z);
}

}  // namespace
