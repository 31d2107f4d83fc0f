#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/TestEngine.h"

namespace kx::test {

/// What a command printed (standard output and error) and its exit code (-1 when it did not exit).
struct CommandResult {
  int code = -1;
  std::string output;
};

/// Runs a shell command to its end.
inline CommandResult RunCommand(const std::string& command) {
  CommandResult r;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) {
    return r;
  }
  char buf[512];
  while (fgets(buf, sizeof buf, p)) {
    r.output += buf;
  }
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

/// A trace file read back, a frame a line.
inline std::vector<nlohmann::json> ReadTrace(const std::filesystem::path& path) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    lines.push_back(nlohmann::json::parse(line));
  }
  return lines;
}

/// The play scene driven by a timeline of content/timelines through the real runner, its
/// trace read back a frame a line. Made once per test suite; the folder goes with it.
struct TimelineRun {
  /// prepare, when given, fills the data folder before the run (a stored setting, say).
  TimelineRun(const std::string& timeline, int frameCount, const std::string& options = "",
              const std::function<void(const std::filesystem::path&)>& prepare = {}) {
    dir = MakeTempDir(timeline);
    if (prepare) {
      std::filesystem::create_directories(dir / "data");
      prepare(dir / "data");
    }
    const std::string trace = (dir / "trace.jsonl").string();
    const std::string cmd = std::string(KORVEX_RUN_PATH) + " --scene Training --frames " +
                            std::to_string(frameCount) + " " + options + " --input " + KORVEX_SOURCE_DIR +
                            "/content/timelines/" + timeline + ".txt --trace " + trace + " --data-dir " +
                            (dir / "data").string() + " > " + (dir / "out.txt").string() + " 2>&1";
    status = std::system(cmd.c_str());
    frames = ReadTrace(trace);
  }
  ~TimelineRun() { std::filesystem::remove_all(dir); }
  /// What the components published in frame f (counted from 1).
  const nlohmann::json& Objects(int f) const { return frames.at(static_cast<size_t>(f - 1))["objects"]; }

  std::filesystem::path dir;
  int status = -1;
  std::vector<nlohmann::json> frames;
};

}  // namespace kx::test
