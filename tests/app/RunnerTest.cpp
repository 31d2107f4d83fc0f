#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/TestEngine.h"

namespace {

std::string Runner() {
  const char* path = std::getenv("KORVEX_RUN");
  return path ? path : KORVEX_RUN_PATH;
}

struct Result {
  int code;
  std::string output;
};

Result RunRunner(const std::string& args) {
  std::string cmd = Runner() + " " + args + " 2>&1";
  Result r{-1, {}};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) {
    return r;
  }
  char buf[512];
  while (fgets(buf, sizeof buf, p)) {
    r.output += buf;
  }
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::vector<nlohmann::json> ReadTrace(const std::filesystem::path& path) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    lines.push_back(nlohmann::json::parse(line));
  }
  return lines;
}

class RunnerTest : public ::testing::Test {
 protected:
  std::filesystem::path dir = kx::test::MakeTempDir("runner");
  ~RunnerTest() override { std::filesystem::remove_all(dir); }
};

TEST_F(RunnerTest, TracesEveryFrameOfTheShowcase) {
  auto trace = dir / "trace.jsonl";
  Result r = RunRunner("--scene Showcase --frames 130 --trace " + trace.string() + " --data-dir " +
                       (dir / "data").string());
  ASSERT_EQ(r.code, 0) << r.output;
  auto lines = ReadTrace(trace);
  ASSERT_EQ(lines.size(), 130u);
  EXPECT_EQ(lines.front()["frame"], 1);
  EXPECT_EQ(lines.back()["frame"], 130);
  EXPECT_NEAR(lines.back()["time"].get<double>(), 130.0 / 60.0, 1e-4);
  // Sparks every 0.5 s from the first frame: frames 1, 31, 61, 91, 121.
  const auto& spawner = lines.back()["objects"]["Spawner/Spawner"];
  EXPECT_EQ(spawner["spawned"], 5);
  // The marker flips 2 s after start-up (frame 121).
  EXPECT_EQ(lines[119]["objects"]["Spawner/Spawner"]["markerShown"], true);
  EXPECT_EQ(spawner["markerShown"], false);
}

TEST_F(RunnerTest, TheSameRunGivesTheSameTrace) {
  auto a = dir / "a.jsonl", b = dir / "b.jsonl";
  ASSERT_EQ(RunRunner("--frames 90 --dt 0.02 --trace " + a.string()).code, 0);
  ASSERT_EQ(RunRunner("--frames 90 --dt 0.02 --trace " + b.string()).code, 0);
  EXPECT_EQ(ReadTrace(a), ReadTrace(b));
}

TEST_F(RunnerTest, BadArgumentsAndUnknownScenesFailWithAClearLine) {
  struct Case {
    std::string args;
    int code;
    std::string says;
  };
  const Case cases[] = {
      {"--frames many", 2, "korvex-run: --frames takes a whole number of frames, not \"many\""},
      {"--dt 0", 2, "korvex-run: --dt takes seconds between 0 and 1, not \"0\""},
      {"--bogus", 2, "korvex-run: unknown option --bogus"},
      {"--scene Nowhere --frames 1", 1, "Scenes: no scene named \"Nowhere\" is registered."},
  };
  for (const auto& c : cases) {
    Result r = RunRunner(c.args);
    EXPECT_EQ(r.code, c.code) << c.args;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
  }
}

}  // namespace
