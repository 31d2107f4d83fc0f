#pragma once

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
};

/// Adds the platform, renderer and audio services. False (with an error line) when the
/// window or the renderer a windowed game needs cannot be made.
bool InstallServices(kx::Engine& engine, const AppOptions& options);

/// Parses a whole number option value; false (and a message) when it is not one in range.
bool ParseInt(const char* option, const char* text, int lo, int hi, int& out);

}  // namespace app
