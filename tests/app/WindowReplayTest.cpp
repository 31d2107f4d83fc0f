/*
 * Runs the game and the headless runner as separate processes and judges them by their traces,
 * exit codes and printed messages. The first test feeds one timeline to both programs and compares
 * the traces frame by frame. The second points pictures and a recording at places that cannot take
 * them and expects the error text and no message of success. Both work in a temporary folder that
 * they remove at the end.
 */
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/app/TimelineRun.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TinyDisk.h"

namespace {

using kx::test::CommandResult;
using kx::test::ReadTrace;
using kx::test::RunCommand;

// The variables stand before the program's path, so the shell sets them for that one process.
const std::string kGame = std::string("SDL_VIDEODRIVER=offscreen KORVEX_AUDIO=silent ") + KORVEX_GAME_PATH;

// The same timeline through the game in a window (SDL's offscreen driver) and through the
// headless runner: a replay steps the same fixed frame time in both, however long the
// window's frames really take, so both end in the same place.
// (In the suite of the window tests: both draw through the system's GL driver.)
TEST(GameWindowTest, AWindowReplayEndsWhereTheHeadlessReplayEnds) {
  const auto dir = kx::test::MakeTempDir("window-replay");
  const auto timeline = dir / "walk.txt";
  // The stream is a temporary that closes at the end of this statement, so the timeline is
  // complete on disk before either program reads it.
  std::ofstream(timeline) << "# walk, turn while walking, jump\n"
                          << "10 key w down\n30 mouse 40 0\n31 mouse 40 0\n32 mouse 40 0\n"
                          << "50 key space down\n52 key space up\n80 key w up\n";
  const std::string common =
      " --scene Military --input " + timeline.string() + " --dt 0.02 --trace " + (dir / "%s.jsonl").string();
  // Builds the command line for one program. The name takes the place of the %s in the trace path
  // and also names the data folder and the output file, so \"headless\" writes headless.jsonl and
  // headless.txt and the two runs share no file but the timeline.
  auto command = [&](const std::string& program, const std::string& name, const std::string& extra) {
    std::string c = program + common + " --data-dir " + (dir / name).string() + extra + " > " +
                    (dir / (name + ".txt")).string() + " 2>&1";
    c.replace(c.find("%s"), 2, name);
    return c;
  };
  const int frames = 100;
  ASSERT_EQ(std::system(command(KORVEX_RUN_PATH, "headless", " --frames " + std::to_string(frames)).c_str()),
            0);
  ASSERT_EQ(
      std::system(command("SDL_VIDEODRIVER=offscreen KORVEX_AUDIO=silent " + std::string(KORVEX_GAME_PATH),
                          "window", " --windowed --quit-after " + std::to_string(frames))
                      .c_str()),
      0);
  const auto headless = ReadTrace(dir / "headless.jsonl");
  const auto window = ReadTrace(dir / "window.jsonl");
  // The loop below indexes both traces up to this count, so a short one has to stop the test here.
  ASSERT_EQ(headless.size(), static_cast<size_t>(frames));
  ASSERT_EQ(window.size(), static_cast<size_t>(frames));

  auto player = [](const nlohmann::json& frame) { return frame["objects"]["Player/PlayerBehaviour"]; };
  bool jumped = false;
  for (int f = 0; f < frames; ++f) {
    SCOPED_TRACE("frame " + std::to_string(f + 1));
    EXPECT_NEAR(window[f]["time"].get<double>(), headless[f]["time"].get<double>(), 1e-6);
    const auto a = player(headless[f]);
    const auto b = player(window[f]);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(b["position"][i].get<double>(), a["position"][i].get<double>(), 0.001);
    }
    EXPECT_NEAR(b["yaw"].get<double>(), a["yaw"].get<double>(), 0.01);
    // One airborne frame is enough. Without it the two runs could agree merely because the jump
    // never happened.
    jumped = jumped || !a["grounded"].get<bool>();
  }
  EXPECT_NEAR(window.back()["time"].get<double>(), frames * 0.02, 1e-4)
      << "the fixed step, not the real time";
  // The timeline did something to compare: the player walked, turned and left the ground.
  const auto start = player(headless.front())["position"];
  const auto end = player(headless.back())["position"];
  // Distance over the ground, x and z, so that the jump does not count as walking.
  EXPECT_GT(std::hypot(end[0].get<double>() - start[0].get<double>(),
                       end[2].get<double>() - start[2].get<double>()),
            1.0);
  EXPECT_NE(player(headless.back())["yaw"], player(headless.front())["yaw"]);
  EXPECT_TRUE(jumped);
  std::filesystem::remove_all(dir);
}

// A picture or a recording that cannot be written whole is an error, never "written" or
// "saved"; a partial file is removed.
TEST(GameWindowTest, APictureOrARecordingThatCannotBeWrittenWholeIsAnError) {
  const auto dir = kx::test::MakeTempDir("unwritable");
  const std::string data = " --data-dir " + (dir / "data").string();
  const std::string runner = KORVEX_RUN_PATH;
  // One command with the exit code and the message it must give.
  struct Case {
    std::string command;
    int code;
    std::string says;
  };
  // On Linux /dev/full opens normally and then fails each write for lack of space, while the
  // missing folder already fails at opening. A lost picture makes the runner exit with 1; a lost
  // recording still lets the game exit with 0.
  const Case cases[] = {
      {runner + " --scene Showcase --frames 2 --screenshot /dev/full" + data, 1,
       "Renderer: cannot write /dev/full (No space left on device)"},
      {runner + " --scene Showcase --frames 2 --screenshot /nonexistent/korvex/shot.png" + data, 1,
       "Renderer: cannot write /nonexistent/korvex/shot.png (No such file or directory)"},
      {kGame + " --windowed --scene Showcase --quit-after 3 --record /dev/full" + data, 0,
       "Input recorder: cannot write /dev/full (No space left on device); the recording is lost."},
  };
  for (const auto& c : cases) {
    const CommandResult r = RunCommand(c.command);
    EXPECT_EQ(r.code, c.code) << c.command << "\n" << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.command << "\n" << r.output;
    EXPECT_EQ(r.output.find("written to"), std::string::npos) << c.command << "\n" << r.output;
  }

  // A disk too small for the picture.
  std::filesystem::create_directories(dir / "disk");
  // The data folder stays outside the 16 KiB disk, so the picture is what runs out of room.
  const auto run = kx::test::OnTinyDisk(dir / "disk", 16 * 1024, [&](const std::filesystem::path& disk) {
    const auto shot = disk / "shot.png";
    const CommandResult r =
        RunCommand(runner + " --scene Showcase --frames 2 --screenshot " + shot.string() + data);
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("Renderer: cannot write " + shot.string() + " (No space left on device)"),
              std::string::npos)
        << r.output;
    EXPECT_FALSE(std::filesystem::exists(shot)) << "a partial picture is removed";
  });
  // Removed before the skip below, which returns from the test at once.
  std::filesystem::remove_all(dir);
  if (!run.ran) {
    GTEST_SKIP() << "no small filesystem can be made here: " << run.skipReason;
  }
  // Carries a failed check inside the callback over to the result of this test.
  EXPECT_TRUE(run.passed) << "a check on the full disk failed (printed above)";
}

}  // namespace
