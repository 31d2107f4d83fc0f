// korvex: the game in a window.

#include <chrono>
#include <cstdio>
#include <ctime>
#include <limits>
#include <string>

#include "app/common/AppServices.h"
#include "app/common/TraceFile.h"
#include "content/Content.h"
#include "content/menu/LocationPicture.h"
#include "content/military/PlayRig.h"
#include "engine/core/DataFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/Input.h"
#include "engine/render/Renderer.h"

namespace {

// The services part goes to InstallServices as it is; main uses the rest. An empty scene means the
// content's first scene, and quitAfter 0 means no limit. dtGiven is kept apart from dt because
// --dt may be given the default value and must still fix the step.
struct Options {
  app::AppOptions services;
  std::string dataDir;
  std::string scene;
  std::string tracePath;
  int quitAfter = 0;
  float dt = 1.0f / 60.0f;
  bool dtGiven = false;
  bool touch = false;
};

void Usage() {
  std::fprintf(stderr,
               "usage: korvex [--windowed] [--width W --height H] [--data-dir DIR] [--record FILE]\n"
               "              [--input FILE] [--dt SECONDS] [--scene NAME] [--quit-after FRAMES]\n"
               "              [--trace FILE] [--touch] [--seed N]\n");
}

// Options are applied in order, so a repeated one takes its last value. The first bad one stops
// the parse, and main then prints the usage and exits with 2.
bool ParseArgs(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Steps i past the value so the loop does not read it as an option. Whatever comes next is
    // taken, even another option: "--scene --touch" asks for a scene named "--touch".
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "korvex: %s needs a value\n", a.c_str());
        return nullptr;
      }
      return argv[++i];
    };
    const char* v = nullptr;
    if (a == "--windowed") {
      o.services.fullScreen = false;
    } else if (a == "--width") {
      // The null test comes first and short-circuits, so the parser never gets a missing value.
      if (!(v = value()) || !app::ParseInt("korvex: --width", v, 320, 8192, o.services.width))
        return false;
    } else if (a == "--height") {
      if (!(v = value()) || !app::ParseInt("korvex: --height", v, 240, 8192, o.services.height))
        return false;
    } else if (a == "--data-dir") {
      if (!(v = value()))
        return false;
      o.dataDir = v;
    } else if (a == "--record") {
      if (!(v = value()))
        return false;
      o.services.recordPath = v;
    } else if (a == "--input") {
      if (!(v = value()))
        return false;
      o.services.inputPath = v;
    } else if (a == "--scene") {
      if (!(v = value()))
        return false;
      o.scene = v;
    } else if (a == "--quit-after") {
      if (!(v = value()) ||
          !app::ParseInt("korvex: --quit-after", v, 1, std::numeric_limits<int>::max(), o.quitAfter))
        return false;
    } else if (a == "--dt") {
      if (!(v = value()) || !app::ParseSeconds("korvex: --dt", v, o.dt))
        return false;
      o.dtGiven = true;
    } else if (a == "--trace") {
      if (!(v = value()))
        return false;
      o.tracePath = v;
    } else if (a == "--touch") {
      o.touch = true;
    } else if (a == "--seed") {
      uint64_t seed = 0;
      if (!(v = value()) || !app::ParseSeed("korvex: --seed", v, seed))
        return false;
      o.services.seed = seed;
    } else if (a == "--help" || a == "-h") {
      Usage();
      std::exit(0);
    } else {
      std::fprintf(stderr, "korvex: unknown option %s\n", a.c_str());
      return false;
    }
  }
  return true;
}

// F12: the frame as a PNG in the data folder's screenshots folder.
void SaveScreenshot(kx::Engine& engine) {
  auto* renderer = engine.Service<kx::Renderer>();
  if (!renderer) {
    return;
  }
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "korvex-%Y%m%d-%H%M%S", &tm);
  auto folder = kx::DataFolder::Path() / "screenshots";
  std::error_code ec;
  // The error code form does not throw when the folder cannot be made; whether the shot is
  // reported as saved then rests on WritePng alone.
  std::filesystem::create_directories(folder, ec);
  // Two shots in the same second must not overwrite each other.
  std::string path = (folder / (std::string(stamp) + ".png")).string();
  // The first shot of a second has no number, and the next ones get "-2", "-3" and so on. If
  // exists itself fails it returns false, which ends the search.
  for (int n = 2; std::filesystem::exists(path, ec); ++n) {
    path = (folder / (std::string(stamp) + "-" + std::to_string(n) + ".png")).string();
  }
  if (renderer->WritePng(path)) {
    kx::Log::Info("Korvex: screenshot saved to " + path);
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  // AppOptions defaults to a headless run without drawing, so the game switches both here. No
  // option in ParseArgs changes them back.
  opt.services.headless = false;
  opt.services.render = true;
  if (!ParseArgs(argc, argv, opt)) {
    Usage();
    return 2;
  }
  if (opt.touch) {
    content::SetControlScheme(content::ControlScheme::Touch);
  }
  if (!opt.dataDir.empty()) {
    kx::DataFolder::SetOverride(opt.dataDir);
  }
  kx::Engine engine;
  if (!app::InstallServices(engine, opt.services)) {
    return 1;
  }
  content::RegisterScenes(engine);
  // The menu's location picture, when none is cached, is rendered by the runner beside us.
  std::error_code exeError;
  // The link names the running binary, so the runner is found beside it whatever the working
  // directory is. If the link cannot be read, no baker is set and startup goes on.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", exeError);
  if (!exeError) {
    content::menu::SetLocationPictureBaker(self.parent_path() / "korvex-run");
  }
  const std::string first = opt.scene.empty() ? content::FirstScene() : opt.scene;
  if (!engine.LoadSceneNow(first)) {
    return 1;
  }
  app::TraceFile trace;
  if (!opt.tracePath.empty() && !trace.Open(opt.tracePath, "korvex")) {
    return 1;
  }
  // A replay (or --dt) steps the runner's fixed frame time whatever the real frame took, so
  // it ends where the runner's does; every frame is still drawn and paced for watching.
  const bool fixedStep = !opt.services.inputPath.empty() || opt.dtGiven;
  kx::FramePacer pacer;
  // The first frame has no measured time before it, so it steps opt.dt in either mode.
  float dt = opt.dt;
  bool shotPending = false;
  for (int frame = 1; !engine.QuitRequested(); ++frame) {
    engine.Frame(dt);
    if (trace.IsOpen() && engine.ActiveScene()) {
      trace.WriteFrame(*engine.ActiveScene());
    }
    // Frames count from 1, so a quitAfter of 0 never matches. The rest of this pass still runs,
    // and the loop condition then ends the game: with 3, exactly three frames run and all three
    // are traced.
    if (frame == opt.quitAfter) {
      engine.RequestQuit();
    }
    // The window's frame is gone once shown: F12 keeps the next one and saves that.
    if (shotPending) {
      SaveScreenshot(engine);
      shotPending = false;
    }
    // Tested after the save above, so a press waits one full frame. F12 seen in frame 10 asks the
    // renderer to keep frame 11, and the save happens once frame 11 has been drawn. With the two
    // blocks swapped, the save would run in frame 10, before the kept frame exists.
    if (kx::Input::GetKeyDown(kx::KeyCode::F12)) {
      if (auto* renderer = engine.Service<kx::Renderer>()) {
        renderer->KeepNextFrame();
        shotPending = true;
      }
    }
    const float real = pacer.EndFrame();
    // In live play the time the pacer returns becomes the next step, so the simulation runs one
    // frame behind the clock. With a fixed step that time is dropped, and a slow frame does not
    // change the replay.
    dt = fixedStep ? opt.dt : real;
  }
  // Close returns true when no trace was opened, so this needs no test. A trace that was cut short
  // makes the exit code 1, which lets a script notice it.
  if (!trace.Close()) {
    return 1;
  }
  return 0;
}
