/*
 * Checks which objects receive trigger events, in what order, and when a body takes part in the
 * physics world at all. Components on the objects append text lines to one log owned by the
 * fixture. A test changes something, steps the scene and then takes the log, which also empties
 * it, so an expectation covers just the steps since the previous take. A derived fixture cuts one
 * layer off from the others to check bodies that can meet nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>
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
  // Keeps a plain pointer, so the vector must outlive the component, including any events sent
  // while its scene is torn down.
  explicit TriggerLog(std::vector<std::string>* out) : _out(out) {}
  void OnTriggerEnter(Collider& other) override { Write("enter", other); }
  void OnTriggerStay(Collider& other) override { Write("stay", other); }
  void OnTriggerExit(Collider& other) override { Write("exit", other); }

 private:
  void Write(const char* what, Collider& other) {
    // The first name is the object that holds this log and the second is the object of the other
    // collider. They can differ from the pair's own colliders when the log sits on a parent body.
    _out->push_back(Object().Name() + ":" + what + " " + other.Object().Name());
  }
  std::vector<std::string>* _out;
};

class PhysicsTriggers : public test::EngineTest {
 protected:
  void SetUp() override {
    // A 2 m cube around the origin, so it reaches from -1 to 1 on each axis.
    BoxCollider& zone = AddBox(TestScene(), {0, 0, 0}, Vec3(2), 0, "Zone");
    zone.SetTrigger(true);
    zone.Object().AddComponent<TriggerLog>(&log);
    // Without gravity a dynamic body stays where a test puts it, and only deliberate moves cause
    // events.
    TestScene().System<PhysicsWorld>().SetGravity(kVecZero);
  }
  // The scene's teardown sends exit events into the log, so it goes while the log lives.
  void TearDown() override { TestEngine().LoadSceneNow("Test"); }
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    // Swapping with an empty vector returns the lines and clears the log in one go.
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
  // The first step in contact sends enter alone. Stay begins with the following step, and the zone
  // is told before the crate.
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
    // Called between two steps, while the body is inside the zone and its enter has already been
    // taken.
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
    // Tells after the steps whether the object still exists; in the removal case it is already
    // gone.
    Ref<SceneObject> object(&body.Object());
    Steps(1);
    EXPECT_EQ(Take(), Lines{std::string("Zone:enter ") + c.name});
    c.leave(TestScene(), *body.Object().GetComponent<BoxCollider>());
    Steps(1);
    EXPECT_EQ(Take(), c.expected) << c.name;
    Steps(1);
    // Exit is sent once and not repeated on later steps.
    EXPECT_EQ(Take(), Lines{}) << c.name;
    if (object) {
      // Disabled and deactivated objects still exist, so they are removed here to leave the zone
      // empty for the next case.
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
  // The collider sits on a child while the body and the log are on the parent.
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

  // The bumper now spans x from 0.75 to 1.25 and so crosses the zone's face at 1.
  car.GetTransform().SetPosition({1, 0, 0});
  capsule.Move({0, 0, -5.5f});
  Steps(1);
  // The zone is given the collider that touched it, Bumper, while the other side of the event goes
  // to Car, the object with the body.
  EXPECT_EQ(Take(), (Lines{"Zone:enter Bumper", "Car:enter Zone", "Zone:enter Walker", "Walker:enter Zone"}));
  // The walker does not move; switching its detection off must end the contact and tell both
  // sides.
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
  // A static collider counts here because the trigger belongs to a body. Both the trigger's own
  // object and the object with the body are told.
  EXPECT_EQ(Take(), (Lines{"Sensor:enter Post", "Door:enter Post"}));
}

// Layer 29 collides with no layer while these run: a kinematic body on it meets nothing.
class PhysicsBodiesApart : public PhysicsTriggers {
 protected:
  static constexpr int kApart = 29;
  void SetUp() override {
    PhysicsTriggers::SetUp();
    SetApart(true);
  }
  void TearDown() override {
    // The scene goes first, so its rounds are gone before their layer collides again. The layer
    // matrix is set through static calls and is put back separately.
    PhysicsTriggers::TearDown();
    SetApart(false);
  }
  static void SetApart(bool apart) {
    // The loop includes layer 29 itself, so two rounds ignore each other too.
    for (int layer = 0; layer < 32; ++layer) {
      Physics::IgnoreLayerCollision(kApart, layer, apart);
    }
  }
  // Made as a round is: a kinematic body and a small trigger sphere.
  RigidBody& AddRound(const Vec3& at) {
    SceneObject& o = TestScene().CreateObject("Round");
    o.SetLayer(kApart);
    o.GetTransform().SetPosition(at);
    auto& body = o.AddComponent<RigidBody>();
    body.SetKinematic(true);
    auto& sphere = o.AddComponent<SphereCollider>();
    sphere.SetRadius(0.1f);
    sphere.SetTrigger(true);
    o.AddComponent<TriggerLog>(&log);
    return body;
  }
  // Looks for the body with a ray, a thin sphere cast and an overlap at its position, and expects
  // the three to agree. Triggers are included because the round's sphere is one. Hitting something
  // else first counts as not seeing the body.
  static bool CastsHit(const RigidBody& body, const Vec3& from) {
    const Vec3 to = body.GetTransform().Position() - from;
    RaycastHit hit;
    std::vector<Collider*> near;
    const bool ray = Physics::Raycast(from, to, hit, 10.0f, PhysicsLayers::kAll, QueryTriggers::Collide) &&
                     hit.rigidBody == &body;
    const bool sphere =
        Physics::SphereCast(from, 0.05f, to, hit, 10.0f, PhysicsLayers::kAll, QueryTriggers::Collide) &&
        hit.rigidBody == &body;
    Physics::OverlapSphere(body.GetTransform().Position(), 0.05f, near, PhysicsLayers::kAll,
                           QueryTriggers::Collide);
    const bool overlap = std::find(near.begin(), near.end(), body.GetComponent<Collider>()) != near.end();
    EXPECT_EQ(ray, sphere);
    EXPECT_EQ(ray, overlap);
    return ray;
  }
};

TEST_F(PhysicsBodiesApart, AreMovedBySteppingButSeenByNoTriggerAndNoCast) {
  SceneObject& wall = AddBox(TestScene(), {0, 0, 4}, {4, 4, 0.5f}, 0, "Wall").Object();
  wall.AddComponent<TriggerLog>(&log);
  RigidBody& round = AddRound({0, 0, -5});
  Steps(1);
  // Through the zone and the wall, one metre a step.
  for (int i = 1; i <= 12; ++i) {
    round.MovePosition({0, 0, -5.0f + static_cast<float>(i)});
    // MovePosition only takes effect in the next step: in the first pass the round is still at -5
    // here and at -4 after stepping.
    EXPECT_EQ(round.GetTransform().Position().z, -6.0f + static_cast<float>(i));
    Steps(1);
    EXPECT_EQ(round.GetTransform().Position().z, -5.0f + static_cast<float>(i));
  }
  // The one-metre moves stop at z = 0 inside the zone and at z = 4 inside the wall, so the empty
  // log does not come from jumping over them.
  EXPECT_EQ(Take(), Lines{});
  EXPECT_EQ(round.Position(), Vec3(0, 0, 7));
  // One metre in a 0.02 s step is 50 m/s. The next step has no move, and the velocity falls back
  // to zero.
  EXPECT_NEAR(round.Velocity().z, 50.0f, 1e-3f);
  Steps(1);
  EXPECT_EQ(round.Velocity(), kVecZero);
  round.GetTransform().SetPosition({0, 0, 4});
  EXPECT_FALSE(CastsHit(round, {0, 0, -2}));
  Steps(2);
  EXPECT_EQ(Take(), Lines{});
}

TEST_F(PhysicsBodiesApart, JoinTheWorldWhenTheirLayerKinematicFlagOrTheMatrixChanges) {
  // The round pokes out of the wall's face at z = 3.75, towards the casts from z = 2.
  AddBox(TestScene(), {0, 0, 4}, {4, 4, 0.5f}, 0, "Wall");
  RigidBody& round = AddRound({0, 0, 3.7f});
  struct Case {
    const char* name;
    // With back false the change brings the round into the world; with back true it undoes that.
    void (*change)(RigidBody&, bool back);
    // A dynamic body on the lonely layer is in the world, yet no trigger pair can form.
    Lines enter;
    Lines exit;
  };
  const Case cases[] = {
      {"layer",
       [](RigidBody& b, bool back) { b.Object().SetLayer(back ? kApart : 0); },
       {"Round:enter Wall"},
       {"Round:exit Wall"}},
      {"kinematic flag", [](RigidBody& b, bool back) { b.SetKinematic(back); }, {}, {}},
      {"layer matrix",
       [](RigidBody&, bool back) { Physics::IgnoreLayerCollision(kApart, 0, back); },
       {"Round:enter Wall"},
       {"Round:exit Wall"}},
  };
  for (const Case& c : cases) {
    Steps(1);
    EXPECT_EQ(Take(), Lines{}) << c.name;
    c.change(round, false);
    // Queried before any step, so the change must already show in casts.
    EXPECT_TRUE(CastsHit(round, {0, 0, 2})) << c.name;
    Steps(1);
    EXPECT_EQ(Take(), c.enter) << c.name;
    c.change(round, true);
    EXPECT_FALSE(CastsHit(round, {0, 0, 2})) << c.name;
    Steps(1);
    EXPECT_EQ(Take(), c.exit) << c.name;
    // Moved while outside, it comes back where it is now.
    round.MovePosition({0, 0, 3.65f});
    Steps(1);
    c.change(round, false);
    RaycastHit hit;
    ASSERT_TRUE(
        Physics::Raycast({0, 0, 2}, {0, 0, 1}, hit, 10.0f, PhysicsLayers::kAll, QueryTriggers::Collide))
        << c.name;
    EXPECT_NEAR(hit.point.z, 3.55f, 1e-3f) << c.name;
    // Undone without a step in between, so no contact may be logged; the next case starts by
    // expecting an empty log.
    c.change(round, true);
    round.GetTransform().SetPosition({0, 0, 3.7f});
  }
}

}  // namespace
}  // namespace kx
