/*
 * Times whole engine frames with 16 or 128 looping 3D sources, and separately the synthesis of one
 * gunshot. Both clips are made before the timed loop, so the frames don't pay for synthesis. The
 * audio service is added before the scene loads, as building the scene already starts each source.
 */
#include <benchmark/benchmark.h>

#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace {

// One silent frame of a scene with many sounding sources (loops and one-shots, 3D).
void BM_AudioFrame(benchmark::State& state) {
  kx::Engine engine;
  kx::AudioOptions options;
  options.silent = true;
  engine.AddService<kx::AudioService>(options);
  const int sources = static_cast<int>(state.range(0));
  const auto hum = kx::SoundSynth::Gunshot({2.0f, 0.5f, 45.0f, 0.1f, 0.9f, 3});
  const auto shot = kx::SoundSynth::Gunshot({0.35f, 0.05f, 150.0f, 0.75f, 0.2f, 11});
  engine.RegisterScene("Bench", 0, [sources, &hum](kx::Scene& scene) {
    for (int i = 0; i < sources; ++i) {
      auto& s = scene.CreateObject("Source").AddComponent<kx::AudioSource>();
      s.GetTransform().SetPosition(kx::Vec3(static_cast<float>(i), 0.0f, 10.0f));
      s.SetClip(hum);
      s.SetLoop(true);
      s.SetSpatialBlend(1.0f);
      s.Play();
    }
  });
  engine.LoadSceneNow("Bench");
  auto& all = engine.ActiveScene()->AllComponents();
  int frame = 0;
  for (auto _ : state) {
    // Every tenth frame lays a one-shot over the loops, on a source picked by frame number: with
    // 16 components, frames 10, 20 and 30 pick 10, 4 and 14. The cast is unchecked, so the scene
    // must hold only AudioSource components.
    if (++frame % 10 == 0) {
      static_cast<kx::AudioSource*>(all[static_cast<size_t>(frame) % all.size()])->PlayOneShot(shot);
    }
    engine.Frame(1.0f / 60.0f);
  }
}
BENCHMARK(BM_AudioFrame)->Arg(16)->Arg(128);

// Synthesizing the longest gunshot (what start-up pays once).
void BM_SynthesizeGunshot(benchmark::State& state) {
  kx::GunshotParams p;
  p.length = 1.1f;
  for (auto _ : state) {
    // Keeps the unused result from being optimized away.
    benchmark::DoNotOptimize(kx::SoundSynth::Gunshot(p));
  }
}
BENCHMARK(BM_SynthesizeGunshot)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
