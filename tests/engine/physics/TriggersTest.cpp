#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/physics/PhysicsTestScene.h"
#include "tests/support/TestEngine.h"

namespace kx {
namespace {

using test::AddBodyBox;
using test::AddBox;

// Writes every trigger event it gets as "<object>:<event> <other>".
class TriggerLog : public Component {
 public:
  explicit TriggerLog(std::vector<std::string>* out) : _out(out) {}
  void OnTriggerEnter(Collider& other) override { Write("enter", other); }
  void OnTriggerStay(Collider& other) override { Write("stay", other); }
  void OnTriggerExit(Collider& other) override { Write("exit", other); }

 private:
  void Write(const char* what, Collider& other) {
    _out->push_back(Object().Name() + ":" + what + " " + other.Object().Name());
  }
  std::vector<std::string>* _out;
};

class PhysicsTriggers : public test::EngineTest {
 protected:
  void SetUp() override {
    BoxCollider& zone = AddBox(TestScene(), {0, 0, 0}, Vec3(2), 0, "Zone");
    zone.SetTrigger(true);
    zone.Object().AddComponent<TriggerLog>(&log);
    TestScene().System<PhysicsWorld>().SetGravity(kVecZero);
  }
  // The scene's teardown sends exit events into the log, so it goes while the log lives.
  void TearDown() override { TestEngine().LoadSceneNow("Test"); }
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(log);
    return out;
  }
  void Steps(int n) { Step(n, 0.02f); }
  using Lines = std::vector<std::string>;
  std::vector<std::string> log;
};

TEST_F(PhysicsTriggers, BodyEntersStaysAndLeaves) {
  RigidBody& body = AddBodyBox(TestScene(), {5, 0, 0}, Vec3(0.5f));
  body.Object().SetName("Crate");
  body.Object().AddComponent<TriggerLog>(&log);
  Steps(2);
  EXPECT_EQ(Take(), Lines{});
  body.GetTransform().SetPosition({0.5f, 0, 0});
  Steps(1);
  EXPECT_EQ(Take(), (Lines{"Zone:enter Crate", "Crate:enter Zone"}));
  Steps(2);
  EXPECT_EQ(Take(), (Lines{"Zone:stay Crate", "Crate:stay Zone", "Zone:stay Crate", "Crate:stay Zone"}));
  body.GetTransform().SetPosition({5, 0, 0});
  Steps(1);
  EXPECT_EQ(Take(), (Lines{"Zone:exit Crate", "Crate:exit Zone"}));
  Steps(1);
  EXPECT_EQ(Take(), Lines{});
}

TEST_F(PhysicsTriggers, LeavingByDisableRemovalOrDeactivationSendsExit) {
  struct Case {
    const char* name;
    void (*leave)(Scene&, BoxCollider&);
    Lines expected;
  };
  // Removal takes effect at the end of the frame, after that frame's step.
  const Case cases[] = {
      {"disabled", [](Scene&, BoxCollider& c) { c.SetEnabled(false); }, {"Zone:exit disabled"}},
      {"deactivated", [](Scene&, BoxCollider& c) { c.Object().SetActive(false); }, {"Zone:exit deactivated"}},
      {"removed",
       [](Scene& s, BoxCollider& c) { s.Remove(c.Object()); },
       {"Zone:stay removed", "Zone:exit removed"}},
  };
  for (const Case& c : cases) {
    RigidBody& body = AddBodyBox(TestScene(), {0.5f, 0, 0}, Vec3(0.5f));
    body.Object().SetName(c.name);
    Ref<SceneObject> object(&body.Object());
    Steps(1);
    EXPECT_EQ(Take(), Lines{std::string("Zone:enter ") + c.name});
    c.leave(TestScene(), *body.Object().GetComponent<BoxCollider>());
    Steps(1);
    EXPECT_EQ(Take(), c.expected) << c.name;
    Steps(1);
    EXPECT_EQ(Take(), Lines{}) << c.name;
    if (object) {
      TestScene().Remove(*object);
      Steps(1);
    }
  }
}

TEST_F(PhysicsTriggers, ChildColliderReportsToItsBodyAndCapsulesFireTriggers) {
  SceneObject& car = TestScene().CreateObject("Car");
  car.GetTransform().SetPosition({6, 0, 0});
  car.AddComponent<RigidBody>();
  car.AddComponent<TriggerLog>(&log);
  SceneObject& bumper = TestScene().CreateObject("Bumper", &car.GetTransform());
  bumper.AddComponent<BoxCollider>().SetSize(Vec3(0.5f));
  SceneObject& walker = TestScene().CreateObject("Walker");
  walker.GetTransform().SetPosition({0, 0, 6});
  auto& capsule = walker.AddComponent<CharacterCapsule>();
  walker.AddComponent<TriggerLog>(&log);
  // A static box inside the zone is no trigger partner.
  AddBox(TestScene(), {0, 0.5f, 0}, Vec3(0.5f), 0, "Rock");
  Steps(1);
  EXPECT_EQ(Take(), Lines{});

  car.GetTransform().SetPosition({1, 0, 0});
  capsule.Move({0, 0, -5.5f});
  Steps(1);
  EXPECT_EQ(Take(), (Lines{"Zone:enter Bumper", "Car:enter Zone", "Zone:enter Walker", "Walker:enter Zone"}));
  capsule.SetDetectCollisions(false);
  Steps(1);
  EXPECT_EQ(Take(), (Lines{"Zone:stay Bumper", "Car:stay Zone", "Zone:exit Walker", "Walker:exit Zone"}));
}

TEST_F(PhysicsTriggers, ATriggerCarriedByABodyReportsStaticColliders) {
  SceneObject& door = TestScene().CreateObject("Door");
  door.GetTransform().SetPosition({10, 0, 0});
  door.AddComponent<RigidBody>().SetKinematic(true);
  door.AddComponent<TriggerLog>(&log);
  SceneObject& sensor = TestScene().CreateObject("Sensor", &door.GetTransform());
  auto& trigger = sensor.AddComponent<BoxCollider>();
  trigger.SetTrigger(true);
  sensor.AddComponent<TriggerLog>(&log);
  AddBox(TestScene(), {20, 0, 0}, Vec3(1), 0, "Post");
  Steps(1);
  EXPECT_EQ(Take(), Lines{});
  door.GetTransform().SetPosition({19.5f, 0, 0});
  Steps(1);
  EXPECT_EQ(Take(), (Lines{"Sensor:enter Post", "Door:enter Post"}));
}

}  // namespace
}  // namespace kx
