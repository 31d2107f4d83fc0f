/*
 * Turns launch options into running engine services and parses the numbers on the command line.
 * The platform service goes in first because its input timeline may carry a seed, and that seed
 * must be settled before the renderer, audio and scenes follow. The parsers share one contract:
 * the whole text must be consumed, and a refused value prints a line and leaves the output
 * untouched, so the caller's default survives.
 */
#include "app/common/AppServices.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/audio/AudioService.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/PlatformService.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"

namespace app {

bool InstallServices(kx::Engine& engine, const AppOptions& options) {
  kx::PlatformOptions platform;
  platform.headless = options.headless;
  platform.fullScreen = options.fullScreen;
  platform.width = options.width;
  platform.height = options.height;
  platform.timelinePath = options.inputPath;
  platform.recordPath = options.recordPath;
  auto& service = engine.AddService<kx::PlatformService>(platform);

  // Set before any scene is built: every random source seeds itself from it.
  const std::optional<uint64_t>& recorded = service.Timeline().Seed();
  if (options.seed && recorded && *recorded != *options.seed) {
    kx::Log::Info(std::string(options.program) + ": --seed " + std::to_string(*options.seed) +
                  " is used, not the timeline's seed " + std::to_string(*recorded) + ".");
  }
  // The command line wins, then the timeline, then the default. The test is on the optional and
  // not its value, so --seed 0 counts as given.
  kx::Random::SetRunSeed(options.seed ? *options.seed : recorded ? *recorded : kx::Random::kDefaultSeed);

  if (!options.headless && !service.GetWindow()) {
    kx::Log::Error("Korvex: the game window could not be opened.");
    return false;
  }
  // A headless run that draws nothing gets no renderer at all, so code asking the engine for one
  // must handle null.
  if (!options.headless || options.render) {
    kx::RendererOptions renderer;
    renderer.width = options.width;
    renderer.height = options.height;
    // Headless drawing has no window, so the backend keeps its default.
    if (kx::Window* window = service.GetWindow()) {
      renderer.backend = kx::RenderBackend::Window;
      renderer.sdlWindow = window->SdlHandle();
    }
    auto& r = engine.AddService<kx::Renderer>(renderer);
    if (!r.Ready()) {
      kx::Log::Error("Korvex: no OpenGL ES 3 renderer could be made.");
      return false;
    }
  }

  kx::AudioOptions audio;
  audio.silent = options.headless;
  engine.AddService<kx::AudioService>(audio);
  return true;
}

bool ParseInt(const char* option, const char* text, int lo, int hi, int& out) {
  // from_chars takes no blanks, no plus sign and no junk, and reports overflow: "", "2^31"
  // and "4294967297" are refused instead of wrapping into a small count.
  const char* end = text + std::strlen(text);
  long long v = 0;
  const auto [stop, ec] = std::from_chars(text, end, v);
  // The range is checked on the long long, before the cast: 4294967297 parses whole here and is
  // refused only by v > hi.
  if (ec != std::errc() || stop != end || v < lo || v > hi) {
    std::fprintf(stderr, "%s takes a whole number from %d to %d, not \"%s\"\n", option, lo, hi, text);
    return false;
  }
  out = static_cast<int>(v);
  return true;
}

bool ParseSeed(const char* option, const char* text, uint64_t& out) {
  const char* end = text + std::strlen(text);
  uint64_t v = 0;
  const auto [stop, ec] = std::from_chars(text, end, v);
  // 2^64 is refused through ec, one past the largest value that fits.
  if (*text == '-' || ec != std::errc() || stop != end || stop == text) {
    std::fprintf(stderr, "%s takes a whole number from 0 to 18446744073709551615, not \"%s\"\n", option,
                 text);
    return false;
  }
  out = v;
  return true;
}

bool ParseSeconds(const char* option, const char* text, float& out) {
  const char* end = text + std::strlen(text);
  float v = 0.0f;
  const auto [stop, ec] = std::from_chars(text, end, v);
  // from_chars also reads "inf" and "nan", hence the finite test. Exponents pass: "1e-2" gives
  // 0.01.
  if (ec != std::errc() || stop != end || !std::isfinite(v) || !(v > 0.0f) || v > 1.0f) {
    std::fprintf(stderr, "%s takes seconds between 0 and 1, not \"%s\"\n", option, text);
    return false;
  }
  out = v;
  return true;
}

}  // namespace app
