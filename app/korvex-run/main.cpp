// korvex-run: the game's scenes with no window, at a fixed frame time, as fast as the
// machine allows. Writes a trace of what the scene's components publish.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "app/common/AppServices.h"
#include "app/common/TraceFile.h"
#include "content/Content.h"
#include "content/menu/LocationPicture.h"
#include "content/military/PlayRig.h"
#include "engine/core/DataFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/platform/InputEvent.h"
#include "engine/platform/PlatformService.h"
#include "engine/render/Renderer.h"
#include "engine/storage/StoredSettings.h"
#include "game/bot/AutoplayBot.h"
#include "game/menu/StoredKeys.h"
#include "game/missions/LevelsOyun.h"

namespace {

struct Options {
  std::string scene = "Showcase";
  int frames = 600;
  float dt = 1.0f / 60.0f;
  std::string tracePath;
  std::string dataDir;
  std::string inputPath;
  std::string recordPath;
  std::string screenshotPath;
  // Frames to write; with more than one, the file name's %d is the frame number.
  std::vector<int> screenshotFrames;
  int width = 1280;
  int height = 720;
  bool listScenes = false;
  bool touch = false;
  // Where the player is put once the scene is built (x, y, z, yaw), for looking at a place.
  bool at = false;
  float atPose[4] = {};
  int mission = 0;
  bool autoplay = false;
  // With autoplay: after a win, answer the finish menu and play the next mission (after the
  // last one, the first again).
  bool playOn = false;
  // With --play-on: stop once this many wins are paid and the next mission has started.
  int wins = 0;
  // Render the menu's location pictures into the cache and stop.
  bool bakePictures = false;
  std::optional<uint64_t> seed;
  // Every this many frames, a line with the real time the frames took (0: none).
  int statsEvery = 0;
};

constexpr int kMissionCount = 40;

void Usage() {
  std::fprintf(stderr,
               "usage: korvex-run [--scene NAME] [--frames N] [--dt SECONDS] [--trace FILE]\n"
               "                  [--input FILE] [--screenshot FILE [--frame N]...] [--width W --height H]\n"
               "                  [--data-dir DIR] [--touch] [--list-scenes] [--at X,Y,Z,YAW]\n"
               "                  [--mission N] [--autoplay [--play-on [--wins N]]] [--bake-pictures]\n"
               "                  [--seed N] [--record FILE] [--stats-every FRAMES]\n");
}

bool ParseArgs(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "korvex-run: %s needs a value\n", name);
        return nullptr;
      }
      return argv[++i];
    };
    if (a == "--scene") {
      const char* v = value("--scene");
      if (!v)
        return false;
      o.scene = v;
    } else if (a == "--frames") {
      const char* v = value("--frames");
      if (!v || !app::ParseInt("korvex-run: --frames", v, 1, std::numeric_limits<int>::max(), o.frames))
        return false;
    } else if (a == "--dt") {
      const char* v = value("--dt");
      if (!v || !app::ParseSeconds("korvex-run: --dt", v, o.dt))
        return false;
    } else if (a == "--trace") {
      const char* v = value("--trace");
      if (!v)
        return false;
      o.tracePath = v;
    } else if (a == "--data-dir") {
      const char* v = value("--data-dir");
      if (!v)
        return false;
      o.dataDir = v;
    } else if (a == "--input") {
      const char* v = value("--input");
      if (!v)
        return false;
      o.inputPath = v;
    } else if (a == "--record") {
      // What reached the controls (the bot's presses too), with the seed: it replays the run.
      const char* v = value("--record");
      if (!v)
        return false;
      o.recordPath = v;
    } else if (a == "--screenshot") {
      const char* v = value("--screenshot");
      if (!v)
        return false;
      o.screenshotPath = v;
    } else if (a == "--frame") {
      const char* v = value("--frame");
      int frame = 0;
      if (!v || !app::ParseInt("korvex-run: --frame", v, 1, std::numeric_limits<int>::max(), frame))
        return false;
      o.screenshotFrames.push_back(frame);
    } else if (a == "--wins") {
      const char* v = value("--wins");
      if (!v || !app::ParseInt("korvex-run: --wins", v, 1, kMissionCount, o.wins))
        return false;
    } else if (a == "--width") {
      const char* v = value("--width");
      if (!v || !app::ParseInt("korvex-run: --width", v, 16, 8192, o.width))
        return false;
    } else if (a == "--height") {
      const char* v = value("--height");
      if (!v || !app::ParseInt("korvex-run: --height", v, 16, 8192, o.height))
        return false;
    } else if (a == "--mission") {
      const char* v = value("--mission");
      if (!v || !app::ParseInt("korvex-run: --mission", v, 1, kMissionCount, o.mission))
        return false;
    } else if (a == "--seed") {
      const char* v = value("--seed");
      uint64_t seed = 0;
      if (!v || !app::ParseSeed("korvex-run: --seed", v, seed))
        return false;
      o.seed = seed;
    } else if (a == "--stats-every") {
      const char* v = value("--stats-every");
      if (!v ||
          !app::ParseInt("korvex-run: --stats-every", v, 1, std::numeric_limits<int>::max(), o.statsEvery))
        return false;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--play-on") {
      o.playOn = true;
    } else if (a == "--bake-pictures") {
      o.bakePictures = true;
    } else if (a == "--list-scenes") {
      o.listScenes = true;
    } else if (a == "--touch") {
      o.touch = true;
    } else if (a == "--at") {
      const char* v = value("--at");
      float* p = o.atPose;
      if (!v || std::sscanf(v, "%f,%f,%f,%f", &p[0], &p[1], &p[2], &p[3]) != 4) {
        std::fprintf(stderr, "korvex-run: --at needs X,Y,Z,YAW\n");
        return false;
      }
      o.at = true;
    } else if (a == "--help" || a == "-h") {
      Usage();
      std::exit(0);
    } else {
      std::fprintf(stderr, "korvex-run: unknown option %s\n", a.c_str());
      return false;
    }
  }
  if (o.screenshotFrames.size() > 1 && o.screenshotPath.find("%d") == std::string::npos) {
    std::fprintf(stderr, "korvex-run: several --frame options need a %%d in the --screenshot file name\n");
    return false;
  }
  if (o.wins > 0 && !o.playOn) {
    std::fprintf(stderr, "korvex-run: --wins goes with --play-on\n");
    return false;
  }
  if (o.playOn && !o.autoplay) {
    std::fprintf(stderr, "korvex-run: --play-on goes with --autoplay\n");
    return false;
  }
  if (o.autoplay && o.touch) {
    std::fprintf(stderr,
                 "korvex-run: --autoplay plays with the keyboard, mouse and pad controls, not --touch\n");
    return false;
  }
  return true;
}

// "mission=N " for a play scene's summary line, where a mission plays.
std::string MissionTag(const kx::Scene& scene) {
  const LevelsOyun* levels = scene.FindObjectOfType<LevelsOyun>();
  return levels && levels->CurrentMission() > 0 ? "mission=" + std::to_string(levels->CurrentMission()) + " "
                                                : std::string();
}

// Makes the mission the one the play scene resolves: it plays the smaller of the progress
// and the choice, so progress below the choice is raised to it.
void ChooseMission(int mission) {
  namespace Keys = Korvex::StoredKeys;
  kx::StoredSettings::SetInt(Keys::kLevelSec, mission);
  const int progress = kx::StoredSettings::GetInt(Keys::kLevelsNew, 0);
  std::string line = "korvex-run: mission " + std::to_string(mission) + " chosen";
  if (progress < mission) {
    kx::StoredSettings::SetInt(Keys::kLevelsNew, mission);
    line += "; progress raised from " + std::to_string(progress) + " to " + std::to_string(mission);
  }
  kx::Log::Info(line + ".");
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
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

  if (opt.bakePictures) {
    return content::menu::BakeLocationPicture() ? 0 : 1;
  }

  kx::Engine engine;
  app::AppOptions services;
  services.headless = true;
  services.render = !opt.screenshotPath.empty();
  services.width = opt.width;
  services.height = opt.height;
  services.inputPath = opt.inputPath;
  services.recordPath = opt.recordPath;
  services.seed = opt.seed;
  services.program = "korvex-run";
  if (!app::InstallServices(engine, services)) {
    return 1;
  }
  content::RegisterScenes(engine);
  if (opt.listScenes) {
    for (const auto& name : engine.SceneNames()) {
      std::printf("%s\n", name.c_str());
    }
    return 0;
  }
  if (opt.mission > 0) {
    ChooseMission(opt.mission);
  }
  if (!engine.LoadSceneNow(opt.scene)) {
    return 1;
  }
  if (opt.at) {
    kx::SceneObject* player = engine.ActiveScene()->FindWithTag("Player");
    if (!player) {
      std::fprintf(stderr, "korvex-run: --at: the scene has no player\n");
      return 1;
    }
    const float* p = opt.atPose;
    player->GetTransform().SetPositionAndRotation(kx::Vec3(p[0], p[1], p[2]), kx::Euler(0.0f, p[3], 0.0f));
    // The camera turns the player to its own heading, so it takes the yaw too.
    if (kx::SceneObject* pivot = engine.ActiveScene()->Find("Pivot")) {
      pivot->GetTransform().SetRotation(kx::Euler(0.0f, p[3], 0.0f));
    }
  }
  // Made after the scene, so it sees the frame's final state last and its input reaches
  // the controls at the start of the next frame.
  kx::Ref<Korvex::AutoplayBot> bot;
  if (opt.autoplay) {
    bot = &engine.ActiveScene()->CreateObject("Autoplay").AddComponent<Korvex::AutoplayBot>();
  }

  app::TraceFile trace;
  if (!opt.tracePath.empty() && !trace.Open(opt.tracePath, "korvex-run")) {
    return 1;
  }
  std::vector<int> shotFrames = opt.screenshotFrames;
  if (shotFrames.empty()) {
    shotFrames.push_back(opt.frames);
  }
  size_t shotsTaken = 0;
  int wins = 0;
  int lastFrame = opt.frames;
  bool reported = false, returnDown = false;
  auto report = [&] {
    if (!reported && bot) {
      // Playing on, each line names its mission.
      std::string line = bot->Summary();
      if (opt.playOn) {
        line.insert(std::string("autoplay: ").size(), MissionTag(*engine.ActiveScene()));
      }
      std::printf("%s\n", line.c_str());
      reported = true;
    }
  };
  // Real time per frame, for soak runs: the simulation itself never reads a clock.
  using Clock = std::chrono::steady_clock;
  Clock::time_point statsStart = Clock::now();
  double statsWorst = 0.0;
  for (int f = 1;
       f <= lastFrame && !engine.QuitRequested() && !(bot && bot->Done() && !(opt.playOn && bot->Won()));
       ++f) {
    const Clock::time_point frameStart = Clock::now();
    engine.Frame(opt.dt);
    if (opt.statsEvery > 0) {
      const Clock::time_point now = Clock::now();
      statsWorst = std::max(statsWorst, std::chrono::duration<double, std::milli>(now - frameStart).count());
      if (f % opt.statsEvery == 0) {
        const double mean =
            std::chrono::duration<double, std::milli>(now - statsStart).count() / opt.statsEvery;
        std::fprintf(stderr, "korvex-run: stats frame %d %smean %.3f ms worst %.3f ms\n", f,
                     MissionTag(*engine.ActiveScene()).c_str(), mean, statsWorst);
        statsStart = now;
        statsWorst = 0.0;
      }
    }
    if (trace.IsOpen() && engine.ActiveScene()) {
      trace.WriteFrame(*engine.ActiveScene());
    }
    if (opt.playOn) {
      if (bot && bot->Done()) {
        report();
        // Once the finish menu has frozen the game, return answers it with "Continue".
        if (kx::Time::TimeScale() == 0.0f) {
          returnDown = !returnDown;
          engine.Service<kx::PlatformService>()->Inject(
              kx::InputEvent::KeyEvent(kx::KeyCode::Return, returnDown));
        }
      } else if (!bot && (reported || engine.ActiveScene()->Name() != opt.scene)) {
        // Past the last mission the game goes back to the menu: the missions start over.
        if (engine.ActiveScene()->Name() != opt.scene) {
          ChooseMission(1);
          if (!engine.LoadSceneNow(opt.scene)) {
            return 1;
          }
        }
        // The next mission's first frame still runs, so the trace shows it set up.
        if (++wins == opt.wins) {
          lastFrame = std::min(lastFrame, f + 1);
        }
        // The next mission's scene: a fresh bot plays it.
        bot = &engine.ActiveScene()->CreateObject("Autoplay").AddComponent<Korvex::AutoplayBot>();
        reported = returnDown = false;
        engine.Service<kx::PlatformService>()->Inject(kx::InputEvent::KeyEvent(kx::KeyCode::Return, false));
      }
    }
    if (!opt.screenshotPath.empty() &&
        std::find(shotFrames.begin(), shotFrames.end(), f) != shotFrames.end()) {
      std::string path = opt.screenshotPath;
      if (shotFrames.size() > 1) {
        path.replace(path.find("%d"), 2, std::to_string(f));
      }
      if (!engine.Service<kx::Renderer>()->WritePng(path)) {
        return 1;
      }
      ++shotsTaken;
      kx::Log::Info("korvex-run: frame " + std::to_string(f) + " written to " + path + ".");
    }
  }
  if (!trace.Close()) {
    return 1;
  }
  if (opt.autoplay && !reported) {
    // One line a mission for scripts to read, on standard output.
    if (bot) {
      report();
    } else {
      std::printf("autoplay: won=0 seconds=0 health=0 shots=0 (scene replaced)\n");
    }
  }
  if (!opt.screenshotPath.empty() && shotsTaken < shotFrames.size()) {
    std::fprintf(stderr, "korvex-run: the run ended before frame %d; no screenshot written\n",
                 *std::max_element(shotFrames.begin(), shotFrames.end()));
    return 1;
  }
  kx::Log::Info("korvex-run: " + std::to_string(kx::Time::FrameCount()) + " frames of " + opt.scene +
                " run.");
  return 0;
}
