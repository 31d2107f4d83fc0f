// Cost of one frame of the play scene with the player walking and turning, headless: every
// gameplay hook, physics, animation and the camera, no drawing.

#include <benchmark/benchmark.h>

#include "content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/InputEvent.h"
#include "engine/platform/PlatformService.h"

namespace {

void BM_MilitaryFramePlayerWalking(benchmark::State& state) {
  kx::Log::SetEcho(false);
  kx::Engine engine;
  auto& platform = engine.AddService<kx::PlatformService>(kx::PlatformOptions{});
  content::RegisterScenes(engine);
  engine.LoadSceneNow("Military");
  platform.Inject(kx::InputEvent::KeyEvent(kx::KeyCode::W, true));
  engine.RunFrames(30);
  int frame = 0;
  for (auto _ : state) {
    // Turn a little every frame so the camera and the character keep working.
    platform.Inject(kx::InputEvent::MouseEvent((frame++ % 120) < 60 ? 3.0f : -3.0f, 0.0f));
    engine.Frame(1.0f / 60.0f);
  }
}
BENCHMARK(BM_MilitaryFramePlayerWalking)->Unit(benchmark::kMicrosecond);

void BM_MilitaryLoad(benchmark::State& state) {
  kx::Log::SetEcho(false);
  for (auto _ : state) {
    kx::Engine engine;
    engine.AddService<kx::PlatformService>(kx::PlatformOptions{});
    content::RegisterScenes(engine);
    engine.LoadSceneNow("Military");
    engine.Frame(1.0f / 60.0f);
  }
}
BENCHMARK(BM_MilitaryLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
