/*
 * Gathers input from SDL, from injected events and from the timeline, and passes it all through
 * Apply, which records an event and then changes the state that Input reads. OnFrameBegin takes
 * the sources in that order, between the state's BeginFrame and Update. SDL finger ids are mapped
 * to small slots, and one pad at a time drives the state. Losing focus or changing pads is turned
 * into ordinary release events, so a recording holds those too.
 */
#include "engine/platform/PlatformService.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Cursor.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/platform/detail/KeyTable.h"

namespace kx {

namespace {
// Counted in frames, not seconds: at 60 frames a second a flush comes every 5 seconds, at 30 every
// 10.
constexpr int64_t kFlushEveryFrames = 300;

// SDL numbers left, middle, right as 1, 2, 3, while here right is 1 and middle is 2, so
// subtracting one would swap them. Other buttons give -1, which PollSdl drops.
int ButtonIndex(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

// PollSdl and SyncPad cast between SDL's numbers and these enums without a table, so the numbering
// must agree. The last entry of each is compared: one added or removed before it shifts it and
// stops the build.
static_assert(SDL_CONTROLLER_AXIS_TRIGGERRIGHT == static_cast<int>(PadAxis::RightTrigger));
static_assert(SDL_CONTROLLER_BUTTON_DPAD_RIGHT == static_cast<int>(PadButton::DpadRight));

// SDL's axis range, -32768..32767, as -1..1 (triggers only reach 0..1).
float PadAxisValue(Sint16 v) { return std::max(-1.0f, static_cast<float>(v) / 32767.0f); }
}  // namespace

// Screen is reset before the window opens, because Window::Create attaches itself to Screen and
// reports its size there; a later reset would wipe both.
PlatformService::PlatformService(const PlatformOptions& options) : _options(options) {
  Screen::Reset();
  Cursor::Reset();
  if (!options.headless) {
    WindowOptions w;
    w.fullScreen = options.fullScreen;
    w.width = options.width;
    w.height = options.height;
    // Without a display the game still runs, headless; Create has said why.
    _window = Window::Create(w);
  }
  if (_window) {
    // Pads come with the window's event loop; without one they come from the timeline.
    _padsStarted = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    // A failure here is only logged: keyboard, mouse and touch work without pads.
    if (!_padsStarted) {
      Log::Info(std::string("Input: game pads are not available: ") + SDL_GetError());
    }
  }
  // Covers a failed window as well as a headless run; the requested size then stands in for the
  // window's.
  if (!_window) {
    Screen::OnResized(options.width, options.height, false);
  }
  // Starts the pointer in the middle, (640, 360) on a 1280x720 screen, so the screen size must be
  // settled by now.
  _state.SetMousePositionTopLeft(Vec2(Screen::Width() * 0.5f, Screen::Height() * 0.5f));
  Input::SetState(&_state);
  _injected.reserve(64);
  if (!options.timelinePath.empty()) {
    _timeline = InputTimeline::Load(options.timelinePath);
  }
  if (!options.recordPath.empty()) {
    _recorder = std::make_unique<InputRecorder>(options.recordPath);
  }
}

PlatformService::~PlatformService() {
  // Input holds a pointer into this object. It is cleared only if it is still ours, so a state
  // installed since by someone else stays.
  if (Input::State() == &_state) {
    Input::SetState(nullptr);
  }
  _recorder.reset();
  // Pads are closed before their subsystem is shut down, and the window, whose destructor shuts
  // down SDL video, goes last.
  for (OpenedPad& pad : _pads) {
    if (pad.controller) {
      SDL_GameControllerClose(static_cast<SDL_GameController*>(pad.controller));
    }
  }
  if (_padsStarted) {
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
  _window.reset();
}

// The cursor restarts at 0, so events of the new timeline for frames already past are not skipped:
// set during frame 100, its events for frames 0 to 101 all arrive at the start of frame 101.
void PlatformService::SetTimeline(InputTimeline timeline) {
  _timeline = std::move(timeline);
  _cursor = 0;
}

void PlatformService::Inject(const InputEvent& event) { _injected.push_back(event); }

void PlatformService::Apply(const InputEvent& event) {
  // Whatever the source, a position that is not a number would carry into the camera and the player.
  if (!std::isfinite(event.x) || !std::isfinite(event.y)) {
    // The event is dropped whole, before it reaches either the recorder or the state.
    Log::Error("Input: an event whose position is not a finite number is dropped.");
    return;
  }
  if (_recorder) {
    _recorder->Record(Time::FrameCount(), event);
  }
  // The height is read per event because a resize handled earlier in the same poll may have
  // changed it.
  _state.Apply(event, static_cast<float>(Screen::Height()));
}

void PlatformService::OnFrameBegin() {
  _state.BeginFrame();
  _state.SetScreenHeight(static_cast<float>(Screen::Height()));
  if (_window) {
    PollSdl();
  }
  for (const InputEvent& e : _injected) {
    Apply(e);
  }
  _injected.clear();
  // TakeFrame advances _cursor by reference; TimelineFinished compares that same cursor with the
  // event count.
  const auto [begin, end] = _timeline.TakeFrame(Time::FrameCount(), _cursor);
  for (size_t i = begin; i < end; ++i) {
    Apply(_timeline.Events()[i].event);
  }
  _state.Update(Time::UnscaledDeltaTime());
}

void PlatformService::OnFrameEnd() {
  if (_recorder && Time::FrameCount() % kFlushEveryFrames == 0) {
    _recorder->Flush();
  }
}

// Looks for a slot the finger already holds before taking the lowest free one, so a finger keeps
// its id while it is down. With slots 0 and 1 in use and finger 0 lifted, the next new finger gets
// 0. Returns -1 when no slot is found or free.
int PlatformService::FingerFor(int64_t sdlFinger, bool allocate) {
  for (int i = 0; i < kMaxTouches; ++i) {
    if (_sdlFingerUsed[i] && _sdlFingers[i] == sdlFinger) {
      return i;
    }
  }
  // A finger cancelled by ReleaseAll may still send moves and an up; they end here until it
  // touches down again.
  if (!allocate) {
    return -1;
  }
  for (int i = 0; i < kMaxTouches; ++i) {
    if (!_sdlFingerUsed[i]) {
      _sdlFingerUsed[i] = true;
      _sdlFingers[i] = sdlFinger;
      return i;
    }
  }
  return -1;
}

// Called when the window loses focus: the matching up events may go elsewhere, and whatever was
// held would stay held.
void PlatformService::ReleaseAll() {
  // Released as events so that a recording replays the same releases.
  for (int k = 1; k < kKeyCount; ++k) {
    if (_state.Key(static_cast<KeyCode>(k))) {
      Apply(InputEvent::KeyEvent(static_cast<KeyCode>(k), false));
    }
  }
  for (int b = 0; b < kMouseButtonCount; ++b) {
    if (_state.Button(b)) {
      Apply(InputEvent::ButtonEvent(b, false));
    }
  }
  for (int i = 0; i < kMaxTouches; ++i) {
    // Ends as a cancel, not an up, at the last position PollSdl stored, since no finger event
    // supplies one here.
    if (_sdlFingerUsed[i]) {
      _sdlFingerUsed[i] = false;
      Apply(InputEvent::TouchEvent(i, TouchAction::Cancel, _sdlFingerPos[i].x, _sdlFingerPos[i].y));
    }
  }
  // _activePad is left as it is, so the same pad carries on afterwards without having to pass the
  // takeover test.
  ReleasePad();
}

int PlatformService::ConnectedPads() const {
  int n = 0;
  for (const OpenedPad& pad : _pads) {
    n += pad.controller ? 1 : 0;
  }
  return n;
}

void PlatformService::OpenPad(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) {
    return;
  }
  const int32_t id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  OpenedPad* slot = nullptr;
  // The scan runs to the end even after a free slot is found, because the pad may be open in a
  // later one: with slot 0 free and this pad in slot 1, it returns at slot 1 instead of opening it
  // twice.
  for (OpenedPad& pad : _pads) {
    if (pad.controller && pad.id == id) {
      return;  // already open: SDL announces pads present at start-up once more
    }
    if (!pad.controller && !slot) {
      slot = &pad;
    }
  }
  if (!slot) {
    Log::Error("Input: more than 8 game pads; the new one is left closed.");
    return;
  }
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (!controller) {
    Log::Error(std::string("Input: a game pad could not be opened: ") + SDL_GetError());
    return;
  }
  *slot = {controller, id};
  const char* name = SDL_GameControllerName(controller);
  Log::Info(std::string("Input: game pad \"") + (name ? name : "unnamed") + "\" connected.");
}

void PlatformService::ClosePad(int32_t instanceId) {
  for (OpenedPad& pad : _pads) {
    if (pad.controller && pad.id == instanceId) {
      // Only the pad in use has anything held in the state. With _activePad at -1, the next pad
      // must make a deliberate input to take over.
      if (instanceId == _activePad) {
        ReleasePad();
        _activePad = -1;
      }
      SDL_GameControllerClose(static_cast<SDL_GameController*>(pad.controller));
      pad = {};
      Log::Info("Input: a game pad was disconnected.");
      return;
    }
  }
}

// Input from the active pad passes straight through. Any other pad, including the first one used
// after start-up, must press a button or push an axis to the threshold; its releases and small
// movements are ignored.
void PlatformService::OnPadInput(int32_t instanceId, const InputEvent& event) {
  if (instanceId != _activePad) {
    // Another pad takes over only by a deliberate press or push, not by stick drift.
    const bool deliberate = event.type == InputEventType::PadButton
                                ? event.down
                                : std::fabs(event.x) >= InputState::kPadUseThreshold;
    SDL_GameController* controller = SDL_GameControllerFromInstanceID(instanceId);
    if (!deliberate || !controller) {
      return;
    }
    // The old pad's controls are released before the new pad's are read; the other way round, the
    // release would clear what SyncPad had just set.
    ReleasePad();
    _activePad = instanceId;
    SyncPad(controller);
  }
  Apply(event);
}

// Works from the state, not from the device, and sends events only for what is held or off zero.
void PlatformService::ReleasePad() {
  // As events, so that a recording replays the same releases.
  for (int b = 0; b < kPadButtonCount; ++b) {
    if (_state.PadButtonHeld(static_cast<PadButton>(b))) {
      Apply(InputEvent::PadButtonEvent(static_cast<PadButton>(b), false));
    }
  }
  for (int a = 0; a < kPadAxisCount; ++a) {
    if (_state.PadAxisValue(static_cast<PadAxis>(a)) != 0.0f) {
      Apply(InputEvent::PadAxisEvent(static_cast<PadAxis>(a), 0.0f));
    }
  }
}

void PlatformService::SyncPad(void* handle) {
  // The pad taking over may already hold a stick or a button.
  auto* controller = static_cast<SDL_GameController*>(handle);
  for (int a = 0; a < kPadAxisCount; ++a) {
    // Scaled just like motion events: 32767 gives 1, and -32768, slightly below -1 after the
    // division, is clamped to -1.
    const float v =
        PadAxisValue(SDL_GameControllerGetAxis(controller, static_cast<SDL_GameControllerAxis>(a)));
    if (v != _state.PadAxisValue(static_cast<PadAxis>(a))) {
      Apply(InputEvent::PadAxisEvent(static_cast<PadAxis>(a), v));
    }
  }
  for (int b = 0; b < kPadButtonCount; ++b) {
    const bool down = SDL_GameControllerGetButton(controller, static_cast<SDL_GameControllerButton>(b)) != 0;
    if (down != _state.PadButtonHeld(static_cast<PadButton>(b))) {
      Apply(InputEvent::PadButtonEvent(static_cast<PadButton>(b), down));
    }
  }
}

void PlatformService::PollSdl() {
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_QUIT:
        // This only requests the quit; the break leaves the switch, and the rest of the queue is
        // still handled.
        if (Engine::HasCurrent()) {
          Engine::Current().RequestQuit();
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // A held key makes SDL send repeated downs; only the first counts as a press.
        if (ev.key.repeat) {
          break;
        }
        const KeyCode key = detail::KeyFromScancode(ev.key.keysym.scancode);
        if (key != KeyCode::None) {
          Apply(InputEvent::KeyEvent(key, ev.type == SDL_KEYDOWN));
        }
        break;
      }
      case SDL_MOUSEMOTION: {
        // SDL also produces mouse events from touches. The finger events already carry them, so
        // using both would count a touch twice.
        if (ev.motion.which == SDL_TOUCH_MOUSEID) {
          break;
        }
        // In relative mode the pointer's position means nothing, so SDL's own step is used.
        if (SDL_GetRelativeMouseMode()) {
          Apply(
              InputEvent::MouseEvent(static_cast<float>(ev.motion.xrel), static_cast<float>(ev.motion.yrel)));
          break;
        }
        // Movement as the step to the new position, so a replay lands on the same pixels.
        const Vec2 d = Vec2(ev.motion.x, ev.motion.y) - _state.MousePositionTopLeft();
        // With the state at (640, 360) and the event at (650, 355), the step is (10, -5).
        if (d.x != 0.0f || d.y != 0.0f) {
          Apply(InputEvent::MouseEvent(d.x, d.y));
        }
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        const int b = ButtonIndex(ev.button.button);
        if (ev.button.which == SDL_TOUCH_MOUSEID || b < 0) {
          break;
        }
        // The pointer is first moved to where the click happened, so the button event is applied
        // at the right place.
        if (!SDL_GetRelativeMouseMode()) {
          const Vec2 d = Vec2(ev.button.x, ev.button.y) - _state.MousePositionTopLeft();
          if (d.x != 0.0f || d.y != 0.0f) {
            Apply(InputEvent::MouseEvent(d.x, d.y));
          }
        }
        Apply(InputEvent::ButtonEvent(b, ev.type == SDL_MOUSEBUTTONDOWN));
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        const int id = FingerFor(ev.tfinger.fingerId, ev.type == SDL_FINGERDOWN);
        if (id < 0) {
          break;
        }
        // SDL gives finger positions as fractions of the window: 0.5 across a 1280 pixel screen is
        // 640.
        const Vec2 p(ev.tfinger.x * static_cast<float>(Screen::Width()),
                     ev.tfinger.y * static_cast<float>(Screen::Height()));
        _sdlFingerPos[id] = p;
        const TouchAction action = ev.type == SDL_FINGERDOWN ? TouchAction::Down
                                   : ev.type == SDL_FINGERUP ? TouchAction::Up
                                                             : TouchAction::Move;
        if (action == TouchAction::Up) {
          _sdlFingerUsed[id] = false;
        }
        Apply(InputEvent::TouchEvent(id, action, p.x, p.y));
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        // SDL sends a device index when a pad is added but an instance id when it is removed; the
        // two are not interchangeable.
        OpenPad(ev.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        ClosePad(ev.cdevice.which);
        break;
      case SDL_CONTROLLERAXISMOTION:
        if (ev.caxis.axis < kPadAxisCount) {
          OnPadInput(ev.caxis.which, InputEvent::PadAxisEvent(static_cast<PadAxis>(ev.caxis.axis),
                                                              PadAxisValue(ev.caxis.value)));
        }
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        // Buttons numbered past our enum are dropped before the cast.
        if (ev.cbutton.button < kPadButtonCount) {
          OnPadInput(ev.cbutton.which, InputEvent::PadButtonEvent(static_cast<PadButton>(ev.cbutton.button),
                                                                  ev.type == SDL_CONTROLLERBUTTONDOWN));
        }
        break;
      case SDL_WINDOWEVENT:
        // SDL sends this for resizes made by the program as well as by the user. _window is set,
        // since OnFrameBegin polls only with a window.
        if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          _window->RefreshSize();
        } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          ReleaseAll();
        }
        break;
      default:
        break;
    }
  }
}

}  // namespace kx
