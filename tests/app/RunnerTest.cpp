/*
 * Runs the runner and the game as child processes and judges them from outside, by exit code,
 * printed text and the JSON trace. Commands go through the shell with standard error folded into
 * the output, so a message is found whichever stream it was printed on. The tests cover frame
 * numbers and times in a trace, repeatability, the refusal of bad options and a trace target that
 * cannot be written. Traces and data folders that a test names itself live in the fixture's
 * temporary folder.
 */
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/app/TimelineRun.h"
#include "tests/support/TestEngine.h"

namespace {

using kx::test::CommandResult;
using kx::test::ReadTrace;
using kx::test::RunCommand;

// The KORVEX_RUN environment variable, when set, picks another runner binary; otherwise the path
// fixed at compile time is used.
std::string Runner() {
  const char* path = std::getenv("KORVEX_RUN");
  return path ? path : KORVEX_RUN_PATH;
}

// The arguments are pasted into a shell command line as they are, so callers do their own quoting:
// '' reaches the runner as an empty argument, and ' 12' keeps its leading space.
CommandResult RunRunner(const std::string& args) { return RunCommand(Runner() + " " + args); }

class RunnerTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so this initialiser makes a new folder
  // before the body runs, and the destructor removes it even when an ASSERT ends the body early.
  std::filesystem::path dir = kx::test::MakeTempDir("runner");
  ~RunnerTest() override { std::filesystem::remove_all(dir); }
};

TEST_F(RunnerTest, TracesEveryFrameOfTheShowcase) {
  auto trace = dir / "trace.jsonl";
  CommandResult r = RunRunner("--scene Showcase --frames 130 --trace " + trace.string() + " --data-dir " +
                              (dir / "data").string());
  ASSERT_EQ(r.code, 0) << r.output;
  auto lines = ReadTrace(trace);
  ASSERT_EQ(lines.size(), 130u);
  EXPECT_EQ(lines.front()["frame"], 1);
  EXPECT_EQ(lines.back()["frame"], 130);
  // Frame 1 already stands one step in, so with the default step of 1/60 s frame 130 is at 130/60,
  // about 2.167 s.
  EXPECT_NEAR(lines.back()["time"].get<double>(), 130.0 / 60.0, 1e-4);
  // Sparks every 0.5 s from the first frame: frames 1, 31, 61, 91, 121.
  const auto& spawner = lines.back()["objects"]["Spawner/Spawner"];
  // The sixth spark would be due at frame 151, past the end of this run.
  EXPECT_EQ(spawner["spawned"], 5);
  // The marker flips 2 s after start-up (frame 121).
  EXPECT_EQ(lines[119]["objects"]["Spawner/Spawner"]["markerShown"], true);
  // Index 119 above is frame 120, the last one before the flip; this is frame 130, after it.
  EXPECT_EQ(spawner["markerShown"], false);
}

TEST_F(RunnerTest, TheSameRunGivesTheSameTrace) {
  auto a = dir / "a.jsonl", b = dir / "b.jsonl";
  ASSERT_EQ(RunRunner("--frames 90 --dt 0.02 --trace " + a.string()).code, 0);
  ASSERT_EQ(RunRunner("--frames 90 --dt 0.02 --trace " + b.string()).code, 0);
  // Parsed frames are compared, not file bytes, so a failure means the data differs.
  EXPECT_EQ(ReadTrace(a), ReadTrace(b));
}

// The assignments in front hold for this one command only; SDL's offscreen driver lets the game
// start without a display.
std::string Game() {
  return std::string("SDL_VIDEODRIVER=offscreen KORVEX_AUDIO=silent ") + KORVEX_GAME_PATH;
}

TEST_F(RunnerTest, BadArgumentsAndUnknownScenesFailWithAClearLine) {
  // One command line, the exit code it must give and a piece of text its output must contain. Code
  // 2 is for a refused option, code 1 for options that are well formed but name an unknown scene.
  struct Case {
    std::string args;
    int code;
    std::string says;
  };
  // The values probe the edges of the parser. 2147483648 is one past the largest signed 32-bit
  // number, 4294967297 is 2^32 + 1 and would become a valid 1 if cut to 32 bits, and
  // 99999999999999999999 does not fit in 64 bits. Signs, spaces, exponents and trailing letters
  // must be refused too, not skipped or half read.
  const std::string frames = "korvex-run: --frames takes a whole number from 1 to 2147483647, not ";
  const std::string dt = "korvex-run: --dt takes seconds between 0 and 1, not ";
  const Case cases[] = {
      {"--frames many", 2, frames + "\"many\""},
      {"--frames ''", 2, frames + "\"\""},
      {"--frames 2147483648", 2, frames + "\"2147483648\""},
      {"--frames 4294967297", 2, frames + "\"4294967297\""},
      {"--frames 99999999999999999999", 2, frames + "\"99999999999999999999\""},
      {"--frames -3", 2, frames + "\"-3\""},
      {"--frames 0", 2, frames + "\"0\""},
      {"--frames 12x", 2, frames + "\"12x\""},
      {"--frames ' 12'", 2, frames + "\" 12\""},
      {"--frames +12", 2, frames + "\"+12\""},
      {"--frames 1e3", 2, frames + "\"1e3\""},
      {"--frames", 2, "korvex-run: --frames needs a value"},
      {"--dt 0", 2, dt + "\"0\""},
      {"--dt ''", 2, dt + "\"\""},
      {"--dt nan", 2, dt + "\"nan\""},
      {"--dt inf", 2, dt + "\"inf\""},
      {"--dt -0.02", 2, dt + "\"-0.02\""},
      {"--dt 0.02s", 2, dt + "\"0.02s\""},
      {"--dt 2", 2, dt + "\"2\""},
      {"--frame 0 --screenshot x.png", 2,
       "korvex-run: --frame takes a whole number from 1 to 2147483647, not \"0\""},
      {"--frame 4294967297", 2,
       "korvex-run: --frame takes a whole number from 1 to 2147483647, not \"4294967297\""},
      {"--width 99999", 2, "korvex-run: --width takes a whole number from 16 to 8192, not \"99999\""},
      {"--height ''", 2, "korvex-run: --height takes a whole number from 16 to 8192, not \"\""},
      {"--mission 0", 2, "korvex-run: --mission takes a whole number from 1 to 40, not \"0\""},
      {"--mission 41", 2, "korvex-run: --mission takes a whole number from 1 to 40, not \"41\""},
      {"--seed -1", 2, "korvex-run: --seed takes a whole number from 0 to 18446744073709551615, not \"-1\""},
      {"--seed 18446744073709551616", 2,
       "korvex-run: --seed takes a whole number from 0 to 18446744073709551615, not "
       "\"18446744073709551616\""},
      {"--seed 0x10", 2,
       "korvex-run: --seed takes a whole number from 0 to 18446744073709551615, not \"0x10\""},
      {"--seed ''", 2, "korvex-run: --seed takes a whole number from 0 to 18446744073709551615, not \"\""},
      {"--stats-every 0", 2,
       "korvex-run: --stats-every takes a whole number from 1 to 2147483647, not \"0\""},
      {"--bogus", 2, "korvex-run: unknown option --bogus"},
      {"--scene Nowhere --frames 1", 1, "Scenes: no scene named \"Nowhere\" is registered."},
  };
  // EXPECT lets the loop go on after a failure, so one run reports each broken case, named by its
  // arguments.
  for (const auto& c : cases) {
    CommandResult r = RunRunner(c.args);
    EXPECT_EQ(r.code, c.code) << c.args;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
    EXPECT_EQ(r.output.find("frames of"), std::string::npos) << c.args << ": nothing may run";
  }
  // The game takes the same care; a bad option stops it before any window opens.
  const Case game[] = {
      {"--quit-after 4294967297", 2,
       "korvex: --quit-after takes a whole number from 1 to 2147483647, not \"4294967297\""},
      {"--quit-after ''", 2, "korvex: --quit-after takes a whole number from 1 to 2147483647, not \"\""},
      {"--width 1280px", 2, "korvex: --width takes a whole number from 320 to 8192, not \"1280px\""},
      {"--height -720", 2, "korvex: --height takes a whole number from 240 to 8192, not \"-720\""},
      {"--dt nan", 2, "korvex: --dt takes seconds between 0 and 1, not \"nan\""},
      {"--seed 1.5", 2, "korvex: --seed takes a whole number from 0 to 18446744073709551615, not \"1.5\""},
  };
  for (const auto& c : game) {
    // RunRunner would put the runner's path in front, so the game's command goes to RunCommand
    // directly. Its limits are its own: width starts at 320 here but at 16 in the runner.
    CommandResult r = RunCommand(Game() + " " + c.args);
    EXPECT_EQ(r.code, c.code) << c.args;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
  }
}

// On Linux /dev/full opens normally and then fails writes with "no space left", so the error shows
// only if the runner checks its writes, not just the opening. The arguments are valid, hence code
// 1 and not 2.
TEST_F(RunnerTest, ATraceThatCannotBeWrittenWholeIsAnError) {
  CommandResult r =
      RunRunner("--scene Showcase --frames 2 --trace /dev/full --data-dir " + (dir / "data").string());
  EXPECT_EQ(r.code, 1) << r.output;
  EXPECT_NE(r.output.find("korvex-run: cannot write /dev/full whole"), std::string::npos) << r.output;
}

}  // namespace
