/*
 * Steps a small scene through physics and frame time and checks what the mission props switch on,
 * off, freeze or move. The zone cases put a kinematic ball inside a trigger box at the origin and
 * run physics steps so that the entry is noticed. The timed cases count frames of 0.1 s and look
 * at the last frame before a deadline and at the deadline itself. The time scale is global, so the
 * fixture puts it back to 1 after each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "game/missions/Finish.h"
#include "game/missions/FinishMenu.h"
#include "game/missions/Followkamera.h"
#include "game/missions/Level1Hareke.h"
#include "game/missions/Level2Heli.h"
#include "game/missions/Rotate.h"
#include "game/vehicles/Waypoints.h"
#include "tests/support/TestEngine.h"

namespace {

// Ten of these frames make one second of game time at a time scale of 1.
constexpr float kDt = 0.1f;
const kx::Vec3 kFar{50.0f, 50.0f, 50.0f};

class MissionPropsTest : public kx::test::EngineTest {
 protected:
  MissionPropsTest() { TestScene().System<kx::PhysicsWorld>().SetGravity(kx::kVecZero); }
  ~MissionPropsTest() override { kx::Time::SetTimeScale(1.0f); }

  // A trigger box at the origin.
  kx::SceneObject& Zone(const char* name) {
    auto& o = TestScene().CreateObject(name);
    auto& box = o.AddComponent<kx::BoxCollider>();
    box.SetSize(kx::Vec3(4.0f));
    box.SetTrigger(true);
    return o;
  }
  // Something that moves: a small kinematic ball with a tag, away from the zone.
  kx::SceneObject& Mover(const char* tag) {
    auto& o = TestScene().CreateObject(tag);
    o.SetTag(tag);
    o.GetTransform().SetPosition(kFar);
    o.AddComponent<kx::SphereCollider>().SetRadius(0.3f);
    // Kinematic, so the ball goes where a test sets its transform and no force moves it.
    o.AddComponent<kx::RigidBody>().SetKinematic(true);
    return o;
  }
  kx::SceneObject& Hidden(const char* name) {
    auto& o = TestScene().CreateObject(name);
    o.SetActive(false);
    return o;
  }
  void Physics(int steps) { Step(steps, kx::Time::PhysicsStep()); }
};

TEST_F(MissionPropsTest, AFinishZoneOpensTheMenuForAnythingThatEnters) {
  kx::SceneObject& menu = Hidden("FinishMenu");
  Zone("FinishZone").AddComponent<Finish>().finishMenu = &menu;
  // The tag marks no special visitor, which shows that the zone reacts to whatever enters.
  kx::SceneObject& ball = Mover("Untagged");
  Physics(3);
  EXPECT_FALSE(menu.ActiveSelf());
  ball.GetTransform().SetPosition(kx::kVecZero);
  Physics(2);
  EXPECT_TRUE(menu.ActiveSelf());
}

TEST_F(MissionPropsTest, TheFinishMenuFreezesTheGameFourSecondsOfGameTimeAfterItShows) {
  for (bool pausedBetween : {false, true}) {
    SCOPED_TRACE(pausedBetween);
    kx::SceneObject& menu = Hidden("FinishMenu");
    menu.AddComponent<FinishMenu>();
    Step(5, kDt);
    menu.SetActive(true);
    Step(1, kDt);
    const double shownAt = kx::Time::GameTime();
    // These 20 frames and the 19 below make 3.9 s with the game still running; the 40th brings 4.0
    // s and the freeze.
    Step(20, kDt);
    if (pausedBetween) {
      kx::Time::SetTimeScale(0.0f);
      // At normal speed these 50 frames would be 5 s, longer than the whole wait, yet here they
      // add nothing to game time.
      Step(50, kDt);
      kx::Time::SetTimeScale(1.0f);
    }
    Step(19, kDt);
    EXPECT_EQ(kx::Time::TimeScale(), 1.0f);
    Step(1, kDt);
    EXPECT_EQ(kx::Time::TimeScale(), 0.0f);
    EXPECT_NEAR(kx::Time::GameTime() - shownAt, 4.0, 1e-4);
    // It stays frozen: the menu's controls are what leave.
    Step(30, kDt);
    EXPECT_EQ(kx::Time::TimeScale(), 0.0f);
    // The next round needs a running clock, or its 4 s would never pass.
    kx::Time::SetTimeScale(1.0f);
    TestScene().Remove(menu);
    Step(1, kDt);
  }
}

TEST_F(MissionPropsTest, TheTrafficPointSpeedsTheCarsUpOnceForTheFirstCarOnly) {
  kx::SceneObject& point = Zone("TrafficPoint");
  auto& hareke = point.AddComponent<Level1Hareke>();
  Waypoints* cars[3];
  kx::Ref<kx::SceneObject>* fields[3] = {&hareke.car1, &hareke.car2, &hareke.car3};
  for (int i = 0; i < 3; ++i) {
    auto& car = Hidden("TrafficCar");
    cars[i] = &car.AddComponent<Waypoints>();
    cars[i]->speed = 15.0f;
    *fields[i] = &car;
  }
  kx::SceneObject& player = Mover("Player");
  // The player's ball enters first and must change nothing, because it does not carry the car tag.
  player.GetTransform().SetPosition(kx::kVecZero);
  Physics(3);
  for (Waypoints* w : cars) {
    EXPECT_EQ(w->maxSpeed, 20.0f);
    EXPECT_EQ(w->speed, 15.0f);
  }
  // The reference turns false once the point is removed, where a plain pointer would dangle.
  const kx::Ref<kx::SceneObject> alive(&point);
  EXPECT_TRUE(alive);
  kx::SceneObject& car = Mover("Car");
  car.GetTransform().SetPosition(kx::Vec3(0.5f, 0.0f, 0.0f));
  Physics(3);
  for (Waypoints* w : cars) {
    // Both values are replaced: maxSpeed goes from 20 to 12 and speed from 15 to 6.
    EXPECT_EQ(w->maxSpeed, 12.0f);
    EXPECT_EQ(w->speed, 6.0f);
  }
  EXPECT_FALSE(alive) << "the point acts once";
}

TEST_F(MissionPropsTest, BoardingTheHelicopterShowsTheBlackScreenAtTenSecondsAndTheFinishAtFifteen) {
  kx::SceneObject& door = Zone("HeliDoor");
  auto& board = door.AddComponent<Level2Heli>();
  kx::SceneObject& prompt = Hidden("BoardPrompt");
  kx::SceneObject& black = Hidden("BlackScreen");
  kx::SceneObject& finish = Hidden("Finish");
  auto& heli = TestScene().CreateObject("Helicopter");
  TestScene().CreateObject("Body", &heli.GetTransform());
  // The clip is 20 s long, so the flight outlasts the 15 s wait for the finish.
  auto flight = std::make_shared<kx::AnimationClip>("Flight", 20.0f, false);
  flight->AddPositionKey("Body", 0.0f, kx::kVecZero);
  flight->AddPositionKey("Body", 20.0f, kx::Vec3(0.0f, 100.0f, 0.0f));
  auto& clips = heli.AddComponent<kx::ClipPlayer>();
  // Switched off so that playback can come only from heliAnimOynat.
  clips.SetPlayAutomatically(false);
  clips.AddClip(flight);
  board.bin = &prompt;
  board.heli = &clips;
  board.level2BlackScreen = &black;
  board.Finish = &finish;

  kx::SceneObject& player = Mover("Player");
  player.GetTransform().SetPosition(kx::kVecZero);
  Physics(3);
  EXPECT_TRUE(prompt.ActiveSelf());
  player.GetTransform().SetPosition(kFar);
  Physics(2);
  EXPECT_FALSE(prompt.ActiveSelf()) << "leaving hides the prompt";

  Step(1, kDt);
  board.heliAnimOynat();
  EXPECT_TRUE(clips.IsPlaying());
  // Both delays count from the boarding call: 99 frames are 9.9 s, the 100th shows the black
  // screen, and 50 more bring the finish at 15 s.
  Step(99, kDt);
  EXPECT_FALSE(black.ActiveSelf());
  Step(1, kDt);
  EXPECT_TRUE(black.ActiveSelf());
  EXPECT_FALSE(finish.ActiveSelf());
  Step(49, kDt);
  EXPECT_FALSE(finish.ActiveSelf());
  Step(1, kDt);
  EXPECT_TRUE(finish.ActiveSelf());
}

TEST_F(MissionPropsTest, ASpinningPropTurnsWithGameTime) {
  auto& prop = TestScene().CreateObject("Fan");
  prop.AddComponent<Rotate>().speed = 45.0f;
  Step(10, kDt);
  // 45 degrees a second over 10 frames of 0.1 s is 45 degrees about y.
  EXPECT_NEAR(prop.GetTransform().EulerAngles().y, 45.0f, 1e-3f);
  kx::Time::SetTimeScale(0.0f);
  Step(10, kDt);
  EXPECT_NEAR(prop.GetTransform().EulerAngles().y, 45.0f, 1e-3f);
}

TEST_F(MissionPropsTest, TheFollowCameraSettlesBehindAndAboveItsTargetAndWithoutOneStaysPut) {
  auto& cam = TestScene().CreateObject("FollowCamera");
  cam.GetTransform().SetPosition(kx::Vec3(3.0f, 1.0f, 2.0f));
  auto& follow = cam.AddComponent<Followkamera>();
  Step(30, kDt);
  EXPECT_EQ(cam.GetTransform().Position(), kx::Vec3(3.0f, 1.0f, 2.0f));

  auto& target = TestScene().CreateObject("Target");
  // A yaw of 90 faces +x, so 10 behind x = 10 is x = 0, and 5 above y = 2 is y = 7.
  target.GetTransform().SetPositionAndRotation(kx::Vec3(10.0f, 2.0f, 0.0f), kx::Euler(0.0f, 90.0f, 0.0f));
  follow.target = &target.GetTransform();
  Step(1, kDt);
  EXPECT_LT(cam.GetTransform().Position().y, 7.0f) << "the height eases in";
  Step(100, kDt);
  const kx::Vec3 p = cam.GetTransform().Position();
  EXPECT_NEAR(p.x, 0.0f, 1e-2f) << "10 behind a target facing +x";
  EXPECT_NEAR(p.y, 7.0f, 1e-2f);
  EXPECT_NEAR(p.z, 0.0f, 1e-2f);
  // The dot product of two unit vectors is 1 when the camera looks straight at the target.
  const kx::Vec3 toTarget = glm::normalize(target.GetTransform().Position() - p);
  EXPECT_NEAR(glm::dot(cam.GetTransform().Forward(), toTarget), 1.0f, 1e-4f);
}

}  // namespace
