/*
 * Measures the cost of applying one frame of input events to an InputState and of parsing a long
 * recorded input script into an InputTimeline.
 */
#include <string>

#include <benchmark/benchmark.h>

#include "engine/platform/InputState.h"
#include "engine/platform/InputTimeline.h"

namespace {

// A busy frame of input: held movement keys, mouse look, two fingers dragging.
void BM_InputFrame(benchmark::State& state) {
  kx::InputState input;
  // The key and both fingers go down once, before the loop, and are not released, so each timed
  // frame finds them held.
  input.Apply(kx::InputEvent::KeyEvent(kx::KeyCode::W, true), 720.0f);
  input.Apply(kx::InputEvent::TouchEvent(0, kx::TouchAction::Down, 100, 600), 720.0f);
  input.Apply(kx::InputEvent::TouchEvent(1, kx::TouchAction::Down, 1100, 600), 720.0f);
  float x = 0.0f;
  for (auto _ : state) {
    input.BeginFrame();
    // Moves the fingers one unit further each frame, so that no drag event repeats the last
    // position.
    x += 1.0f;
    input.Apply(kx::InputEvent::MouseEvent(3.0f, -1.0f), 720.0f);
    input.Apply(kx::InputEvent::TouchEvent(0, kx::TouchAction::Move, 100 + x, 600), 720.0f);
    input.Apply(kx::InputEvent::TouchEvent(1, kx::TouchAction::Move, 1100 - x, 600), 720.0f);
    input.Update(1.0f / 60.0f);
    benchmark::DoNotOptimize(input.Axis(kx::InputAxis::Vertical));
  }
}
BENCHMARK(BM_InputFrame);

// Parsing a recorded session of ten minutes at 60 frames a second, a few events a frame.
void BM_TimelineParse(benchmark::State& state) {
  std::string text;
  // Gives 36000 mouse lines and, at every 30th frame, a key and a touch line: 38400 lines, built
  // outside the timing.
  for (int f = 1; f <= 36000; ++f) {
    text += std::to_string(f) + " mouse 2.5 -1\n";
    if (f % 30 == 0) {
      text += std::to_string(f) + " key left shift down\n" + std::to_string(f) + " touch 1 move 320.5 200\n";
    }
  }
  for (auto _ : state) {
    kx::InputTimeline t = kx::InputTimeline::Parse(text);
    benchmark::DoNotOptimize(t.Events().data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_TimelineParse)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
