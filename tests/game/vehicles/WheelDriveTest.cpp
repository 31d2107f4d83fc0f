/*
 * Drives a test car through the real frame loop and checks first the values written to its wheel
 * colliders, then the motion that follows from them. The tests share one pattern: lay the ground,
 * build the car, step frames so it settles, script the input, step again, then read the wheels or
 * the body. Input set through the fixture takes effect only in the next stepped frame. Wheels 0
 * and 1 are the front pair, 2 and 3 the rear, and the car starts out facing +z.
 */
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/TerrainData.h"
#include "engine/physics/TerrainCollider.h"
#include "game/vehicles/TekerDonuyor.h"
#include "tests/game/vehicles/TestCar.h"
#include "tests/support/TestEngine.h"

namespace Korvex::test {
namespace {

// A flat box floor (or a height field), the scripted input model and one test car.
class WheelDriveTest : public kx::test::EngineTest {
 protected:
  WheelDriveTest() {
    Layers::Register();
    auto& i = TestScene().CreateObject("InputController");
    i.SetTag(Tags::InputController);
    input = &i.AddComponent<ScriptedInput>();
  }

  void Floor() {
    auto& ground = TestScene().CreateObject("Ground");
    ground.SetTag(Tags::Ground);
    // Half the box height below zero, which puts the top face of the floor at y = 0, level with
    // the height field.
    ground.GetTransform().SetPosition(kx::Vec3(0.0f, -0.5f, 0.0f));
    ground.AddComponent<kx::BoxCollider>().SetSize(kx::Vec3(400.0f, 1.0f, 400.0f));
  }

  void HeightField() {
    auto& o = TestScene().CreateObject("Terrain");
    o.SetTag(Tags::Ground);
    // Moved back by half of the 400 m width so that the car, which starts near the origin, stands
    // in the middle and not on a corner.
    o.GetTransform().SetPosition(kx::Vec3(-200.0f, 0.0f, -200.0f));
    o.AddComponent<kx::TerrainCollider>().SetData(
        std::make_shared<kx::TerrainData>(kx::TerrainData::Flat(129, 400.0f, 0.0f)));
  }

  // Overwrites the `car` member and does not remove an earlier car from the scene, so a test that
  // needs two cars at once builds the second through TestCar::Build.
  TestCar& Car(const kx::Vec3& at = kx::Vec3(0.0f, 0.75f, 0.0f)) {
    car = TestCar::Build(TestScene(), at);
    return car;
  }

  // Settles the car on its springs with the player in it (brakes released).
  void SettleDriven() {
    // Frames run before the player gets in, and the 60 after it give the springs one second to
    // come to rest. Heights and positions read later are measured from that settled state.
    Step(2);
    car.vehicle->SetCanBeDriven(true);
    car.vehicle->PlayerGetIn();
    Step(60);
  }

  // Not owned: it points at the component on the scene's InputController object.
  ScriptedInput* input = nullptr;
  TestCar car;
};

TEST_F(WheelDriveTest, InputBecomesSteeringTorqueAndRearBrakePerDriveType) {
  struct Case {
    const char* what;
    DriveType type;
    float throttle, steering;
    bool brake;
    // Expected results at full scale: steering 1 gives 30°, so -0.5 gives -15°; throttle 1 gives
    // 500 on each driven wheel and -1 gives -500; a held brake gives 30000 on the rear wheels
    // only.
    float frontSteer, frontMotor, rearMotor, rearBrake;
  };
  const Case cases[] = {
      {"full right", DriveType::RearWheelDrive, 0.0f, 1.0f, false, 30.0f, 0.0f, 0.0f, 0.0f},
      {"half left", DriveType::RearWheelDrive, 0.0f, -0.5f, false, -15.0f, 0.0f, 0.0f, 0.0f},
      {"rear drive", DriveType::RearWheelDrive, 1.0f, 0.0f, false, 0.0f, 0.0f, 500.0f, 0.0f},
      {"front drive", DriveType::FrontWheelDrive, 1.0f, 0.0f, false, 0.0f, 500.0f, 0.0f, 0.0f},
      {"all wheels", DriveType::AllWheelDrive, 1.0f, 0.0f, false, 0.0f, 500.0f, 500.0f, 0.0f},
      {"reverse", DriveType::RearWheelDrive, -1.0f, 0.0f, false, 0.0f, 0.0f, -500.0f, 0.0f},
      {"brake held", DriveType::RearWheelDrive, 0.0f, 0.0f, true, 0.0f, 0.0f, 0.0f, 30000.0f},
  };
  Floor();
  Car();
  Step(1);
  car.vehicle->SetCanBeDriven(true);
  car.vehicle->PlayerGetIn();
  // One car runs through all the cases in turn, so whatever a case leaves on a wheel is still
  // there when the next begins.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    car.drive->driveType = c.type;
    input->SetDriving(c.throttle, c.steering, c.brake);
    Step(1);
    for (int i = 0; i < 2; ++i) {
      EXPECT_FLOAT_EQ(car.wheels[i]->SteerAngle(), c.frontSteer);
      EXPECT_FLOAT_EQ(car.wheels[i]->MotorTorque(), c.frontMotor);
      EXPECT_FLOAT_EQ(car.wheels[i]->BrakeTorque(), 0.0f) << "the frame never brakes the front";
      EXPECT_FLOAT_EQ(car.wheels[i + 2]->SteerAngle(), 0.0f);
      EXPECT_FLOAT_EQ(car.wheels[i + 2]->MotorTorque(), c.rearMotor);
      EXPECT_FLOAT_EQ(car.wheels[i + 2]->BrakeTorque(), c.rearBrake);
    }
    // Back to rest on every wheel: rear drive never touches the front motors.
    input->SetDriving(0.0f, 0.0f, false);
    // With all wheels driven, zero throttle writes 0 to all four motors. Without this the 500 that
    // "all wheels" puts on the front would still be there in "reverse", which expects 0.
    car.drive->driveType = DriveType::AllWheelDrive;
    Step(1);
  }
}

TEST_F(WheelDriveTest, AWheelAtZeroIsNeitherSteeredNorBrakedButDrivenAsFront) {
  Floor();
  Car();
  // A local z of 0 is the boundary between front and rear. Steering expects a wheel ahead of it
  // and braking one behind it, while the motor counts zero as front.
  car.wheels[0]->GetTransform().SetLocalPosition(kx::Vec3(-0.8f, 0.0f, 0.0f));
  // A marker that is neither 0 nor 30000, so finding it again proves that the frame wrote no brake
  // torque to this wheel.
  car.wheels[0]->SetBrakeTorque(7.0f);
  Step(1);
  car.vehicle->SetCanBeDriven(true);
  car.drive->driveType = DriveType::FrontWheelDrive;
  input->SetDriving(1.0f, 1.0f, true);
  Step(1);
  EXPECT_FLOAT_EQ(car.wheels[0]->SteerAngle(), 0.0f);
  EXPECT_FLOAT_EQ(car.wheels[0]->BrakeTorque(), 7.0f);
  EXPECT_FLOAT_EQ(car.wheels[0]->MotorTorque(), 500.0f);
  EXPECT_FLOAT_EQ(car.wheels[1]->SteerAngle(), 30.0f);
}

TEST_F(WheelDriveTest, LeftCarKeepsOnlyItsFrontBrakesAndIgnoresInput) {
  Floor();
  Car();
  SettleDriven();
  input->SetDriving(1.0f, 1.0f, false);
  Step(1);
  car.vehicle->SetCanBeDriven(false);
  car.vehicle->PlayerGetOut();
  // Read with no frame in between: getting out brakes all four wheels at once.
  for (auto* w : car.wheels) {
    EXPECT_FLOAT_EQ(w->BrakeTorque(), 30000.0f);
  }
  // The next frame writes the rear brakes again from the released brake input and so clears them,
  // but leaves the front ones at 30000. Throttle and steering are still scripted at 1, so the
  // zeros below show that input is ignored.
  Step(1);
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(car.wheels[i]->BrakeTorque(), i < 2 ? 30000.0f : 0.0f);
    EXPECT_FLOAT_EQ(car.wheels[i]->MotorTorque(), 0.0f);
    EXPECT_FLOAT_EQ(car.wheels[i]->SteerAngle(), 0.0f);
  }
}

TEST_F(WheelDriveTest, GameFinishedFreezesTheLastTorque) {
  Floor();
  Car();
  SettleDriven();
  input->SetDriving(1.0f, -1.0f, false);
  Step(1);
  car.drive->SetIsGameFinished(true);
  // The opposite of the input before the finish. Had any of the five frames still read it, the
  // motor would drop to 0 and the rear brake rise to 30000.
  input->SetDriving(0.0f, 0.0f, true);
  Step(5);
  EXPECT_FLOAT_EQ(car.wheels[2]->MotorTorque(), 500.0f);
  EXPECT_FLOAT_EQ(car.wheels[0]->SteerAngle(), -30.0f);
  EXPECT_FLOAT_EQ(car.wheels[2]->BrakeTorque(), 0.0f);
}

TEST_F(WheelDriveTest, WheelModelsFollowTheSimulatedWheelsOnlyWhenGiven) {
  Floor();
  kx::ObjectTemplate tyre{"Tyre", [](kx::SceneObject&) {}};
  Car();
  // Assigned before the first frame runs, so the shape is already there when the car starts up.
  car.drive->wheelShape = &tyre;
  SettleDriven();
  input->SetDriving(0.5f, 1.0f, false);
  Step(30);
  for (auto* w : car.wheels) {
    ASSERT_EQ(w->GetTransform().Children().size(), 1u);
    kx::Vec3 p;
    kx::Quat q;
    w->GetWorldPose(p, q);
    const kx::Transform& model = *w->GetTransform().Children().front();
    EXPECT_NEAR(glm::distance(model.Position(), p), 0.0f, 1e-4f);
    // A quaternion and its negative describe the same rotation, so the sign of the dot product is
    // dropped.
    EXPECT_NEAR(std::abs(glm::dot(model.Rotation(), q)), 1.0f, 1e-4f);
  }

  // Stands 10 m to the side, clear of the first car, and has no wheel shape.
  TestCar bare = TestCar::Build(TestScene(), kx::Vec3(10.0f, 0.75f, 0.0f));
  Step(2);
  for (auto* w : bare.wheels) {
    EXPECT_TRUE(w->GetTransform().Children().empty());
  }
}

TEST_F(WheelDriveTest, ACarWithoutWheelsIsReportedAndLeftAlone) {
  Floor();
  auto& o = TestScene().CreateObject("Wreck");
  o.AddComponent<kx::RigidBody>().SetMass(100.0f);
  auto& drive = o.AddComponent<WheelDrive>();
  Step(2);
  EXPECT_TRUE(kx::Log::Contains("WheelDrive: Wreck has no wheel colliders."));
  // Both calls must cope with an empty wheel list.
  drive.Brake();
  drive.DeactivateBrake();
  Step(2);
  EXPECT_TRUE(drive.m_Wheels.empty());
}

// Driving on each kind of ground: 3 s at full throttle, then the brake held to a stop.
TEST_F(WheelDriveTest, DrivesAMeasuredDistanceAndBrakesToAStopOnBoxAndHeightField) {
  // Both grounds are tried in the same scene, so each round has to clear away its car and ground
  // before the next.
  for (bool terrain : {false, true}) {
    SCOPED_TRACE(terrain ? "height field" : "box floor");
    if (terrain) {
      HeightField();
    } else {
      Floor();
    }
    Car();
    SettleDriven();
    const kx::Vec3 start = car.Position();
    input->SetDriving(1.0f, 0.0f, false);
    Step(180);
    const float driven = car.Position().z - start.z;
    const float speed = car.ForwardSpeed();
    // 2 × 500 N·m on 0.35 m wheels pull 1500 kg at about 1.9 m/s²: 8.6 m in 3 s.
    EXPECT_GT(driven, 6.0f);
    EXPECT_LT(driven, 10.0f);
    EXPECT_NEAR(car.Position().x, start.x, 0.2f) << "straight on";
    EXPECT_NEAR(car.Position().y, start.y, 0.05f) << "neither sinks nor bounces";

    input->SetDriving(0.0f, 0.0f, true);
    const float braking = car.Position().z;
    Step(180);
    EXPECT_LT(std::abs(car.ForwardSpeed()), 0.1f);
    const float stopping = car.Position().z - braking;
    // Both limits come from v² / 2a. At 5.7 m/s, a grip of 1.6 with a 10 % margin allows about
    // 17.3 m/s² and so at least 0.94 m, while 3 m/s² allows at most 5.4 m.
    EXPECT_GT(stopping, speed * speed / (2.0f * 1.6f * 9.81f * 1.1f)) << "no harder than the tyres hold";
    EXPECT_LT(stopping, speed * speed / (2.0f * 3.0f)) << "stops harder than 3 m/s²";
    RecordProperty(terrain ? "terrainDistance" : "floorDistance", std::to_string(driven));
    RecordProperty(terrain ? "terrainStopping" : "floorStopping", std::to_string(stopping));
    std::printf("%s: driven %.2f m in 3 s (%.2f m/s), stopped in %.2f m\n", terrain ? "terrain" : "floor",
                driven, speed, stopping);

    // The car goes first, and a frame runs before its ground is taken away. Until the next Car()
    // call the fixture's `car` still refers to the removed object, so don't read it in between.
    TestScene().Remove(*car.object);
    Step(1);
    for (auto* o : {TestScene().Find("Ground"), TestScene().Find("Terrain")}) {
      // Only one of the two grounds exists in each round, so the other lookup yields null.
      if (o) {
        TestScene().Remove(*o);
      }
    }
    Step(1);
  }
}

TEST_F(WheelDriveTest, SteeringRightTurnsTheCarRight) {
  Floor();
  Car();
  SettleDriven();
  input->SetDriving(0.6f, 1.0f, false);
  Step(240);
  const kx::Vec3 forward = car.object->GetTransform().Forward();
  // The sine of the heading: more than 30° to the right of the start, but less than 150°, so a car
  // that turns too far around fails as well.
  EXPECT_GT(forward.x, 0.5f);
  EXPECT_GT(car.Position().x, 2.0f);
}

TEST_F(WheelDriveTest, ClimbsAGentleRampUnderItsOwnPower) {
  Floor();
  // 15°, 10 m long, rising from z = 7 to a platform 2.6 m up.
  auto& ramp = TestScene().CreateObject("Ramp");
  // The slope rises 10 × sin 15° = 2.59 m, and its far end lies at 12 + 5 × cos 15° = 16.83. The
  // platform starts at 46.83 - 30 = 16.83 with its top at 2.59, so the two meet without a step.
  // Change one and the other must follow.
  ramp.GetTransform().SetPosition(kx::Vec3(0.0f, 1.2f, 12.0f));
  ramp.GetTransform().SetEulerAngles(kx::Vec3(-15.0f, 0.0f, 0.0f));
  ramp.AddComponent<kx::BoxCollider>().SetSize(kx::Vec3(4.0f, 0.2f, 10.0f));
  auto& platform = TestScene().CreateObject("Platform");
  platform.GetTransform().SetPosition(kx::Vec3(0.0f, 1.295f, 46.83f));
  platform.AddComponent<kx::BoxCollider>().SetSize(kx::Vec3(6.0f, 2.59f, 60.0f));
  Car();
  SettleDriven();
  input->SetDriving(1.0f, 0.0f, false);
  const float rest = car.Position().y;
  Step(480);
  EXPECT_GT(car.Position().z, 18.0f) << "over the top";
  EXPECT_NEAR(car.Position().y, rest + 2.59f, 0.1f) << "riding on the platform";
  EXPECT_GT(car.object->GetTransform().Up().y, 0.95f) << "on its wheels";
}

TEST_F(WheelDriveTest, ASteepRampRollsTheCarOver) {
  Floor();
  // A ramp under the right wheels only, at 35°.
  auto& ramp = TestScene().CreateObject("Ramp");
  // The box covers x from 0.8 to 2.4, so it lifts only the right side of a car centred on x = 0.
  ramp.GetTransform().SetPosition(kx::Vec3(1.6f, 0.4f, 12.0f));
  ramp.GetTransform().SetEulerAngles(kx::Vec3(-35.0f, 0.0f, 0.0f));
  ramp.AddComponent<kx::BoxCollider>().SetSize(kx::Vec3(1.6f, 0.2f, 6.0f));
  Car();
  SettleDriven();
  input->SetDriving(1.0f, 0.0f, false);
  Step(240);
  // Four seconds without throttle let the car finish its roll before its attitude is read.
  input->SetDriving(0.0f, 0.0f, false);
  Step(240);
  const kx::Vec3 up = car.object->GetTransform().Up();
  EXPECT_LT(up.y, 0.3f) << "on its side or roof";
}

TEST_F(WheelDriveTest, OnlyACarSetsTheSpinningPropsGoing) {
  Floor();
  // The flag is static, so it is shared by all props and outlives the scene. It is cleared here
  // and again at the end to keep tests independent of their order.
  TekerDonuyor::tekerok = false;
  auto& prop = TestScene().CreateObject("Wheel prop");
  prop.GetTransform().SetPosition(kx::Vec3(0.0f, 1.0f, 8.0f));
  auto& zone = prop.AddComponent<kx::BoxCollider>();
  zone.SetSize(kx::Vec3(4.0f, 2.0f, 1.0f));
  zone.SetTrigger(true);
  prop.AddComponent<TekerDonuyor>();
  auto& other = TestScene().CreateObject("Other prop");
  // Has no trigger zone of its own, so it can turn only through the shared flag.
  auto& still = other.AddComponent<TekerDonuyor>();

  auto& bot = TestScene().CreateObject("Traffic");
  // Sits inside the zone with a tag other than the player car's and must not set the flag.
  bot.SetTag("BotCar");
  bot.GetTransform().SetPosition(kx::Vec3(0.0f, 1.0f, 8.0f));
  bot.AddComponent<kx::BoxCollider>().SetSize(kx::Vec3(1.0f, 1.0f, 1.0f));
  bot.AddComponent<kx::RigidBody>().SetKinematic(true);
  Step(10);
  EXPECT_FALSE(TekerDonuyor::tekerok);

  Car(kx::Vec3(0.0f, 0.75f, 3.0f));
  SettleDriven();
  input->SetDriving(1.0f, 0.0f, false);
  // Stops at the first frame that sets the flag, or gives up after four seconds.
  for (int i = 0; i < 240 && !TekerDonuyor::tekerok; ++i) {
    Step(1);
  }
  ASSERT_TRUE(TekerDonuyor::tekerok);
  const float before = kx::ToEuler(still.GetTransform().Rotation()).y;
  Step(6);  // 0.1 s: 25° towards negative angles
  // The added turns keep fmod's argument positive, since it would keep a negative sign: -25 + 720
  // = 695, which leaves 335.
  const float turned = std::fmod(kx::ToEuler(still.GetTransform().Rotation()).y - before + 720.0f, 360.0f);
  EXPECT_NEAR(turned, 335.0f, 0.5f);
  TekerDonuyor::tekerok = false;
}

}  // namespace
}  // namespace Korvex::test
