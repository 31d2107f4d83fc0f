#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/app/TimelineRun.h"
#include "tests/support/TestEngine.h"

namespace {

namespace fs = std::filesystem;
using kx::test::RunCommand;

// A mission with soldiers, traffic and the bot: long enough for the first fight, where the
// soldiers' draws come in.
const std::string kMission = " --scene Military --mission 1 --frames 1500";

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint64_t Hash(const std::string& bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (const unsigned char c : bytes) {
    h = (h ^ c) * 0x100000001b3ull;
  }
  return h;
}

// The first frame where two traces part, for the failure message.
std::string FirstDifference(const fs::path& a, const fs::path& b) {
  const auto x = kx::test::ReadTrace(a);
  const auto y = kx::test::ReadTrace(b);
  for (size_t f = 0; f < std::min(x.size(), y.size()); ++f) {
    if (x[f] != y[f]) {
      for (const auto& [key, value] : x[f]["objects"].items()) {
        if (!y[f]["objects"].contains(key) || y[f]["objects"][key] != value) {
          return "frame " + std::to_string(f + 1) + ": " + key + " " + value.dump() + " against " +
                 y[f]["objects"].value(key, nlohmann::json()).dump();
        }
      }
      return "frame " + std::to_string(f + 1);
    }
  }
  return x.size() == y.size() ? "none"
                              : "lengths " + std::to_string(x.size()) + " and " + std::to_string(y.size());
}

// Runs in a folder of their own.
struct Runs {
  Runs() : dir(kx::test::MakeTempDir("determinism")) {}
  ~Runs() { fs::remove_all(dir); }

  // Runs a program with a fresh data folder and a trace named after the run; the trace's path.
  fs::path Run(const std::string& program, const std::string& name, const std::string& args) {
    const fs::path trace = dir / (name + ".jsonl");
    const auto r =
        RunCommand(program + args + " --data-dir " + (dir / name).string() + " --trace " + trace.string());
    EXPECT_EQ(r.code, 0) << name << "\n" << r.output;
    return trace;
  }
  void ExpectSame(const fs::path& a, const fs::path& b) {
    EXPECT_EQ(Hash(Read(a)), Hash(Read(b)))
        << a.filename() << " and " << b.filename() << " part at " << FirstDifference(a, b);
  }

  fs::path dir;
};

TEST(ReplayDeterminismTest, TheBotsMissionWithOneSeedGivesOneTraceAndAnotherSeedAnother) {
  Runs runs;
  const std::string runner = std::string(KORVEX_RUN_PATH) + kMission + " --autoplay";
  const fs::path first = runs.Run(runner, "first", " --seed 5");
  const fs::path second = runs.Run(runner, "second", " --seed 5");
  const fs::path other = runs.Run(runner, "other", " --seed 6");
  ASSERT_EQ(kx::test::ReadTrace(first).size(), 1500u);
  runs.ExpectSame(first, second);
  EXPECT_NE(Hash(Read(first)), Hash(Read(other))) << "the seed reaches the soldiers' draws";
}

// What the bot pressed, recorded with its seed, plays the same mission again without it: in
// the window and headless alike, frame for frame, the seed taken from the recording.
// (In the suite of the window tests: the window draws through the system's GL driver.)
TEST(GameWindowTest, ARecordingOfTheBotReplaysTheSameInTheWindowAndHeadless) {
  Runs runs;
  const fs::path recording = runs.dir / "bot.txt";
  const fs::path played =
      runs.Run(KORVEX_RUN_PATH, "played", kMission + " --autoplay --seed 5 --record " + recording.string());
  ASSERT_EQ(Read(recording).rfind("# recorded input timeline\nseed 5\n", 0), 0u)
      << Read(recording).substr(0, 80);

  const std::string replay = " --scene Military --input " + recording.string();
  const fs::path headless = runs.Run(KORVEX_RUN_PATH, "headless", replay + " --frames 1500");
  const fs::path window =
      runs.Run("SDL_VIDEODRIVER=offscreen KORVEX_AUDIO=silent " + std::string(KORVEX_GAME_PATH), "window",
               replay + " --windowed --quit-after 1500");
  runs.ExpectSame(headless, window);

  // The played run is the replay plus the bot's own entry.
  std::vector<nlohmann::json> withBot = kx::test::ReadTrace(played);
  const auto replayed = kx::test::ReadTrace(headless);
  ASSERT_EQ(withBot.size(), replayed.size());
  for (size_t f = 0; f < withBot.size(); ++f) {
    withBot[f]["objects"].erase("Autoplay/AutoplayBot");
    ASSERT_EQ(withBot[f], replayed[f]) << "frame " << f + 1;
  }

  // Another seed over the same presses plays another game, and says so.
  const auto r =
      RunCommand(std::string(KORVEX_RUN_PATH) + replay + " --frames 1500 --seed 6 --data-dir " +
                 (runs.dir / "reseeded").string() + " --trace " + (runs.dir / "reseeded.jsonl").string());
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("korvex-run: --seed 6 is used, not the timeline's seed 5."), std::string::npos)
      << r.output;
  EXPECT_NE(Hash(Read(runs.dir / "reseeded.jsonl")), Hash(Read(headless)));
}

}  // namespace
