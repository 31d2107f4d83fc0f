/*
 * Runs PlatformService inside an engine and checks what gameplay code sees through the static
 * Input, Screen, Cursor and Application calls. Input comes from a timeline script, from injected
 * events, or from SDL events pushed to an offscreen window and its virtual pads; the service
 * applies it at the start of a frame, before components update. An InputProbe component notes the
 * readings of each frame, so whole sessions can be compared, including a recorded one with its
 * replay. The fixtures build on each other: headless, then with a window, then with pads.
 */
#include "engine/platform/PlatformService.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/Cursor.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "tests/support/TestEngine.h"

namespace kx {
namespace {

// What gameplay saw in one frame.
struct Seen {
  int64_t frame;
  bool wDown, wHeld, wUp;
  float horizontal;
  float mouseX;
  Vec2 mouse;
  int touches;
  // Filled with fixed values when there is no finger, as the touch position is; read both together
  // with touches.
  TouchPhase phase;
  Vec2 touch;
  // Compares every field, floats included, exactly. The replay test relies on this: a replay has
  // to match to the last bit.
  bool operator==(const Seen&) const = default;
};

// Records one Seen per frame from inside OnUpdate, the place where gameplay reads input. The entry
// for frame n is therefore seen[n - 1] when the probe exists from the first frame on.
class InputProbe : public Component {
 public:
  // Looks the key up by name once; OnUpdate then uses the code.
  void OnCreate() override { _w = Input::KeyFromName("w"); }
  void OnUpdate() override {
    // GetTouch(0) is asked just when there is a finger. Otherwise Began and (-1, -1) stand in, so
    // that frames without touches compare equal.
    const bool t = Input::TouchCount() > 0;
    seen.push_back({Time::FrameCount(), Input::GetKeyDown(_w), Input::GetKey(_w), Input::GetKeyUp(_w),
                    Input::GetAxis(InputAxis::Horizontal), Input::GetAxis("Mouse X"), Input::MousePosition(),
                    Input::TouchCount(), t ? Input::GetTouch(0).phase : TouchPhase::Began,
                    t ? Input::GetTouch(0).position : Vec2(-1.0f)});
  }
  std::vector<Seen> seen;

 private:
  KeyCode _w = KeyCode::None;
};

// W is held in frames 2 and 3 and D in frames 2 to 7, while the finger lives from frame 5 to 7.
// Mouse and touch values are y down, so the mouse step of -10 moves it up.
constexpr const char* kScript =
    "2 key w down\n"
    "2 key d down\n"
    "4 key w up\n"
    "4 mouse 30 -10\n"
    "5 touch 0 down 100 20\n"
    "6 touch 0 move 120 20\n"
    "7 touch 0 up 120 20\n"
    "8 key d up\n";

class PlatformServiceTest : public test::EngineTest {
 protected:
  // Adds a new object on each call, so a test calls it once and keeps the reference.
  InputProbe& Probe() { return TestScene().CreateObject("Probe").AddComponent<InputProbe>(); }
  std::string Write(const std::string& name, const std::string& text) {
    const auto path = DataDir() / name;
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // path is handed out.
    std::ofstream(path) << text;
    return path.string();
  }
};

TEST_F(PlatformServiceTest, HeadlessServiceAppliesTheTimelineAtTheStartOfEachFrame) {
  PlatformOptions options;
  options.width = 800;
  options.height = 600;
  options.timelinePath = Write("script.txt", kScript);
  auto& service = TestEngine().AddService<PlatformService>(options);
  EXPECT_TRUE(service.Headless());
  EXPECT_EQ(Screen::Width(), 800);
  EXPECT_EQ(Screen::Height(), 600);
  InputProbe& probe = Probe();
  // One frame more than the script needs, so that the timeline has run out by the end.
  Step(9, 0.05f);
  // Has to stop the test on a mismatch, because the lines below index up to seen[7].
  ASSERT_EQ(probe.seen.size(), 9u);

  // Frames count from 1; the mouse starts at the screen's centre.
  EXPECT_EQ(probe.seen[0].frame, 1);
  EXPECT_FALSE(probe.seen[0].wHeld);
  EXPECT_EQ(probe.seen[0].mouse, Vec2(400, 300));
  // Script frame 2 is seen[1]: the press is visible in the very frame it is stamped with.
  EXPECT_TRUE(probe.seen[1].wDown && probe.seen[1].wHeld);
  EXPECT_NEAR(probe.seen[1].horizontal, 0.15f, 1e-5f);
  EXPECT_TRUE(!probe.seen[2].wDown && probe.seen[2].wHeld);
  EXPECT_TRUE(probe.seen[3].wUp && !probe.seen[3].wHeld);
  EXPECT_NEAR(probe.seen[3].mouseX, 3.0f, 1e-5f);
  // From (400, 300) by 30 to the right and 10 up.
  EXPECT_EQ(probe.seen[3].mouse, Vec2(430, 310));
  EXPECT_EQ(probe.seen[4].mouseX, 0.0f);
  EXPECT_EQ(probe.seen[4].touches, 1);
  EXPECT_EQ(probe.seen[4].phase, TouchPhase::Began);
  // The script's y of 20 from the top is 600 - 20 = 580 from the bottom.
  EXPECT_EQ(probe.seen[4].touch, Vec2(100, 580));
  EXPECT_EQ(probe.seen[5].phase, TouchPhase::Moved);
  EXPECT_EQ(probe.seen[6].phase, TouchPhase::Ended);
  // The finger ended in frame 7 and is gone in frame 8.
  EXPECT_EQ(probe.seen[7].touches, 0);
  // Six frames of D at 0.15 a frame, then one frame falling back.
  EXPECT_NEAR(probe.seen[6].horizontal, 0.9f, 1e-5f);
  // D goes up in frame 8: 0.9 - 0.15 = 0.75.
  EXPECT_NEAR(probe.seen[7].horizontal, 0.75f, 1e-5f);
  EXPECT_TRUE(service.TimelineFinished());
}

TEST_F(PlatformServiceTest, RecordedSessionReplaysToTheSameInput) {
  const std::string recording = (DataDir() / "recorded.txt").string();
  // Declared outside the block, because the probe goes away with the first engine.
  std::vector<Seen> live;
  {
    // The first run plays the script and records what it applied, plus events injected
    // the way SDL's would be.
    PlatformOptions options;
    // Neither run sets a size, so both use the default. The mouse then starts at the same centre,
    // without which the recorded steps would lead to other positions.
    options.timelinePath = Write("script.txt", kScript);
    options.recordPath = recording;
    // A separate engine, so that leaving the block destroys the service and the recording is
    // complete before it is replayed.
    Engine engine;
    engine.RegisterScene("S", 0, [](Scene&) {});
    engine.LoadSceneNow("S");
    auto& service = engine.AddService<PlatformService>(options);
    auto& probe = engine.ActiveScene()->CreateObject("Probe").AddComponent<InputProbe>();
    engine.RunFrames(3, 0.05f);
    service.Inject(InputEvent::MouseEvent(-5.0f, 2.0f));  // queued for frame 4
    // 3 + 7 = 10 frames, the same number that the replay steps. The first of these seven applies
    // the injected movement along with the script's own for frame 4.
    engine.RunFrames(7, 0.05f);
    live = probe.seen;
  }
  // The frame count is global. Without the reset the replay would not start at frame 1, and the
  // frames in the recording would no longer fit.
  Time::Reset();
  PlatformOptions replay;
  replay.timelinePath = recording;
  TestEngine().AddService<PlatformService>(replay);
  InputProbe& probe = Probe();
  // The frame length must match the first run as well, since the axis ramps depend on it.
  Step(10, 0.05f);
  EXPECT_TRUE(Log::Errors().empty());
  ASSERT_EQ(probe.seen.size(), live.size());
  for (size_t i = 0; i < live.size(); ++i) {
    EXPECT_EQ(probe.seen[i], live[i]) << "frame " << live[i].frame;
  }
}

TEST_F(PlatformServiceTest, NoServiceMeansIdleInput) {
  // With no service there is no state to read, and the calls below have to answer without one.
  EXPECT_EQ(Input::State(), nullptr);
  EXPECT_FALSE(Input::GetKey(KeyCode::W));
  EXPECT_EQ(Input::GetAxis(InputAxis::Vertical), 0.0f);
  EXPECT_EQ(Input::TouchCount(), 0);
  // Unknown names are a mistake in code: one error line and an idle reading.
  EXPECT_FALSE(Input::GetKeyDown("enter"));
  EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
  EXPECT_EQ(Log::Errors(),
            (std::vector<std::string>{"Input: unknown key \"enter\".", "Input: unknown axis \"Jump\"."}));
}

TEST_F(PlatformServiceTest, HeadlessScreenCursorAndQuit) {
  TestEngine().AddService<PlatformService>();
  // The default size, which here has no window behind it.
  EXPECT_EQ(Screen::Width(), 1280);
  EXPECT_EQ(Screen::Height(), 720);
  Screen::SetResolution(1920, 1080, true);
  EXPECT_EQ(Screen::Width(), 1920);
  EXPECT_EQ(Screen::Height(), 1080);
  EXPECT_TRUE(Screen::FullScreen());
  // A width of 0 makes the whole request invalid, so the size from before stays.
  Screen::SetResolution(0, 100, false);  // ignored
  EXPECT_EQ(Screen::Width(), 1920);
  Screen::SetTargetFrameRate(30);
  EXPECT_EQ(Screen::TargetFrameRate(), 30);

  Cursor::SetLockState(CursorLockMode::Locked);
  Cursor::SetVisible(false);
  EXPECT_EQ(Cursor::LockState(), CursorLockMode::Locked);
  EXPECT_FALSE(Cursor::Visible());

  EXPECT_FALSE(TestEngine().QuitRequested());
  // Quitting sets a request on the engine; it does not stop anything in the middle of a frame.
  Application::Quit();
  EXPECT_TRUE(TestEngine().QuitRequested());
}

TEST_F(PlatformServiceTest, OpenUrlOnlyOpensWebAddresses) {
  // Apart from other schemes, this covers an address without a scheme, one with nothing after the
  // scheme, one with a space inside and an empty string.
  const char* refused[] = {"ftp://example.com/file",
                           "file:///etc/passwd",
                           "javascript:alert(1)",
                           "example.com",
                           "http://",
                           "https://exa mple.com",
                           "",
                           "mailto:a@b.c"};
  for (const char* url : refused) {
    Log::Clear();
    EXPECT_FALSE(Application::OpenUrl(url)) << url;
    EXPECT_EQ(Log::Errors(), std::vector<std::string>{std::string("Application: refused to open \"") + url +
                                                      "\": only http and https addresses are opened."});
  }
  Log::Clear();
  EXPECT_TRUE(Application::OpenUrl("https://example.com/store?id=1"));
  // The scheme is matched without regard to case, but the address is kept as it was given.
  EXPECT_TRUE(Application::OpenUrl("HTTP://example.com"));
  EXPECT_EQ(Application::LastOpenedUrl(), "HTTP://example.com");
  EXPECT_TRUE(Log::Errors().empty());
}

// A real SDL window on SDL's offscreen video driver: no display needed.
class OffscreenWindowTest : public PlatformServiceTest {
 protected:
  // The variable is set before the service is added, because SDL reads it when its video part
  // starts. If no window can be made the service ends up headless, and the skip keeps the test
  // body from running.
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    PlatformOptions options;
    options.headless = false;
    options.fullScreen = false;
    options.width = 640;
    options.height = 480;
    // Gives the service a recorder, which the tests read back through Recorder().
    options.recordPath = (DataDir() / "live.txt").string();
    service = &TestEngine().AddService<PlatformService>(options);
    if (service->Headless()) {
      GTEST_SKIP() << "SDL has no offscreen video driver here";
    }
  }
  // The environment belongs to the whole process, so later tests would otherwise get the offscreen
  // driver too.
  void TearDown() override { unsetenv("SDL_VIDEODRIVER"); }
  // SDL_PushEvent copies the event into its queue and returns 1 when it was added. The event waits
  // there until the next Step.
  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  // The event starts zeroed, so it is not a repeat, and just the scancode is filled in: that is
  // what the key is looked up by.
  static SDL_Event KeyEvent(SDL_Scancode sc, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    return e;
  }
  PlatformService* service = nullptr;
};

TEST_F(OffscreenWindowTest, WindowSizeIsTheScreen) {
  // There is a handle just when a real window was made.
  ASSERT_NE(service->GetWindow()->SdlHandle(), nullptr);
  // The renderer's context will be OpenGL ES 3.0 (buffer sizes are only readable from a context).
  int profile = 0, major = 0, minor = 0;
  SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
  SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
  SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &minor);
  EXPECT_EQ(profile, SDL_GL_CONTEXT_PROFILE_ES);
  // Version and revision folded into one number: 3 * 10 + 0 = 30.
  EXPECT_EQ(major * 10 + minor, 30);
  EXPECT_EQ(Screen::Width(), 640);
  EXPECT_EQ(Screen::Height(), 480);
  // With a real window the change has to reach the window as well as the Screen values.
  Screen::SetResolution(800, 500, false);
  EXPECT_EQ(service->GetWindow()->Width(), 800);
  EXPECT_EQ(Screen::Height(), 500);
}

TEST_F(OffscreenWindowTest, SdlEventsGoThroughTheSameKeyTable) {
  InputProbe& probe = Probe();
  Push(KeyEvent(SDL_SCANCODE_W, true));
  Push(KeyEvent(SDL_SCANCODE_D, true));
  Step();
  EXPECT_TRUE(probe.seen.back().wDown);
  EXPECT_TRUE(Input::GetKey(KeyCode::D));
  // Auto-repeat is not a new press.
  SDL_Event repeat = KeyEvent(SDL_SCANCODE_W, true);
  // SDL marks the downs it sends while a key is kept pressed. W is still held from the step
  // before.
  repeat.key.repeat = 1;
  Push(repeat);
  Step();
  EXPECT_FALSE(probe.seen.back().wDown);
  EXPECT_TRUE(probe.seen.back().wHeld);

  // Losing focus lets go of everything held.
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Push(focus);
  Step();
  // No key-up was sent. The service makes the releases itself, since SDL cannot report keys let go
  // while another window has the focus.
  EXPECT_TRUE(probe.seen.back().wUp);
  EXPECT_FALSE(Input::GetKey(KeyCode::D));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::D));

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  Step();
  // Closing the window takes the same path as Application::Quit: a request on the engine.
  EXPECT_TRUE(TestEngine().QuitRequested());
}

TEST_F(OffscreenWindowTest, LiveMouseAndFingersAreRecordedAsTheyReplay) {
  // SDL gives finger positions as fractions of the window: 0.5 * 640 = 320 and 0.25 * 480 = 120,
  // which is 360 with y up.
  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.fingerId = 987654321;  // SDL's ids are large; recordings use small ones
  finger.tfinger.x = 0.5f;
  finger.tfinger.y = 0.25f;
  Push(finger);
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 100;
  motion.motion.y = 50;
  Push(motion);
  SDL_Event click{};
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button.button = SDL_BUTTON_RIGHT;
  // The click is 10 pixels to the right of the last motion. The mouse has to be moved there before
  // the button goes down, hence the extra "mouse 10 0" in the recording.
  click.button.x = 110;
  click.button.y = 50;
  Push(click);
  Step();
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).position, Vec2(320, 360));
  // The click's position, flipped: 480 - 50 = 430.
  EXPECT_EQ(Input::MousePosition(), Vec2(110, 430));
  EXPECT_TRUE(Input::GetMouseButtonDown(1));

  // Reuses the same event, so the id matches the finger that went down.
  finger.type = SDL_FINGERUP;
  Push(finger);
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  // Positions become steps from where the mouse was (it starts at the screen's centre).
  EXPECT_EQ(service->Recorder()->Text(),
            "1 touch 0 down 320 120\n"
            "1 mouse -220 -190\n"
            "1 mouse 10 0\n"
            "1 button right down\n"
            "2 touch 0 up 320 120\n");
}

// SDL's virtual controllers on the offscreen window: the whole path from SDL's events on.
class VirtualPadTest : public OffscreenWindowTest {
 protected:
  void SetUp() override {
    // The offscreen window never has focus, and SDL holds back a pad's events without it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    OffscreenWindowTest::SetUp();
  }
  void TearDown() override {
    // Counts down because detaching a pad shifts the indices of those after it.
    for (int index = SDL_NumJoysticks() - 1; index >= 0; --index) {
      // Leaves pads that are really plugged into the machine alone.
      if (SDL_JoystickIsVirtual(index)) {
        SDL_JoystickDetachVirtual(index);
      }
    }
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, nullptr);
    // Comes last, after the pads are detached and the hint is cleared.
    OffscreenWindowTest::TearDown();
  }
  // Plugs in a pad; nullptr (with the reason in skipReason) when SDL will not make one.
  SDL_Joystick* Plug(const char* name) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // The pad has every axis and button of SDL's controller layout, so the SDL_CONTROLLER_
    // constants can be used as indices in the tests.
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = name;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) {
      skipReason = std::string("SDL makes no virtual controller here: ") + SDL_GetError();
      return nullptr;
    }
    // An index changes when other devices come and go, while the instance id stays with the
    // device, so the id is what is kept over the step.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
    Step();  // the arrival opens it
    // SDL finds a joystick by its instance id just while it is open, so this has to follow the
    // step.
    return SDL_JoystickFromInstanceID(id);
  }
  // Looks the index up afresh from the instance id, since it may have shifted since the pad was
  // plugged in. The service notices the loss at the next Step.
  static void Unplug(SDL_Joystick* pad) {
    const SDL_JoystickID id = SDL_JoystickInstanceID(pad);
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
      if (SDL_JoystickGetDeviceInstanceID(index) == id) {
        SDL_JoystickDetachVirtual(index);
      }
    }
  }
  // Set by Plug when it fails, and shown as the reason for skipping.
  std::string skipReason;
};

TEST_F(VirtualPadTest, APadPluggedInFeedsTheStateWithEdgesAndLetsGoWhenPulledOut) {
  SDL_Joystick* pad = Plug("Test pad");
  if (!pad) {
    GTEST_SKIP() << skipReason;
  }
  EXPECT_EQ(service->ConnectedPads(), 1);
  EXPECT_EQ(Log::Lines().back().text, "Input: game pad \"Test pad\" connected.");
  // Plugging a pad in is not using it; the last device changes with the first real input below.
  EXPECT_EQ(Input::LastDevice(), InputDevice::KeyboardMouse);

  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, -32768);
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, 16384);
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
  Step();
  // SDL's y points down, so the lowest value, -32768, is fully up and reads exactly 1.
  EXPECT_EQ(Input::GetPadStick(true), Vec2(0.0f, 1.0f)) << "pushed all the way up";
  // 16384 / 32767 is just over 0.5, hence the tolerance.
  EXPECT_NEAR(Input::GetPadAxis(PadAxis::RightX), 0.5f, 1e-4f);
  EXPECT_EQ(Input::GetPadAxis(PadAxis::RightTrigger), 1.0f);
  EXPECT_TRUE(Input::GetPadButtonDown(PadButton::A));
  EXPECT_EQ(Input::LastDevice(), InputDevice::Pad);
  Step();
  EXPECT_TRUE(Input::GetPadButton(PadButton::A));
  EXPECT_FALSE(Input::GetPadButtonDown(PadButton::A));
  // One button is released and another pressed within a frame, and both edges have to show up.
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 0);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_B, 1);
  Step();
  EXPECT_TRUE(Input::GetPadButtonUp(PadButton::A));
  EXPECT_TRUE(Input::GetPadButtonDown(PadButton::B));

  // Pulled out with B held and the sticks pushed: nothing stays held.
  Unplug(pad);
  Step();
  EXPECT_EQ(service->ConnectedPads(), 0);
  // B was never released on the device. The service lets go of it when the pad disappears, so
  // gameplay still gets its up edge.
  EXPECT_TRUE(Input::GetPadButtonUp(PadButton::B));
  EXPECT_EQ(Input::GetPadStick(true), Vec2(0.0f));
  EXPECT_EQ(Input::GetPadAxis(PadAxis::RightTrigger), 0.0f);
  // What the pad did is in the recording, so the session replays headless.
  const std::string& text = service->Recorder()->Text();
  // The searches start with the space after the frame number, so they do not depend on the frame.
  // The release of B made on unplugging is recorded too, so a replay also lets go.
  EXPECT_NE(text.find(" pad axis lefty -1\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" pad button a down\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" pad button b up\n"), std::string::npos) << text;
}

TEST_F(VirtualPadTest, ThePadUsedLastIsTheOneThatCounts) {
  SDL_Joystick* first = Plug("First pad");
  if (!first) {
    GTEST_SKIP() << skipReason;
  }
  SDL_Joystick* second = Plug("Second pad");
  // The first pad worked, so a second one that fails is an error here and not a reason to skip.
  ASSERT_NE(second, nullptr) << SDL_GetError();
  EXPECT_EQ(service->ConnectedPads(), 2);

  SDL_JoystickSetVirtualAxis(first, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  Step();
  EXPECT_EQ(Input::GetPadAxis(PadAxis::LeftX), 1.0f);
  // The second takes over with a press: the first one's stick no longer counts.
  SDL_JoystickSetVirtualButton(second, SDL_CONTROLLER_BUTTON_X, 1);
  Step();
  EXPECT_TRUE(Input::GetPadButtonDown(PadButton::X));
  // The first pad's stick is still fully pushed at this point; the state follows one pad at a time
  // and does not mix them.
  EXPECT_EQ(Input::GetPadAxis(PadAxis::LeftX), 0.0f);
  // Drift of the first is not use: the second keeps the state.
  SDL_JoystickSetVirtualAxis(first, SDL_CONTROLLER_AXIS_LEFTX, 3000);
  Step();
  // 3000 / 32767 is about 0.09, too small a push to take the state over.
  EXPECT_EQ(Input::GetPadAxis(PadAxis::LeftX), 0.0f);
  EXPECT_TRUE(Input::GetPadButton(PadButton::X));
  // A press on the first brings it back as it is now: its stick, and not the second's button.
  SDL_JoystickSetVirtualButton(first, SDL_CONTROLLER_BUTTON_Y, 1);
  Step();
  EXPECT_TRUE(Input::GetPadButtonDown(PadButton::Y));
  // X is still pressed on the second pad, but the switch releases it in the state, with an up
  // edge.
  EXPECT_TRUE(Input::GetPadButtonUp(PadButton::X));
  // The small push that did not count as use is read now, because the state takes over the pad's
  // current values.
  EXPECT_NEAR(Input::GetPadAxis(PadAxis::LeftX), 3000.0f / 32767.0f, 1e-4f);
  // Pulling out the pad not in use leaves the state alone.
  Unplug(second);
  Step();
  EXPECT_EQ(service->ConnectedPads(), 1);
  // Y belongs to the pad that remains and stays held; just the loss of the pad in use lets go of
  // its buttons.
  EXPECT_TRUE(Input::GetPadButton(PadButton::Y));
}

}  // namespace
}  // namespace kx
