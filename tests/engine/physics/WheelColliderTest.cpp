#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/WheelCollider.h"
#include "tests/engine/physics/PhysicsTestScene.h"
#include "tests/support/TestEngine.h"

namespace kx {
namespace {

using test::AddBox;

class PhysicsWheels : public test::EngineTest {
 protected:
  void SetUp() override {
    AddBox(TestScene(), {0, -0.5f, 0}, {400, 1, 400}, 0, "Ground");
    SceneObject& car = TestScene().CreateObject("Car");
    car.GetTransform().SetPosition({0, 0.75f, 0});
    body = &car.AddComponent<RigidBody>();
    body->SetMass(1500.0f);
    auto& shell = car.AddComponent<BoxCollider>();
    shell.SetSize({1.8f, 0.6f, 4.0f});
    shell.SetCenter({0, 0.3f, 0});
    const Vec3 spots[] = {{-0.8f, 0, 1.3f}, {0.8f, 0, 1.3f}, {-0.8f, 0, -1.3f}, {0.8f, 0, -1.3f}};
    for (int i = 0; i < 4; ++i) {
      SceneObject& w = TestScene().CreateObject("Wheel", &car.GetTransform());
      w.GetTransform().SetLocalPosition(spots[i]);
      wheels[i] = &w.AddComponent<WheelCollider>();
    }
    Steps(100);  // settle on the springs
  }
  void Steps(int n) { Step(n, 0.02f); }
  void Drive(float motor, float steer, float brake) {
    for (int i = 0; i < 4; ++i) {
      wheels[i]->SetMotorTorque(i >= 2 ? motor : 0.0f);
      wheels[i]->SetSteerAngle(i < 2 ? steer : 0.0f);
      wheels[i]->SetBrakeTorque(brake);
    }
  }
  float ForwardSpeed() const { return glm::dot(body->Velocity(), body->GetTransform().Forward()); }

  RigidBody* body = nullptr;
  WheelCollider* wheels[4] = {};
};

TEST_F(PhysicsWheels, RestsOnItsSprings) {
  for (WheelCollider* w : wheels) {
    EXPECT_TRUE(w->IsGrounded());
    Vec3 p;
    Quat q;
    w->GetWorldPose(p, q);
    EXPECT_NEAR(p.y, w->Radius(), 0.02f);  // the visible wheel sits on the ground
  }
  // 1500 kg on four 35 kN/m springs: about 0.1 m of sag.
  float chassisY = body->GetTransform().Position().y;
  EXPECT_NEAR(chassisY, 0.35f + 0.3f - 1500.0f * 9.81f / 4.0f / 35000.0f, 0.03f);
  Steps(50);
  EXPECT_NEAR(body->GetTransform().Position().y, chassisY, 0.005f);
  EXPECT_NEAR(glm::length(body->GetTransform().Position() - Vec3(0, chassisY, 0)), 0.0f, 0.01f);
}

TEST_F(PhysicsWheels, AParkedCarFallsAsleepAndThrottleOrSteeringWakesIt) {
  // Asleep it costs nothing: its sub-steps would otherwise step the whole world.
  wheels[0]->ConfigureVehicleSubsteps(5.0f, 5, 1);
  Steps(200);
  ASSERT_TRUE(body->IsSleeping()) << "at rest on its springs";
  const Vec3 parked = body->GetTransform().Position();
  Steps(100);
  EXPECT_EQ(body->GetTransform().Position(), parked);
  Drive(500.0f, 0.0f, 0.0f);
  Steps(25);
  EXPECT_FALSE(body->IsSleeping());
  EXPECT_GT(ForwardSpeed(), 0.5f) << "throttle wakes it";
  Drive(0.0f, 0.0f, 30000.0f);
  Steps(300);
  ASSERT_TRUE(body->IsSleeping());
  Drive(0.0f, 20.0f, 30000.0f);
  Steps(1);
  EXPECT_FALSE(body->IsSleeping()) << "so does a turn of the wheel";
}

TEST_F(PhysicsWheels, RearTorqueAcceleratesSteeringTurnsAndBrakesStop) {
  Drive(500.0f, 0.0f, 0.0f);
  Steps(150);
  float speed = ForwardSpeed();
  // 2 x 500 N·m on 0.35 m wheels is about 1.9 m/s² on 1500 kg.
  EXPECT_GT(speed, 4.0f);
  EXPECT_LT(speed, 7.0f);
  EXPECT_NEAR(body->GetTransform().Position().x, 0.0f, 0.2f);
  EXPECT_GT(body->GetTransform().Position().z, 5.0f);
  EXPECT_NEAR(wheels[0]->Rpm(), speed / (2.0f * kPi * 0.35f) * 60.0f, 10.0f);

  Drive(300.0f, 25.0f, 0.0f);
  Steps(100);
  Vec3 forward = body->GetTransform().Forward();
  EXPECT_GT(forward.x, 0.3f) << "a positive steering angle turns right";
  Vec3 p;
  Quat q;
  wheels[0]->GetWorldPose(p, q);
  EXPECT_LT(glm::dot(q * kVecRight, body->GetTransform().Forward()), -0.3f);  // the axle turns with the wheel

  Drive(0.0f, 0.0f, 0.0f);
  Steps(50);
  float coasting = ForwardSpeed();
  EXPECT_GT(coasting, 2.0f);
  Drive(0.0f, 0.0f, 3000.0f);
  Steps(150);
  EXPECT_LT(std::abs(ForwardSpeed()), 0.2f);
  EXPECT_LT(std::abs(wheels[2]->Rpm()), 10.0f);
}

// Locked wheels stop the car no harder than the tyres hold: 1.6 × g at grip 1, less with
// less forward grip, on a box floor and on a height field alike.
TEST_F(PhysicsWheels, BrakingIsHeldToTheForwardGripOnEveryGround) {
  struct Case {
    const char* what;
    bool terrain;
    float forwardGrip;
    // Grip of the height field's painted layer under the wheels.
    float groundGrip = 1.0f;
  };
  const Case cases[] = {
      {"box, dry", false, 1.0f},
      {"height field, dry", true, 1.0f},
      {"box, snow", false, 0.3f},
      {"height field, snow", true, 0.3f},
      {"dry tyres on a height field painted with snow", true, 1.0f, 0.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneObject* terrain = nullptr;
    if (c.terrain) {
      // Just above the box floor, so the wheels stand on the field.
      auto data = std::make_shared<TerrainData>(TerrainData::Flat(129, 400.0f, 0.05f));
      data->layerGrip.x = c.groundGrip;
      terrain = &TestScene().CreateObject("Terrain");
      terrain->GetTransform().SetPosition({-200, 0, -200});
      terrain->AddComponent<TerrainCollider>().SetData(data);
    }
    // On the height field the car rides 5 cm higher than on the box floor below it.
    body->GetTransform().SetPosition({0, c.terrain ? 0.7f : 0.6f, 0});
    body->GetTransform().SetRotation(kQuatIdentity);
    body->SetVelocity(Vec3(0.0f));
    body->SetAngularVelocity(Vec3(0.0f));
    Drive(0.0f, 0.0f, 0.0f);
    for (WheelCollider* w : wheels) {
      w->SetForwardFriction(c.forwardGrip);
    }
    Steps(50);
    body->SetVelocity(body->GetTransform().Forward() * 10.0f);
    Steps(1);
    const float from = body->GetTransform().Position().z;
    const float speed = ForwardSpeed();
    Drive(0.0f, 0.0f, 30000.0f);
    Steps(400);
    EXPECT_LT(std::abs(ForwardSpeed()), 0.1f);
    const float stop = body->GetTransform().Position().z - from;
    const float hardest = 1.6f * c.forwardGrip * c.groundGrip * 9.81f;
    EXPECT_GT(stop, speed * speed / (2.0f * hardest * 1.1f)) << "no harder than the grip";
    EXPECT_LT(stop, speed * speed / (2.0f * hardest * 0.3f));
    if (terrain) {
      TestScene().Remove(*terrain);
    }
    Steps(1);
  }
}

// Less sideways grip lets the same steering carry the car wider.
TEST_F(PhysicsWheels, SidewaysGripHoldsTheCorner) {
  float turned[2] = {};
  const float grips[2] = {1.0f, 0.15f};
  for (int i = 0; i < 2; ++i) {
    body->GetTransform().SetPosition({0, 0.6f, 0});
    body->GetTransform().SetRotation(kQuatIdentity);
    body->SetAngularVelocity(Vec3(0.0f));
    for (WheelCollider* w : wheels) {
      w->SetSidewaysFriction(grips[i]);
    }
    Drive(0.0f, 0.0f, 0.0f);
    Steps(20);
    body->SetVelocity(body->GetTransform().Forward() * 12.0f);
    Drive(0.0f, 25.0f, 0.0f);
    Steps(50);
    turned[i] = glm::degrees(std::atan2(body->Velocity().x, body->Velocity().z));
  }
  EXPECT_GT(turned[0], 20.0f);
  EXPECT_LT(turned[1], turned[0] * 0.6f) << "the slippery car slides on";
}

}  // namespace
}  // namespace kx
