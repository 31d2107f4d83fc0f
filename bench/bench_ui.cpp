/*
 * Measures what a HUD costs: rebuilding its draw list while nothing changes, running whole engine
 * frames under a dragging pointer, and changing one label before each rebuild. Each benchmark
 * builds its own fixture, which loads a scene filled by BuildHud and keeps a pointer to that
 * scene's UI system. The first two read gAllocations after the setup, so building the scene stays
 * out of their counts.
 */
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TextFormat.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"

#include "bench/AllocationCounter.h"

namespace {

// A heads-up display sized like the game's: rows of panels, each a box, an icon and a label.
void BuildHud(kx::Scene& scene, int panels) {
  kx::SceneBuildScope build(scene);
  auto& canvas = scene.CreateObject("Canvas").AddComponent<kx::Canvas>();
  for (int i = 0; i < panels; ++i) {
    kx::UiRect& box = kx::UiRect::Create(scene, "Panel", &canvas.GetTransform());
    // Eight panels to a row, 230 apart across and 90 down: panel 9 is in column 1 of row 1, at
    // (250, -110).
    box.Place(kx::Vec2(0, 1), kx::Vec2(0, 1), kx::Vec2(0, 1),
              kx::Vec2(20.0f + (i % 8) * 230.0f, -20.0f - (i / 8) * 90.0f), kx::Vec2(220, 80));
    box.Object().AddComponent<kx::UiImage>();
    box.Object().AddComponent<kx::UiButton>();
    kx::UiRect& icon = kx::UiRect::Create(scene, "Icon", &box.GetTransform());
    icon.Place(kx::Vec2(0, 0.5f), kx::Vec2(0, 0.5f), kx::Vec2(0, 0.5f), kx::Vec2(8, 0), kx::Vec2(60, 60));
    icon.Object().AddComponent<kx::UiImage>();
    kx::UiRect& label = kx::UiRect::Create(scene, "Label", &box.GetTransform());
    label.Place(kx::Vec2(0), kx::Vec2(1), kx::Vec2(0.5f), kx::Vec2(36, 0), kx::Vec2(-80, 0));
    label.Object().AddComponent<kx::UiText>().SetText(kx::Format("Item {0}: {1:#,##0}", i, i * 1250));
  }
}

// The scene has to be loaded before its UI system can be fetched. The fixture does not own that
// system, so ui is good only while the engine keeps the scene.
struct HudFixture {
  explicit HudFixture(int panels) {
    engine.RegisterScene("Hud", 0, [panels](kx::Scene& s) { BuildHud(s, panels); });
    engine.LoadSceneNow("Hud");
    ui = &engine.ActiveScene()->System<kx::UiSystem>();
    ui->SetScreenSize(kx::Vec2(1920, 1080));
    ui->SetReadPlatformInput(false);
    // Work done once in the first frames falls here, outside the measured loops.
    engine.RunFrames(2);
  }
  kx::Engine engine;
  kx::UiSystem* ui = nullptr;
};

// Draw list of a steady HUD (layout walk, cached text quads).
void BM_UiDrawList(benchmark::State& state) {
  HudFixture hud(static_cast<int>(state.range(0)));
  const long before = gAllocations;
  for (auto _ : state) {
    hud.ui->BuildDrawList();
    benchmark::DoNotOptimize(hud.ui->DrawList().vertices.data());
  }
  // Four vertices make one quad.
  state.counters["quads"] = static_cast<double>(hud.ui->DrawList().vertices.size() / 4);
  state.counters["allocs/iter"] = static_cast<double>(gAllocations - before) / state.iterations();
}
BENCHMARK(BM_UiDrawList)->Arg(16)->Arg(64);

// A whole engine frame with a finger dragging across the HUD.
void BM_UiFrameWithDrag(benchmark::State& state) {
  HudFixture hud(64);
  hud.ui->InjectPointer(0, kx::PointerPhase::Down, kx::Vec2(100, 1040));
  float x = 100.0f;
  // The press gets a frame of its own before counting starts, so the measured frames hold moves
  // alone.
  hud.engine.Frame(1.0f / 60.0f);
  const long before = gAllocations;
  for (auto _ : state) {
    // 1801 is the first value past 1800; the frame after it jumps back to 100.
    x = x > 1800.0f ? 100.0f : x + 3.0f;
    hud.ui->InjectPointer(0, kx::PointerPhase::Move, kx::Vec2(x, 1040));
    hud.engine.Frame(1.0f / 60.0f);
  }
  state.counters["allocs/iter"] = static_cast<double>(gAllocations - before) / state.iterations();
}
BENCHMARK(BM_UiFrameWithDrag);

// A label that changes every frame: format, then lay out again.
void BM_UiTextChange(benchmark::State& state) {
  HudFixture hud(1);
  kx::UiText* text = hud.engine.ActiveScene()->FindObjectOfType<kx::UiText>();
  std::string buffer;
  buffer.reserve(64);
  int n = 0;
  for (auto _ : state) {
    // n rises before use, so the label differs on each pass: 37, 74, 111.
    kx::TextFormat::FormatTo(buffer, "Coins {0:#,##0}", ++n * 37);
    text->SetText(buffer);
    hud.ui->BuildDrawList();
  }
}
BENCHMARK(BM_UiTextChange);

}  // namespace

BENCHMARK_MAIN();
