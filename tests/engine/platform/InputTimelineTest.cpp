/*
 * Checks the text form of recorded input in both directions: InputTimeline parses lines into
 * events stamped with a frame, and InputRecorder writes such events so that they parse back equal.
 * Bad lines, missing files and failed writes are reported through the Log, which is shared by the
 * whole process, so the tests clear it and then compare its exact text. The final test goes
 * further and runs a parsed timeline and an injected event through PlatformService to see what
 * reaches Input.
 */
#include "engine/core/Random.h"
#include "engine/platform/InputTimeline.h"

#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputRecorder.h"
#include "engine/platform/PlatformService.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TinyDisk.h"

namespace kx {
namespace {

class InputTimelineTest : public ::testing::Test {
 protected:
  // The Log outlives a single test, so it is emptied here: errors left by an earlier test would
  // break the exact comparisons. Echo is off because many tests provoke errors on purpose.
  InputTimelineTest() {
    Log::SetEcho(false);
    Log::Clear();
  }
};

TEST_F(InputTimelineTest, ParsesEveryEventKindWithCommentsAndBlankLines) {
  // Beyond the event kinds, the text mixes in leading spaces, a Windows line end, a key name of
  // two words and a last line without a newline. None of these may cost an event or cause an
  // error.
  const InputTimeline t = InputTimeline::Parse(
      "# a comment line\n"
      "\n"
      "1 key w down   # trailing comment\n"
      "  2 key left shift up\n"
      "3 button right down\n"
      "3 button middle up\n"
      "4 mouse -12.5 3\n"
      "5 touch 2 down 100 200\r\n"
      "6 touch 2 move 110.25 190\n"
      "7 touch 2 up 110 190\n"
      "8 touch 2 cancel 1 2\n"
      "9 key f12 down\n"
      "9 pad axis lefty -0.8\n"
      "9 pad axis righttrigger 1\n"
      "10 pad button dpright down\n"
      "10 pad button a up");
  // The message is evaluated just when the check fails, and then there is at least one error, so
  // the index 0 is not read from an empty list.
  EXPECT_TRUE(Log::Errors().empty()) << Log::Errors()[0];
  // Mouse and touch values are compared as written, y down: the flip to y up happens later, in the
  // input state and not in the parser.
  const std::vector<TimedInputEvent> expected = {
      {1, InputEvent::KeyEvent(KeyCode::W, true)},
      {2, InputEvent::KeyEvent(KeyCode::LeftShift, false)},
      {3, InputEvent::ButtonEvent(1, true)},
      {3, InputEvent::ButtonEvent(2, false)},
      {4, InputEvent::MouseEvent(-12.5f, 3.0f)},
      {5, InputEvent::TouchEvent(2, TouchAction::Down, 100, 200)},
      {6, InputEvent::TouchEvent(2, TouchAction::Move, 110.25f, 190)},
      {7, InputEvent::TouchEvent(2, TouchAction::Up, 110, 190)},
      {8, InputEvent::TouchEvent(2, TouchAction::Cancel, 1, 2)},
      {9, InputEvent::KeyEvent(KeyCode::F12, true)},
      {9, InputEvent::PadAxisEvent(PadAxis::LeftY, -0.8f)},
      {9, InputEvent::PadAxisEvent(PadAxis::RightTrigger, 1.0f)},
      {10, InputEvent::PadButtonEvent(PadButton::DpadRight, true)},
      {10, InputEvent::PadButtonEvent(PadButton::A, false)},
  };
  EXPECT_EQ(t.Events(), expected);
  // The highest frame that has an event, taken from the last two lines.
  EXPECT_EQ(t.LastFrame(), 10);
}

TEST_F(InputTimelineTest, BadLinesAreReportedAndSkipped) {
  struct Case {
    const char* line;
    const char* error;
  };
  // Each line breaks one rule, and the message shows which check caught it. For numbers there are
  // three stages: 1e39 does not fit a float and is a bad number, nan and inf are read but are not
  // finite, and 1e9 is finite but beyond the limit. Names are lower case, so pad button "A" is
  // unknown. The seed range ends at 2^64 - 1, so one more is refused.
  const Case cases[] = {
      {"x key w down", "bad frame number \"x\""},
      {"-3 key w down", "bad frame number \"-3\""},
      {"5", "missing event"},
      {"5 jump", "unknown event \"jump\""},
      {"5 key q", "expected \"key <name> down|up\""},
      {"5 key enter down", "unknown key \"enter\""},
      {"5 key w pressed", "expected down or up, got \"pressed\""},
      {"5 button side down", "unknown button \"side\""},
      {"5 mouse 1", "expected \"mouse <dx> <dy>\""},
      {"5 mouse 1 two", "bad mouse movement"},
      {"5 touch 1 down 10", "expected \"touch <id> down|move|up|cancel <x> <y>\""},
      {"5 touch one down 10 10", "bad finger id \"one\""},
      {"5 touch 1 tap 10 10", "expected down, move, up or cancel, got \"tap\""},
      {"5 touch 1 down 10 1e", "bad touch position"},
      {"5 mouse nan 1", "mouse movement \"nan\" is not a finite number"},
      {"5 mouse 1 -inf", "mouse movement \"-inf\" is not a finite number"},
      {"5 mouse 1e9 0", "mouse movement \"1e9\" is beyond 100000 pixels"},
      {"5 mouse 1e39 0", "bad mouse movement"},
      {"5 touch 1 down NaN 10", "touch position \"NaN\" is not a finite number"},
      {"5 touch 1 move 10 infinity", "touch position \"infinity\" is not a finite number"},
      {"5 touch 1 down -1e6 10", "touch position \"-1e6\" is beyond 100000 pixels"},
      {"5 touch 1 down 10 10 10 10", "too many fields"},
      {"5 pad", "expected \"pad axis <name> <value>\" or \"pad button <name> down|up\""},
      {"5 pad stick leftx 1", "expected \"pad axis <name> <value>\" or \"pad button <name> down|up\""},
      {"5 pad axis leftx", "expected \"pad axis <name> <value>\" or \"pad button <name> down|up\""},
      {"5 pad axis leftz 0.5", "unknown pad axis \"leftz\""},
      {"5 pad axis leftx half", "bad pad axis value \"half\""},
      {"5 pad axis leftx nan", "pad axis value \"nan\" is not a finite number"},
      {"5 pad axis righty -inf", "pad axis value \"-inf\" is not a finite number"},
      {"5 pad axis leftx 1.01", "pad axis value \"1.01\" is outside -1..1"},
      {"5 pad axis righty -2", "pad axis value \"-2\" is outside -1..1"},
      {"5 pad axis lefttrigger -0.1", "pad axis value \"-0.1\" is outside 0..1"},
      {"5 pad axis righttrigger 3", "pad axis value \"3\" is outside 0..1"},
      {"5 pad button z down", "unknown pad button \"z\""},
      {"5 pad button A down", "unknown pad button \"A\""},
      {"5 pad button a held", "expected down or up, got \"held\""},
      {"seed", "expected \"seed <whole number from 0 to 18446744073709551615>\""},
      {"seed many", "expected \"seed <whole number from 0 to 18446744073709551615>\""},
      {"seed -1", "expected \"seed <whole number from 0 to 18446744073709551615>\""},
      {"seed 7 8", "expected \"seed <whole number from 0 to 18446744073709551615>\""},
      {"seed 18446744073709551616", "expected \"seed <whole number from 0 to 18446744073709551615>\""},
      {"5 seed 7", "unknown event \"seed\""},
  };
  for (const Case& c : cases) {
    // Each case counts errors from zero.
    Log::Clear();
    // A good line around the bad one survives; the bad one is line 2.
    const InputTimeline t = InputTimeline::Parse(std::string("1 key a down\n") + c.line + "\n3 key a up\n");
    // ASSERT and not EXPECT, because the next line indexes the first error.
    ASSERT_EQ(Log::Errors().size(), 1u) << c.line;
    EXPECT_EQ(Log::Errors()[0], std::string("Input timeline: line 2: ") + c.error);
    // The good lines before and after survive, so parsing goes on past a bad line.
    EXPECT_EQ(t.Events().size(), 2u) << c.line;
    // No case may leave a seed behind, not even a half-read one such as "seed 7 8".
    EXPECT_FALSE(t.Seed()) << c.line;
  }
  // One seed holds: a second, other one is reported and the first stays.
  Log::Clear();
  const InputTimeline t =
      InputTimeline::Parse("seed 18446744073709551615\n1 key a down\nseed 7\nseed 18446744073709551615\n");
  EXPECT_EQ(Log::Errors(),
            std::vector<std::string>{"Input timeline: line 3: a second seed \"7\"; the seed stays "
                                     "18446744073709551615"});
  EXPECT_EQ(t.Seed(), std::optional<uint64_t>(18446744073709551615ull));
  EXPECT_EQ(t.Events().size(), 1u);
}

TEST_F(InputTimelineTest, LinesOutOfOrderAreSortedKeepingOrderWithinAFrame) {
  // Frames 5 and 2 are interleaved. The sort must be stable: if the up of a key came before its
  // down within a frame, the key would stay held.
  const InputTimeline t = InputTimeline::Parse("5 key a down\n2 key b down\n5 key a up\n2 key b up\n");
  ASSERT_EQ(t.Events().size(), 4u);
  EXPECT_EQ(t.Events()[0], (TimedInputEvent{2, InputEvent::KeyEvent(KeyCode::B, true)}));
  EXPECT_EQ(t.Events()[1], (TimedInputEvent{2, InputEvent::KeyEvent(KeyCode::B, false)}));
  EXPECT_EQ(t.Events()[2], (TimedInputEvent{5, InputEvent::KeyEvent(KeyCode::A, true)}));
  EXPECT_EQ(t.Events()[3], (TimedInputEvent{5, InputEvent::KeyEvent(KeyCode::A, false)}));

  // The position in the event list, kept by the caller. TakeFrame moves it forward and returns the
  // half-open index range of the events that are due.
  size_t cursor = 0;
  // Nothing is due before frame 2, so the range is empty and the cursor stays at 0.
  EXPECT_EQ(t.TakeFrame(1, cursor), std::make_pair(size_t{0}, size_t{0}));
  // A frame that was missed is caught up rather than dropped.
  EXPECT_EQ(t.TakeFrame(3, cursor), std::make_pair(size_t{0}, size_t{2}));
  // The call for frame 3 took events 0 and 1, so this one starts at index 2 and hands out the two
  // events of frame 5.
  EXPECT_EQ(t.TakeFrame(5, cursor), std::make_pair(size_t{2}, size_t{4}));
  // Past the last event the range is empty, with both ends at the list's size.
  EXPECT_EQ(t.TakeFrame(6, cursor), std::make_pair(size_t{4}, size_t{4}));
}

TEST_F(InputTimelineTest, RecordingParsesBackToTheSameEvents) {
  // Values such as 0.1, 1/3 and -0.123456789 have no exact float, so they come back equal just if
  // the recorder writes enough digits. The comparison below is exact.
  const std::vector<TimedInputEvent> events = {
      {1, InputEvent::KeyEvent(KeyCode::Alpha7, true)},
      {1, InputEvent::KeyEvent(KeyCode::RightShift, true)},
      {2, InputEvent::ButtonEvent(0, true)},
      {2, InputEvent::ButtonEvent(1, false)},
      {2, InputEvent::ButtonEvent(2, true)},
      {3, InputEvent::MouseEvent(0.1f, -1234.5678f)},
      {4, InputEvent::TouchEvent(3, TouchAction::Down, 1.0f / 3.0f, 719.0f)},
      {4, InputEvent::TouchEvent(3, TouchAction::Move, 2.5f, 700.0f)},
      {9, InputEvent::TouchEvent(3, TouchAction::Up, 2.5f, 700.0f)},
      {9, InputEvent::TouchEvent(4, TouchAction::Cancel, 0.0f, 0.0f)},
      {10, InputEvent::KeyEvent(KeyCode::Backspace, false)},
      {10, InputEvent::PadAxisEvent(PadAxis::RightX, -0.123456789f)},
      {10, InputEvent::PadAxisEvent(PadAxis::LeftTrigger, 0.5f)},
      {10, InputEvent::PadButtonEvent(PadButton::LeftShoulder, true)},
      {10, InputEvent::PadButtonEvent(PadButton::Start, false)},
  };
  const auto dir = test::MakeTempDir("timeline");
  const auto path = dir / "session.txt";
  // The run's seed goes with the recording, so that a replay meets the same chances.
  Random::SetRunSeed(12345678901234567890ull);
  {
    // The recorder lives in its own block so that its destructor has written the rest before the
    // file is loaded.
    InputRecorder recorder(path);
    for (const auto& e : events) {
      recorder.Record(e.frame, e.event);
    }
    // Flushing in the middle must not end the recording: the event recorded after it has to be
    // added behind what is already on disk.
    EXPECT_TRUE(recorder.Flush());
    recorder.Record(11, InputEvent::KeyEvent(KeyCode::Tab, true));
  }  // the rest is written on destruction
  // The run's seed is global, so it is put back for other tests. Doing it before the load also
  // shows that the seed read below comes from the file.
  Random::SetRunSeed(Random::kDefaultSeed);
  const InputTimeline t = InputTimeline::Load(path);
  EXPECT_TRUE(Log::Errors().empty());
  EXPECT_EQ(t.Seed(), std::optional<uint64_t>(12345678901234567890ull));
  // One more than the list, for the Tab event recorded after the flush.
  ASSERT_EQ(t.Events().size(), events.size() + 1);
  for (size_t i = 0; i < events.size(); ++i) {
    // On failure the event is printed in the form it has in the file.
    EXPECT_EQ(t.Events()[i], events[i]) << InputTimeline::FormatLine(events[i]);
  }
  EXPECT_EQ(t.Events().back(), (TimedInputEvent{11, InputEvent::KeyEvent(KeyCode::Tab, true)}));
  std::filesystem::remove_all(dir);
}

TEST_F(InputTimelineTest, ARecordingThatCannotBeWrittenWholeIsReportedAndRemoved) {
  // A path that cannot be written and the system's reason, which the error has to quote.
  struct Case {
    std::filesystem::path path;
    std::string says;
  };
  // The two fail at different points: /dev/full can be opened but refuses what is written to it,
  // while the second path has no directory to create the file in.
  const Case cases[] = {
      {"/dev/full", "No space left on device"},
      {"/nonexistent/korvex/session.txt", "No such file or directory"},
  };
  for (const Case& c : cases) {
    Log::Clear();
    {
      InputRecorder recorder(c.path);
      recorder.Record(1, InputEvent::KeyEvent(KeyCode::W, true));
      // After this failure there is still another Record and the destructor to come. Neither may
      // report again, which is why exactly one error is expected below.
      EXPECT_FALSE(recorder.Flush()) << c.path;
      recorder.Record(2, InputEvent::KeyEvent(KeyCode::W, false));
    }
    EXPECT_EQ(Log::Errors(), std::vector<std::string>{"Input recorder: cannot write " + c.path.string() +
                                                      " (" + c.says + "); the recording is lost."});
    EXPECT_EQ(Log::Lines().size(), 1u) << "nothing may say the recording was written";
  }

  // A disk that fills while recording: the part already written goes too.
  const auto dir = test::MakeTempDir("recording-full");
  // Removed together with the directory around it at the end of the test.
  std::filesystem::create_directories(dir / "disk");
  // The checks run inside the callback, where an ASSERT leaves just the callback. The outcome
  // therefore comes back in the result and is checked after the call.
  const auto run = test::OnTinyDisk(dir / "disk", 64 * 1024, [](const std::filesystem::path& disk) {
    const auto path = disk / "session.txt";
    InputRecorder recorder(path);
    recorder.Record(1, InputEvent::KeyEvent(KeyCode::W, true));
    // Gets a complete small file onto the disk first, so that the failure below has something to
    // remove.
    ASSERT_TRUE(recorder.Flush());
    ASSERT_TRUE(std::filesystem::exists(path));
    // About 20000 lines of at least 18 bytes, such as "2 mouse 1.5 -2.25" and its newline, come to
    // some 360 KB, far more than the 64 KB disk holds.
    for (int f = 2; f < 20000; ++f) {
      recorder.Record(f, InputEvent::MouseEvent(1.5f, -2.25f));
    }
    // From here on the log holds just what the failing flush reports.
    Log::Clear();
    EXPECT_FALSE(recorder.Flush());
    EXPECT_EQ(Log::Errors(), std::vector<std::string>{"Input recorder: cannot write " + path.string() +
                                                      " (No space left on device); the recording is lost."});
    EXPECT_FALSE(std::filesystem::exists(path)) << "a partial recording is removed";
  });
  // Comes before the skip, because GTEST_SKIP returns from the test and would leave the directory
  // behind.
  std::filesystem::remove_all(dir);
  // Where the system does not allow such a disk to be made, nothing was tested, so the test is
  // skipped and not failed.
  if (!run.ran) {
    GTEST_SKIP() << "no small filesystem can be made here: " << run.skipReason;
  }
  EXPECT_TRUE(run.passed) << "a check on the full disk failed (printed above)";
}

TEST_F(InputTimelineTest, EveryPadNameRoundTrips) {
  // Runs over the whole enum, so a new axis without a matching name in both directions fails here.
  for (int a = 0; a < kPadAxisCount; ++a) {
    const auto axis = static_cast<PadAxis>(a);
    EXPECT_EQ(Input::PadAxisFromName(Input::PadAxisName(axis)), axis) << Input::PadAxisName(axis);
  }
  for (int b = 0; b < kPadButtonCount; ++b) {
    const auto button = static_cast<PadButton>(b);
    EXPECT_EQ(Input::PadButtonFromName(Input::PadButtonName(button)), button) << Input::PadButtonName(button);
  }
  // Count doubles as the answer for an unknown name. Button names have no spaces, as in "dpright",
  // so "dpad up" is not one.
  EXPECT_EQ(Input::PadAxisFromName(""), PadAxis::Count);
  EXPECT_EQ(Input::PadButtonFromName("dpad up"), PadButton::Count);
}

TEST_F(InputTimelineTest, MissingFileIsOneErrorAndAnEmptyTimeline) {
  const InputTimeline t = InputTimeline::Load("/nonexistent/korvex/timeline.txt");
  // A failed load still returns a usable timeline, one without events.
  EXPECT_TRUE(t.Empty());
  EXPECT_EQ(Log::Errors(),
            std::vector<std::string>{"Input timeline: cannot read /nonexistent/korvex/timeline.txt"});
}

TEST_F(InputTimelineTest, EveryKeyNameRoundTrips) {
  int named = 0;
  // Starts at 1, so the value 0 takes no part in the round trip.
  for (int k = 1; k < kKeyCount; ++k) {
    const auto key = static_cast<KeyCode>(k);
    const std::string_view name = Input::KeyName(key);
    // An empty name looks up as None, as checked at the end, so it could not lead back to its key.
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(Input::KeyFromName(name), key) << name;
    ++named;
  }
  // 60 keys in all. The sum is written out by hand, so adding a key to the enum fails here until
  // it is updated.
  EXPECT_EQ(named, 26 + 10 + 12 + 12);
  EXPECT_EQ(Input::KeyFromName("space"), KeyCode::Space);
  EXPECT_EQ(Input::KeyFromName("left ctrl"), KeyCode::LeftCtrl);
  // The lookup is case sensitive, and an unknown name gives None.
  EXPECT_EQ(Input::KeyFromName("Space"), KeyCode::None);
  EXPECT_EQ(Input::KeyFromName(""), KeyCode::None);
}

// Uses the engine fixture, since this test needs a running service and real frames and not the
// parser alone.
class InputFromTimelineTest : public test::EngineTest {};

TEST_F(InputFromTimelineTest, NothingThatIsNotANumberReachesInput) {
  PlatformOptions options;
  options.width = 800;
  options.height = 600;
  auto& service = TestEngine().AddService<PlatformService>(options);
  // Three of the four events are refused while parsing: nan, inf and 1e30, which is beyond the
  // limit. The movement by 30, -10 in frame 1 is what remains.
  service.SetTimeline(
      InputTimeline::Parse("1 mouse nan 5\n1 mouse 30 -10\n2 touch 0 down 100 inf\n2 mouse 1e30 0\n"));
  EXPECT_EQ(Log::Errors().size(), 3u);
  // Injected events (the path of SDL's) are guarded as well.
  service.Inject(InputEvent::MouseEvent(std::numeric_limits<float>::quiet_NaN(), 0.0f));
  Step(1);
  EXPECT_EQ(Log::Errors().back(), "Input: an event whose position is not a finite number is dropped.");
  // Had the NaN been added to the movement, the sum would be NaN as well, and so would the
  // position from then on.
  EXPECT_EQ(Input::MouseDelta(), Vec2(30.0f, 10.0f));  // y up, as gameplay reads it
  // From the centre (400, 300): x is 400 + 30, and moving up by 10 makes y 300 + 10.
  EXPECT_EQ(Input::MousePosition(), Vec2(430.0f, 310.0f));
  Step(1);
  // The touch line of frame 2 was dropped whole, so no finger appears with half a position.
  EXPECT_EQ(Input::TouchCount(), 0);
  EXPECT_EQ(Input::MouseDelta(), Vec2(0.0f));
}

}  // namespace
}  // namespace kx
