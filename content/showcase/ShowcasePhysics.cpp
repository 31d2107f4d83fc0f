/*
 * Builds three moving physics scenes: a capsule walking over a ramp and stairs, a crate shoved
 * through a trigger zone, and a car driving in a circle. The builders put the colliders and bodies
 * in place, and small components then steer them, the walker in the frame update and the crate and
 * car in the physics step. Each component fetches its target at start and keeps its own direction
 * or counters. The pieces stand at fixed heights and share no state.
 */
#include "content/showcase/Showcase.h"

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TraceWriter.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Terrain.h"

namespace content {

namespace {

using kx::Vec3;
using kx::Vec4;

const Vec3 kStairsAt{-12.0f, 0.0f, -14.0f};
const Vec3 kCrateAt{-4.0f, 0.0f, -12.0f};
const Vec3 kZoneAt{2.0f, 0.0f, -12.0f};
const Vec3 kCarCircle{12.0f, 0.0f, -6.0f};

std::shared_ptr<const kx::Mesh> BoxMesh(const Vec3& size, const Vec4& color) {
  return std::make_shared<const kx::Mesh>(kx::MeshBuilder::Box(size, color));
}

// Collider and mesh get the same size, so what is seen is what is hit. Without a RigidBody the box
// is fixed; BuildCrateAndZone adds one to make its crate movable.
kx::SceneObject& SolidBox(kx::Scene& scene, const char* name, const Vec3& center, const Vec3& size,
                          const Vec4& color, kx::Transform* parent = nullptr) {
  kx::SceneObject& o = scene.CreateObject(name, parent);
  o.GetTransform().SetPosition(center);
  o.AddComponent<kx::BoxCollider>().SetSize(size);
  o.AddComponent<kx::MeshRenderer>(BoxMesh(size, color), kx::Material{});
  return o;
}

// Walks its capsule up the ramp, across the landing and down the stairs, then back.
class StairWalker : public kx::Component {
 public:
  void OnStart() override { _capsule = GetComponent<kx::CharacterCapsule>(); }
  void OnUpdate() override {
    kx::CharacterCapsule* c = _capsule.Get();
    if (!c) {
      return;
    }
    // Measured from the foot of the ramp. Ramp, landing and steps end near 5.7 m, so turning at 9
    // and -1 leaves level ground at both ends. Between those limits the direction is kept.
    float x = GetTransform().Position().x - kStairsAt.x;
    if (x > 9.0f) {
      _direction = -1.0f;
    } else if (x < -1.0f) {
      _direction = 1.0f;
    }
    // Downward speed in m/s. On the ground it stays at 1 rather than 0 to press the capsule down:
    // descending the 25 degree ramp at 2 m/s needs about 0.93 m/s. In the air it grows by gravity
    // each frame.
    _fall = c->IsGrounded() ? 1.0f : _fall + 9.81f * kx::Time::DeltaTime();
    // Move is given a distance, so the speeds are multiplied by the frame time.
    c->Move(Vec3(_direction * 2.0f, -_fall, 0.0f) * kx::Time::DeltaTime());
  }
  void OnTrace(kx::TraceWriter& trace) const override {
    trace.Field("position", GetTransform().Position());
    trace.Field("grounded", _capsule && _capsule->IsGrounded());
  }

 private:
  kx::Ref<kx::CharacterCapsule> _capsule;
  float _direction = 1.0f;
  float _fall = 0.0f;
};

// Shoves its crate back and forth through the trigger zone.
class CratePusher : public kx::Component {
 public:
  void OnStart() override { _body = GetComponent<kx::RigidBody>(); }
  void OnPhysicsStep() override {
    kx::RigidBody* body = _body.Get();
    if (!body) {
      return;
    }
    float x = GetTransform().Position().x;
    // The crate turns beyond x = 5 and below x = -4. The zone spans 1 to 3, so the 1 m crate
    // leaves it completely on both sides.
    if (x > kZoneAt.x + 3.0f) {
      _direction = -1.0f;
    } else if (x < kCrateAt.x) {
      _direction = 1.0f;
    }
    // The push stops at 2.5 m/s in either direction. Below that, 400 N on the 40 kg crate gives up
    // to 10 m/s² before friction.
    if (std::abs(body->Velocity().x) < 2.5f) {
      body->AddForce(Vec3(_direction * 400.0f, 0.0f, 0.0f));
    }
  }
  void OnTrace(kx::TraceWriter& trace) const override { trace.Field("position", GetTransform().Position()); }

 private:
  kx::Ref<kx::RigidBody> _body;
  float _direction = 1.0f;
};

// Lights up while anything is inside its trigger.
class TriggerLamp : public kx::Component {
 public:
  void OnStart() override { _lamp = GetComponent<kx::MeshRenderer>(); }
  void OnTriggerEnter(kx::Collider&) override {
    // A count rather than a flag: with two colliders inside, the lamp stays lit when one leaves.
    // It relies on each enter being matched by an exit.
    ++_inside;
    ++_entries;
    Show();
  }
  void OnTriggerExit(kx::Collider&) override {
    --_inside;
    Show();
  }
  void OnTrace(kx::TraceWriter& trace) const override {
    trace.Field("occupied", _inside > 0);
    trace.Field("entries", _entries);
  }

 private:
  void Show() {
    if (kx::MeshRenderer* lamp = _lamp.Get()) {
      // Replaces the whole material, not just its colour. The unlit colour equals the one
      // BuildCrateAndZone starts with, so the lamp looks the same before the first entry and after
      // the last exit.
      lamp->SetMaterial(
          kx::Material{_inside > 0 ? Vec4(1.0f, 0.85f, 0.2f, 1.0f) : Vec4(0.3f, 0.3f, 0.35f, 1.0f)});
    }
  }
  kx::Ref<kx::MeshRenderer> _lamp;
  int _inside = 0;
  int _entries = 0;
};

// Holds a steady speed with the rear wheels and a fixed steering angle: a circle.
class CircleDriver : public kx::Component {
 public:
  void OnStart() override {
    _body = GetComponent<kx::RigidBody>();
    std::vector<kx::WheelCollider*> wheels;
    Object().GetComponentsInChildren<kx::WheelCollider>(wheels);
    for (kx::WheelCollider* w : wheels) {
      _wheels.emplace_back(w);
    }
  }
  void OnPhysicsStep() override {
    kx::RigidBody* body = _body.Get();
    // The driver works with exactly four wheels; with any other number it does nothing.
    if (!body || _wheels.size() != 4) {
      return;
    }
    // Speed along the car's nose, negative when rolling backwards, so a car pushed back still gets
    // motor torque.
    float speed = glm::dot(body->Velocity(), GetTransform().Forward());
    for (size_t i = 0; i < _wheels.size(); ++i) {
      kx::WheelCollider& w = *_wheels[i];
      // Relies on the wheels being listed in the order BuildCar creates them, front pair first.
      bool front = i < 2;
      w.SetSteerAngle(front ? 18.0f : 0.0f);
      // Between 5 and 6 m/s the car coasts, which keeps motor and brake from alternating around
      // one value. At 4.8 m/s each rear wheel gets 500, at 5.5 nothing acts, and at 6.2 all four
      // wheels brake with 400.
      w.SetMotorTorque(!front && speed < 5.0f ? 500.0f : 0.0f);
      w.SetBrakeTorque(speed > 6.0f ? 400.0f : 0.0f);
    }
  }
  void OnTrace(kx::TraceWriter& trace) const override {
    trace.Field("position", GetTransform().Position());
    trace.Field("speed", _body ? glm::length(_body->Velocity()) : 0.0f);
  }

 private:
  kx::Ref<kx::RigidBody> _body;
  std::vector<kx::Ref<kx::WheelCollider>> _wheels;
};

// Puts a visible wheel where its wheel collider says.
class WheelModel : public kx::Component {
 public:
  explicit WheelModel(kx::WheelCollider& wheel) : _wheel(&wheel) {}
  // The pose is in world space and the model has no parent, so it can be applied directly. If the
  // wheel is gone, the model stays where it was.
  void OnLateUpdate() override {
    if (kx::WheelCollider* w = _wheel.Get()) {
      Vec3 p;
      kx::Quat q;
      w->GetWorldPose(p, q);
      GetTransform().SetPositionAndRotation(p, q);
    }
  }

 private:
  kx::Ref<kx::WheelCollider> _wheel;
};

void BuildStairs(kx::Scene& scene) {
  const Vec4 stone(0.6f, 0.58f, 0.55f, 1.0f);
  // A 25 degree ramp up to a 1 m landing, and 0.2 m steps back down.
  kx::SceneObject& ramp = scene.CreateObject("PhysicsRamp");
  ramp.GetTransform().SetPosition(kStairsAt);
  // Horizontal length of a ramp that rises 1 m at 25 degrees, about 2.14 m. The landing and steps
  // are placed from it, so they follow if the angle changes.
  float run = 1.0f / std::tan(25.0f * kx::kDeg2Rad);
  std::vector<Vec3> v = {{0, 0, -1}, {0, 0, 1}, {run, 1, -1}, {run, 1, 1}};
  // Two triangles sharing the edge between points 1 and 2, wound so that their normals point up
  // out of the slope. The drawn mesh below repeats the same indices and must be kept in step.
  ramp.AddComponent<kx::MeshCollider>().SetMesh(v, {0, 1, 2, 2, 1, 3});
  kx::Mesh rampMesh;
  rampMesh.positions = v;
  rampMesh.indices = {0, 1, 2, 2, 1, 3};
  // The arrays were filled directly, so the mesh is told of the change before it is used.
  rampMesh.MarkChanged();
  ramp.AddComponent<kx::MeshRenderer>(std::make_shared<const kx::Mesh>(kx::MeshBuilder::FlatShaded(rampMesh)),
                                      kx::Material{stone, nullptr, false, true});
  // Starts where the ramp ends and, being 1 m tall and centred at 0.5, has its top level with the
  // ramp's upper edge.
  SolidBox(scene, "PhysicsLanding", kStairsAt + Vec3(run + 1.0f, 0.5f, 0), {2, 1, 2}, stone);
  for (int i = 0; i < 5; ++i) {
    // Tops are 0.8, 0.6, 0.4 and 0.2 m; the fifth comes to 0 and ends the loop, so four boxes are
    // built. Each stands on the ground with its centre at half its height, the first touching the
    // landing's edge at run + 2.
    float top = 0.2f * static_cast<float>(5 - i) - 0.2f;
    if (top <= 0.0f) {
      break;
    }
    SolidBox(scene, "PhysicsStep", kStairsAt + Vec3(run + 2.2f + 0.4f * i, top * 0.5f, 0), {0.4f, top, 2},
             stone);
  }
  kx::SceneObject& walker = scene.CreateObject("PhysicsWalker");
  walker.GetTransform().SetPosition(kStairsAt + Vec3(-0.5f, 0.0f, 0.0f));
  auto& capsule = walker.AddComponent<kx::CharacterCapsule>();
  capsule.SetHeight(1.8f);
  capsule.SetRadius(0.35f);
  // Half the height, so the object's position is at the feet. The drawn body below is raised by
  // the same amount.
  capsule.SetCenter({0, 0.9f, 0});
  walker.AddComponent<StairWalker>();
  kx::SceneObject& body = scene.CreateObject("PhysicsWalkerBody", &walker.GetTransform());
  body.GetTransform().SetLocalPosition({0, 0.9f, 0});
  body.AddComponent<kx::MeshRenderer>(std::make_shared<const kx::Mesh>(kx::MeshBuilder::Capsule(
                                          0.35f, 1.8f, 10, Vec4(0.85f, 0.4f, 0.2f, 1.0f))),
                                      kx::Material{});
}

void BuildCrateAndZone(kx::Scene& scene) {
  kx::SceneObject& crate =
      SolidBox(scene, "PhysicsCrate", kCrateAt + Vec3(0, 0.5f, 0), Vec3(1.0f), Vec4(0.6f, 0.42f, 0.2f, 1.0f));
  auto& body = crate.AddComponent<kx::RigidBody>();
  body.SetMass(40.0f);
  // Keeps the crate from tipping or spinning when pushed, while it can still slide and fall.
  body.SetConstraints(kx::RigidBodyConstraints::FreezeRotation);
  crate.AddComponent<CratePusher>();

  kx::SceneObject& zone = scene.CreateObject("PhysicsZone");
  // The trigger is 2 m tall, so a centre 1 m up makes it reach from the ground to 2 m.
  zone.GetTransform().SetPosition(kZoneAt + Vec3(0, 1.0f, 0));
  auto& trigger = zone.AddComponent<kx::BoxCollider>();
  trigger.SetSize({2, 2, 3});
  trigger.SetTrigger(true);
  // The visible part is only a thin plate at the middle of the zone. Its mesh is white, which
  // leaves the colour to the material that TriggerLamp swaps.
  zone.AddComponent<kx::MeshRenderer>(BoxMesh({2.0f, 0.05f, 3.0f}, Vec4(1.0f)),
                                      kx::Material{Vec4(0.3f, 0.3f, 0.35f, 1.0f)});
  zone.AddComponent<TriggerLamp>();
}

void BuildCar(kx::Scene& scene) {
  kx::SceneObject& car = scene.CreateObject("PhysicsCar");
  // Starts 7 m to the side of kCarCircle, facing along z.
  car.GetTransform().SetPositionAndRotation(kCarCircle + Vec3(-7.0f, 0.8f, 0.0f),
                                            kx::Euler(0.0f, 0.0f, 0.0f));
  auto& body = car.AddComponent<kx::RigidBody>();
  body.SetMass(1500.0f);
  auto& shell = car.AddComponent<kx::BoxCollider>();
  shell.SetSize({1.8f, 0.7f, 4.0f});
  // Half the shell's height, so its underside is level with the wheel mounts at y = 0.
  shell.SetCenter({0, 0.35f, 0});
  kx::SceneObject& paint = scene.CreateObject("PhysicsCarBody", &car.GetTransform());
  paint.GetTransform().SetLocalPosition({0, 0.35f, 0});
  paint.AddComponent<kx::MeshRenderer>(BoxMesh({1.8f, 0.7f, 4.0f}, Vec4(0.2f, 0.45f, 0.85f, 1.0f)),
                                       kx::Material{});
  // The cylinder stands upright by default; a quarter turn about z lays its axis along the axle.
  // All four wheel models share the mesh.
  auto wheelMesh = std::make_shared<const kx::Mesh>(
      kx::MeshBuilder::Transformed(kx::MeshBuilder::Cylinder(0.35f, 0.25f, 12, Vec4(0.1f, 0.1f, 0.1f, 1.0f)),
                                   kx::MeshBuilder::Trs(Vec3(0.0f), Vec3(0.0f, 0.0f, 90.0f))));
  // Front pair first, as CircleDriver expects. The axles are 2.6 m apart, so at 18 degrees of
  // steering the rear axle follows a radius of roughly 2.6 / tan 18°, or 8 m, without slip.
  const Vec3 spots[] = {{-0.85f, 0, 1.3f}, {0.85f, 0, 1.3f}, {-0.85f, 0, -1.3f}, {0.85f, 0, -1.3f}};
  for (const Vec3& spot : spots) {
    kx::SceneObject& w = scene.CreateObject("PhysicsWheel", &car.GetTransform());
    w.GetTransform().SetLocalPosition(spot);
    auto& wheel = w.AddComponent<kx::WheelCollider>();
    // Created without the car as parent, because WheelModel sets its world pose.
    kx::SceneObject& model = scene.CreateObject("PhysicsWheelModel");
    model.AddComponent<kx::MeshRenderer>(wheelMesh, kx::Material{});
    model.AddComponent<WheelModel>(wheel);
  }
  car.AddComponent<CircleDriver>();
}

}  // namespace

void BuildShowcasePhysics(kx::Scene& scene) {
  kx::SceneBuildScope build(scene);
  // The world's terrain gets its collider here: the ground everything stands on.
  if (auto* terrain = scene.FindObjectOfType<kx::Terrain>(true)) {
    // Skips a terrain that already has a collider, so it does not get a second one. Without any
    // terrain the pieces are still built.
    if (!terrain->Object().GetComponent<kx::TerrainCollider>()) {
      terrain->Object().AddComponent<kx::TerrainCollider>().SetData(terrain->Data());
    }
  }
  BuildStairs(scene);
  BuildCrateAndZone(scene);
  BuildCar(scene);
}

}  // namespace content
