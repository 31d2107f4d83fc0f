#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/storage/StoredSettings.h"
#include "tests/app/TimelineRun.h"
#include "tests/support/TestEngine.h"

namespace {

namespace fs = std::filesystem;

// The bot plays missions of the play scene through the real runner, as a player would
// through the controls; a mission counts as won when its finish menu shows.
struct BotRun {
  BotRun(const std::string& tag, const std::string& args) : dir(kx::test::MakeTempDir(tag)) {
    result = kx::test::RunCommand(std::string(KORVEX_RUN_PATH) + " --scene Military --autoplay --data-dir " +
                                  (dir / "data").string() + " --trace " + (dir / "trace.jsonl").string() +
                                  " " + args);
  }
  ~BotRun() { fs::remove_all(dir); }
  std::vector<std::string> Summaries() const {
    std::vector<std::string> lines;
    for (size_t at = result.output.find("autoplay: "); at != std::string::npos;
         at = result.output.find("autoplay: ", at + 1)) {
      lines.push_back(result.output.substr(at, result.output.find('\n', at) - at));
    }
    return lines;
  }
  int Stored(std::string_view key) const {
    return kx::SettingsStore(dir / "data" / "settings.db").GetInt(key, -1);
  }

  fs::path dir;
  kx::test::CommandResult result;
};

class MissionBotTest : public ::testing::TestWithParam<int> {};

TEST_P(MissionBotTest, TheBotWinsTheMission) {
  const int mission = GetParam();
  BotRun run("mission-bot", "--mission " + std::to_string(mission) + " --frames 36000");
  ASSERT_EQ(run.result.code, 0) << run.result.output;
  const auto lines = run.Summaries();
  ASSERT_EQ(lines.size(), 1u) << run.result.output;
  EXPECT_EQ(lines[0].rfind("autoplay: won=1 ", 0), 0u) << lines[0];
  const auto frames = kx::test::ReadTrace(run.dir / "trace.jsonl");
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.front()["objects"]["LevelsOyun/LevelsOyun"]["mission"].get<int>(), mission);
}

// The four missions CI plays: the base's first, the helicopter out, the first in the snow and
// the last in the west camp.
INSTANTIATE_TEST_SUITE_P(Missions, MissionBotTest, ::testing::Values(1, 2, 19, 40));

TEST(MissionBotPlayOnTest, AWinFreezesTheGameAndContinuePlaysTheNextMissionWithTheCoinsPaid) {
  // Missions 1 and 2 take about 100 s of game time with their two 4 s freezes.
  BotRun run("mission-play-on", "--play-on --frames 7200");
  ASSERT_EQ(run.result.code, 0) << run.result.output;
  const auto lines = run.Summaries();
  ASSERT_GE(lines.size(), 2u) << run.result.output;
  EXPECT_EQ(lines[0].rfind("autoplay: mission=1 won=1 ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("autoplay: mission=2 won=1 ", 0), 0u) << lines[1];
  EXPECT_EQ(run.Stored("Coins"), 800);
  EXPECT_EQ(run.Stored("LevelsNew"), 3);
  EXPECT_EQ(run.Stored("LevelSec"), 3);

  // The finish menu freezes game time 4 s after the win; Continue lets it run again.
  const auto frames = kx::test::ReadTrace(run.dir / "trace.jsonl");
  size_t won = 0;
  while (won < frames.size() && !frames[won]["objects"]["Autoplay/AutoplayBot"]["done"].get<bool>()) {
    ++won;
  }
  ASSERT_LT(won, frames.size());
  const double at = frames[won]["time"].get<double>();
  size_t frozen = won;
  while (frozen + 1 < frames.size() &&
         frames[frozen + 1]["time"].get<double>() > frames[frozen]["time"].get<double>()) {
    ++frozen;
  }
  EXPECT_NEAR(frames[frozen]["time"].get<double>() - at, 4.0, 0.1) << "frozen 4 s of game time after the win";
}

}  // namespace
