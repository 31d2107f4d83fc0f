#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kx {
class Engine;
}

namespace app {

/// How the game or the runner sets up the engine's services.
struct AppOptions {
  /// No window: the platform reads only the input timeline, sound is silent.
  bool headless = true;
  /// Draw frames (always in a window; headless only when a screenshot is wanted).
  bool render = false;
  bool fullScreen = true;
  int width = 1280;
  int height = 720;
  /// Input timeline to replay, and a file to record live input to (empty: none).
  std::string inputPath;
  std::string recordPath;
  /// The run's random seed from the command line; without one the timeline's seed line, else
  /// the default seed.
  std::optional<uint64_t> seed;
  /// Names the program in its lines ("korvex-run").
  const char* program = "korvex";
};

/// Adds the platform, renderer and audio services. False (with an error line) when the
/// window or the renderer a windowed game needs cannot be made.
bool InstallServices(kx::Engine& engine, const AppOptions& options);

/// Parses a whole number option value: decimal digits only (a leading minus allowed), no
/// blanks or junk, within lo..hi. False (and a message) otherwise.
bool ParseInt(const char* option, const char* text, int lo, int hi, int& out);

/// Parses a random seed: decimal digits only, 0..2^64-1. False (and a message) otherwise.
bool ParseSeed(const char* option, const char* text, uint64_t& out);

/// Parses a frame time in seconds: a finite decimal number above 0 and at most 1, nothing
/// around it. False (and a message) otherwise.
bool ParseSeconds(const char* option, const char* text, float& out);

}  // namespace app
