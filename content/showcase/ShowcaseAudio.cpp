/*
 * Gives the scene an ear and two sound sources: a quiet rain loop that starts by itself and a
 * distant firing range played from a routine. The range component drives its source, while the
 * rain component only reports on its own. Both fetch the source from their own object at start. A
 * tagged main camera must exist before this runs to become the listener.
 */
#include "content/showcase/Showcase.h"

#include "content/audio/GameSounds.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/TraceWriter.h"
#include "engine/core/Transform.h"

namespace content {

namespace {

// Publishes the ambient loop's state.
class AmbientLoop : public kx::Component {
 public:
  void OnStart() override { _source = GetComponent<kx::AudioSource>(); }
  void OnTrace(kx::TraceWriter& t) const override {
    t.Field("playing", _source && _source->IsPlaying());
    t.Field("time", _source ? _source->Time() : 0.0f);
  }

 private:
  kx::Ref<kx::AudioSource> _source;
};

// A firing range in the distance: a shot on its source every interval of game time, a
// reload click after every fifth.
class RangeShots : public kx::Component {
 public:
  explicit RangeShots(float interval) : _interval(interval) {}

  void OnStart() override {
    _source = GetComponent<kx::AudioSource>();
    _shot = sounds::Rifle();
    _reload = sounds::ReloadClick();
    // Started last because Fire uses the source and both clips.
    StartRoutine(Fire());
  }

  void OnTrace(kx::TraceWriter& t) const override {
    t.Field("shots", _shots);
    t.Field("sounding", _source ? _source->OneShotCount() : 0);
    t.Field("gain", _source ? _source->EffectiveGain() : 0.0f);
  }

 private:
  // Runs without end and needs the source to be present. With an interval of 1.5 s, shots fall at
  // 0, 1.5, 3, 4.5 and 6 s, the reload click at 6.75 s and the next shot at 8.25 s.
  kx::Routine Fire() {
    for (;;) {
      _source->PlayOneShot(_shot);
      ++_shots;
      if (_shots % 5 == 0) {
        co_await kx::Wait{_interval * 0.5f};
        _source->PlayOneShot(_reload, 0.8f);
      }
      co_await kx::Wait{_interval};
    }
  }

  float _interval;
  int _shots = 0;
  kx::Ref<kx::AudioSource> _source;
  std::shared_ptr<kx::AudioClip> _shot;
  std::shared_ptr<kx::AudioClip> _reload;
};

}  // namespace

void BuildShowcaseAudio(kx::Scene& scene) {
  kx::SceneBuildScope build(scene);
  // The camera hears; without one the listener stands at the origin.
  kx::SceneObject* ear = scene.FindWithTag("MainCamera");
  if (!ear) {
    ear = &scene.CreateObject("Audio Listener");
  }
  ear->AddComponent<kx::AudioListener>();

  kx::SceneObject& ambient = scene.CreateObject("Ambient Rain");
  auto& rain = ambient.AddComponent<kx::AudioSource>();
  rain.SetClip(sounds::Rain());
  rain.SetLoop(true);
  rain.SetVolume(0.35f);
  rain.SetPlayOnCreate(true);
  ambient.AddComponent<AmbientLoop>();

  kx::SceneObject& range = scene.CreateObject("Firing Range");
  range.GetTransform().SetPosition(kx::Vec3(-40.0f, 0.0f, 30.0f));
  auto& shots = range.AddComponent<kx::AudioSource>();
  shots.SetSpatialBlend(1.0f);
  // The range lies 50 m from the origin, between these two distances.
  shots.SetDistances(5.0f, 200.0f);
  range.AddComponent<RangeShots>(1.5f);
}

}  // namespace content
