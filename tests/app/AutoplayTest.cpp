/*
 * Checks the command-line runner from outside, by its exit code, printed output, trace and stored
 * settings. The autoplay tests share one long run, made once for the suite, and read its parsed
 * frames, so no test may change them; the repeat test adds a shorter run to compare against. The
 * mission tests use a new directory for each test and start the runner once per case, since what
 * they check is what the runner prints and leaves in its settings store.
 */
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/storage/StoredSettings.h"
#include "tests/app/TimelineRun.h"
#include "tests/support/TestEngine.h"

namespace {

namespace fs = std::filesystem;
using kx::test::ReadTrace;
using kx::test::RunCommand;

// These names are looked up in the trace as name plus "/EnemyBehaviour", so they have to match the
// scene's object names exactly.
const char* const kBaseSoldiers[] = {"NorthWallPatrol", "WestGatePatrol", "EastWallPatrol", "BunkerSniper"};

std::string RunnerCommand(const fs::path& dir, const std::string& args) {
  return std::string(KORVEX_RUN_PATH) + " --scene Training --data-dir " + (dir / "data").string() + " " +
         args;
}

// The bot plays the training scene (the base's patrols) from its start through the real
// runner, with no timeline: two minutes of game time at most. Checked from the trace and the summary line.
class AutoplayTest : public ::testing::Test {
 protected:
  static constexpr int kFrames = 7200;
  // The result is not checked here: a failed run shows up through the exit code asserted in the
  // first test, which prints the output.
  static void SetUpTestSuite() {
    dir = new fs::path(kx::test::MakeTempDir("autoplay"));
    run = new kx::test::CommandResult(
        RunCommand(RunnerCommand(*dir, "--autoplay --frames " + std::to_string(kFrames) + " --trace " +
                                           (*dir / "trace.jsonl").string())));
    frames = new std::vector<nlohmann::json>(ReadTrace(*dir / "trace.jsonl"));
  }
  static void TearDownTestSuite() {
    fs::remove_all(*dir);
    delete frames;
    delete run;
    delete dir;
  }
  static const nlohmann::json& Objects(size_t f) { return (*frames)[f]["objects"]; }
  // The first frame (index) from which the soldier is gone or dead, or -1.
  static int Fallen(const std::string& name) {
    for (size_t f = 0; f < frames->size(); ++f) {
      // A soldier missing from the frame counts as fallen. That test has to come first, since the
      // iterator must not be dereferenced when nothing was found.
      auto it = Objects(f).find(name + "/EnemyBehaviour");
      if (it == Objects(f).end() || !(*it)["alive"].get<bool>()) {
        return static_cast<int>(f);
      }
    }
    return -1;
  }

  static inline fs::path* dir = nullptr;
  static inline kx::test::CommandResult* run = nullptr;
  static inline std::vector<nlohmann::json>* frames = nullptr;
};

TEST_F(AutoplayTest, TheBotClearsTheBaseWithHealthLeft) {
  ASSERT_EQ(run->code, 0) << run->output;
  ASSERT_FALSE(frames->empty());
  // Without this a misspelt name would look like a soldier who fell in frame 0.
  for (const char* name : kBaseSoldiers) {
    ASSERT_NE(Objects(0).find(std::string(name) + "/EnemyBehaviour"), Objects(0).end())
        << name << " at start";
  }
  int last = 0;
  for (const char* name : kBaseSoldiers) {
    const int f = Fallen(name);
    // Fallen gives -1 for a soldier who never fell, and 0 would mean gone from the start; both
    // fail here.
    EXPECT_GT(f, 0) << name << " still stands";
    last = std::max(last, f);
  }
  // Stops the test when nobody fell, as the checks below would otherwise read the opening frame.
  ASSERT_GT(last, 0);
  EXPECT_LT((*frames)[static_cast<size_t>(last)]["time"].get<double>(), 110.0) << "the base in under 110 s";
  EXPECT_GT(Objects(static_cast<size_t>(last))["Player/PlayerHP"]["hp"].get<float>(), 0.0f);

  // Every shot the bot counts is a round gone from the rifle: the count is the gun's own.
  const auto& bot = Objects(static_cast<size_t>(last))["Autoplay/AutoplayBot"];
  const int shots = bot["shots"];
  EXPECT_GE(shots, 4) << "at least a round a soldier";
  int fired = 0;
  int mag = Objects(0)["AssaultRifle/PlayerWeapon"]["mag"];
  for (size_t f = 1; f <= static_cast<size_t>(last); ++f) {
    const int now = Objects(f)["AssaultRifle/PlayerWeapon"]["mag"];
    // Only drops count, so a reload adds nothing: a magazine going 30, 29, 28, 30, 29 gives 1 + 1
    // + 0 + 1 = 3 rounds fired.
    fired += now < mag ? mag - now : 0;
    mag = now;
  }
  EXPECT_EQ(shots, fired);
}

TEST_F(AutoplayTest, TheSummaryLineIsPrintedAndAgreesWithTheTracesLastFrame) {
  const size_t at = run->output.find("autoplay: won=");
  ASSERT_NE(at, std::string::npos) << run->output;
  const std::string line = run->output.substr(at, run->output.find('\n', at) - at);
  const auto& last = frames->back()["objects"]["Autoplay/AutoplayBot"];
  char expected[128];
  // The trace's numbers are rounded here to the line's own precision, one decimal for seconds and
  // none for health, so the texts can be compared whole.
  std::snprintf(expected, sizeof expected, "autoplay: won=%d seconds=%.1f health=%.0f shots=%d",
                last["won"].get<bool>() ? 1 : 0, last["seconds"].get<double>(), last["health"].get<double>(),
                last["shots"].get<int>());
  EXPECT_EQ(line, expected);
  if (last["done"].get<bool>()) {
    EXPECT_EQ(last["summary"], line) << "a finished run ends its trace with the line";
    EXPECT_LT(frames->size(), static_cast<size_t>(kFrames));
  } else {
    EXPECT_EQ(frames->size(), static_cast<size_t>(kFrames)) << "only the cap ends an unfinished run";
    // Searching backwards from position 0 can match only at the start, so this tests the line's
    // prefix.
    EXPECT_EQ(line.rfind("autoplay: won=0 ", 0), 0u);
  }
}

// The first 1800 frames, 30 s at 60 per second, must equal the shared run's frame for frame and
// field for field, so chance or real time leaking into any traced value fails the test.
TEST_F(AutoplayTest, TheSameRunPlaysTheSameWay) {
  const fs::path again = kx::test::MakeTempDir("autoplay-again");
  const int n = 1800;
  const auto r = RunCommand(RunnerCommand(
      again, "--autoplay --frames " + std::to_string(n) + " --trace " + (again / "trace.jsonl").string()));
  ASSERT_EQ(r.code, 0) << r.output;
  const auto second = ReadTrace(again / "trace.jsonl");
  // Removed before the remaining assertions, which would leave the directory behind if they ended
  // the test early.
  fs::remove_all(again);
  ASSERT_EQ(second.size(), static_cast<size_t>(n));
  for (size_t f = 0; f < second.size(); ++f) {
    ASSERT_EQ(second[f], (*frames)[f]) << "frame " << f + 1;
  }
}

class MissionOptionTest : public ::testing::Test {
 protected:
  fs::path dir = kx::test::MakeTempDir("mission");
  ~MissionOptionTest() override { fs::remove_all(dir); }
  int Stored(std::string_view key) {
    kx::SettingsStore store(dir / "data" / "settings.db");
    // The fallback of -1 tells a key that was never written from a stored 0.
    return store.GetInt(key, -1);
  }
};

TEST_F(MissionOptionTest, AMissionOutsideOneToFortyIsAUsageError) {
  // The list includes both neighbours of the allowed range, 0 and 41, and a number with a letter
  // after it, which must not be read as 7.
  for (const char* bad : {"0", "41", "-1", "7x", "''"}) {
    const auto r = RunCommand(RunnerCommand(dir, std::string("--frames 1 --mission ") + bad));
    EXPECT_EQ(r.code, 2) << bad;
    EXPECT_NE(r.output.find("korvex-run: --mission takes a whole number from 1 to 40, not "),
              std::string::npos)
        << r.output;
    EXPECT_FALSE(fs::exists(dir / "data" / "settings.db")) << "nothing stored for " << bad;
  }
  const auto r = RunCommand(RunnerCommand(dir, "--frames 1 --autoplay --touch"));
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(
      r.output.find("korvex-run: --autoplay plays with the keyboard, mouse and pad controls, not --touch"),
      std::string::npos)
      << r.output;
}

TEST_F(MissionOptionTest, TheChoiceIsStoredAndProgressRaisedOnlyWhenBelowIt) {
  struct Case {
    int progress;  // -1: never written
    int mission;
    int progressAfter;
    std::string says;
  };
  // Progress never written counts as 0. Equal progress is not reported as raised, and 41, above
  // the highest mission, must not be pulled down to 40.
  const Case cases[] = {
      {-1, 7, 7, "korvex-run: mission 7 chosen; progress raised from 0 to 7."},
      {3, 7, 7, "korvex-run: mission 7 chosen; progress raised from 3 to 7."},
      {7, 7, 7, "korvex-run: mission 7 chosen."},
      {12, 7, 12, "korvex-run: mission 7 chosen."},
      {41, 40, 41, "korvex-run: mission 40 chosen."},
  };
  for (const Case& c : cases) {
    // The cases share one directory, so the store is wiped each time; otherwise the progress of
    // one case would carry over into the next.
    fs::remove_all(dir / "data");
    fs::create_directories(dir / "data");
    if (c.progress >= 0) {
      // The store is a temporary, destroyed at the end of this statement, so the test no longer
      // holds it when the runner starts.
      kx::SettingsStore(dir / "data" / "settings.db").SetInt("LevelsNew", c.progress);
    }
    const auto r = RunCommand(RunnerCommand(dir, "--frames 1 --mission " + std::to_string(c.mission)));
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find(c.says + "\n"), std::string::npos) << r.output;
    EXPECT_EQ(Stored("LevelSec"), c.mission);
    EXPECT_EQ(Stored("LevelsNew"), c.progressAfter);
  }
}

}  // namespace
