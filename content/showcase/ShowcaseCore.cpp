#include <cmath>

#include "content/showcase/Showcase.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/TraceWriter.h"

namespace content {

namespace {

// Turns its object about the up axis.
class Spinner : public kx::Component {
 public:
  explicit Spinner(float degreesPerSecond) : _speed(degreesPerSecond) {}
  void OnUpdate() override {
    GetTransform().Rotate(kx::kVecUp, _speed * kx::Time::DeltaTime(), kx::Space::World);
  }
  void OnTrace(kx::TraceWriter& t) const override { t.Field("yaw", GetTransform().EulerAngles().y); }

 private:
  float _speed;
};

// Swings its object back and forth along x in game time.
class Swinger : public kx::Component {
 public:
  void OnStart() override { _origin = GetTransform().Position(); }
  void OnUpdate() override {
    _phase += kx::Time::DeltaTime();
    GetTransform().SetPosition(_origin + kx::Vec3(std::sin(_phase * 1.5f) * 3.0f, 0.0f, 0.0f));
  }
  void OnTrace(kx::TraceWriter& t) const override { t.Field("position", GetTransform().Position()); }

 private:
  kx::Vec3 _origin{0.0f};
  float _phase = 0.0f;
};

// Lifts its object and removes it after a while (the spawner's sparks).
class Rise : public kx::Component {
 public:
  void OnUpdate() override {
    GetTransform().Translate(kx::Vec3(0.0f, 1.5f * kx::Time::DeltaTime(), 0.0f), kx::Space::World);
  }
};

// Spawns a spark from a template every half second on a timed routine; each spark is
// removed 1.5 s after it appears. Every 2 s a delayed call flips the marker child.
class Spawner : public kx::Component {
 public:
  Spawner() { Named("FlipMarker", &Spawner::FlipMarker); }

  void OnStart() override {
    _spark = kx::ObjectTemplate{"Spark", [](kx::SceneObject& root) { root.AddComponent<Rise>(); }};
    _marker = &GetScene().CreateObject("Marker", &GetTransform());
    StartRoutine(SpawnLoop());
    CallLater("FlipMarker", 2.0f);
  }

  void OnTrace(kx::TraceWriter& t) const override {
    t.Field("spawned", _spawned);
    t.Field("markerShown", _marker ? _marker->ActiveSelf() : false);
  }

 private:
  kx::Routine SpawnLoop() {
    for (;;) {
      float angle = static_cast<float>(_spawned) * 0.7f;
      kx::Vec3 at = GetTransform().Position() + kx::Vec3(std::cos(angle), 0.0f, std::sin(angle)) * 2.0f;
      kx::SceneObject& spark = GetScene().Create(_spark, at, kx::kQuatIdentity);
      GetScene().Remove(spark, 1.5f);
      ++_spawned;
      co_await kx::Wait{0.5f};
    }
  }

  void FlipMarker() {
    _marker->SetActive(!_marker->ActiveSelf());
    CallLater("FlipMarker", 2.0f);
  }

  kx::ObjectTemplate _spark;
  kx::Ref<kx::SceneObject> _marker;
  int _spawned = 0;
};

}  // namespace

void BuildShowcaseCore(kx::Scene& scene) {
  auto& spinner = scene.CreateObject("Spinner");
  spinner.GetTransform().SetPosition(kx::Vec3(-4.0f, 1.0f, 6.0f));
  spinner.AddComponent<Spinner>(45.0f);

  auto& swinger = scene.CreateObject("Swinger");
  swinger.GetTransform().SetPosition(kx::Vec3(0.0f, 1.0f, 8.0f));
  swinger.AddComponent<Swinger>();

  auto& spawner = scene.CreateObject("Spawner");
  spawner.GetTransform().SetPosition(kx::Vec3(4.0f, 0.5f, 6.0f));
  spawner.AddComponent<Spawner>();
}

}  // namespace content
