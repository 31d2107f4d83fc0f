/*
 * Answers gameplay's input queries by forwarding them to the InputState installed for the current
 * EngineContext, or with idle values when there is none. Nearly every query goes through Read,
 * which makes that choice in one place. The overloads taking a name first turn it into a code,
 * logging unknown names, and then call the overload for the code. The name lookups themselves need
 * no installed state.
 */
#include "engine/platform/Input.h"

#include <string>
#include <type_traits>

#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/platform/InputState.h"
#include "engine/platform/detail/KeyTable.h"

namespace kx {

namespace {
// The state the current engine's platform service installed.
struct InstalledState {
  // Not owned: whoever installs it must keep it alive until another state or nullptr replaces it.
  InputState* state = nullptr;
};
InputState* Installed() { return EngineContext::Current().Slot<InstalledState>().state; }
// Needs static lifetime because GetTouch returns a reference to it when no state is installed.
const Touch kNoTouch{};

// SDL's names, so a timeline reads like SDL's controller mappings.
constexpr std::string_view kPadAxisNames[kPadAxisCount] = {"leftx",  "lefty",       "rightx",
                                                           "righty", "lefttrigger", "righttrigger"};
// The position in the list is the enum value, so the order must follow PadButton: "back" is at 4,
// as is PadButton::Back.
constexpr std::string_view kPadButtonNames[kPadButtonCount] = {"a",
                                                               "b",
                                                               "x",
                                                               "y",
                                                               "back",
                                                               "guide",
                                                               "start",
                                                               "leftstick",
                                                               "rightstick",
                                                               "leftshoulder",
                                                               "rightshoulder",
                                                               "dpup",
                                                               "dpdown",
                                                               "dpleft",
                                                               "dpright"};

// Exact, case-sensitive search where the index found becomes the enum value: "righty" is at 3 in
// the axis names and gives PadAxis::RightY. An unknown name gives N, which equals the enum's Count
// because both lists are sized by it.
template <class E, size_t N>
E FromName(const std::string_view (&names)[N], std::string_view name) {
  for (size_t i = 0; i < N; ++i) {
    if (names[i] == name) {
      return static_cast<E>(i);
    }
  }
  return static_cast<E>(N);
}

// What the installed state reads, or what an idle one reads when there is none.
template <class R, class... A>
R Read(R (InputState::*query)(A...) const, std::type_identity_t<R> idle, std::type_identity_t<A>... args) {
  const InputState* s = Installed();
  return s ? (s->*query)(args...) : idle;
}

// Logs on each call with an unknown name, so a misspelt key polled every frame writes a line every
// frame. None is still passed on to the query.
KeyCode Resolve(std::string_view name) {
  KeyCode k = Input::KeyFromName(name);
  if (k == KeyCode::None) {
    Log::Error("Input: unknown key \"" + std::string(name) + "\".");
  }
  return k;
}

InputAxis ResolveAxis(std::string_view name) {
  InputAxis a = Input::AxisFromName(name);
  if (a == InputAxis::None) {
    Log::Error("Input: unknown axis \"" + std::string(name) + "\".");
  }
  return a;
}
}  // namespace

// A linear search on every call, which is why polling by KeyCode is cheaper than by name.
KeyCode Input::KeyFromName(std::string_view name) {
  for (const detail::KeyEntry& k : detail::KeyTable()) {
    if (name == k.name) {
      return k.code;
    }
  }
  return KeyCode::None;
}

std::string_view Input::KeyName(KeyCode key) {
  const int i = static_cast<int>(key);
  // None is 0 and has no table entry; Count and above are out of range. Both give an empty name.
  if (i <= 0 || i >= kKeyCount) {
    return {};
  }
  // The table starts at the first real key, so its order must follow KeyCode shifted by one: A is
  // 1 and sits at index 0, Space is 37 and sits at index 36.
  return detail::KeyTable()[static_cast<size_t>(i - 1)].name;
}

bool Input::GetKey(KeyCode key) { return Read(&InputState::Key, false, key); }
bool Input::GetKeyDown(KeyCode key) { return Read(&InputState::KeyDown, false, key); }
bool Input::GetKeyUp(KeyCode key) { return Read(&InputState::KeyUp, false, key); }
bool Input::GetKey(std::string_view name) { return GetKey(Resolve(name)); }
bool Input::GetKeyDown(std::string_view name) { return GetKeyDown(Resolve(name)); }
bool Input::GetKeyUp(std::string_view name) { return GetKeyUp(Resolve(name)); }

bool Input::GetMouseButton(int button) { return Read(&InputState::Button, false, button); }
bool Input::GetMouseButtonDown(int button) { return Read(&InputState::ButtonDown, false, button); }
bool Input::GetMouseButtonUp(int button) { return Read(&InputState::ButtonUp, false, button); }
Vec2 Input::MousePosition() { return Read(&InputState::MousePosition, Vec2(0.0f)); }
Vec2 Input::MouseDelta() { return Read(&InputState::MouseDelta, Vec2(0.0f)); }

// Matches exactly, including case and the space in "Mouse X"; "horizontal" gives None.
InputAxis Input::AxisFromName(std::string_view name) {
  if (name == "Horizontal") {
    return InputAxis::Horizontal;
  }
  if (name == "Vertical") {
    return InputAxis::Vertical;
  }
  if (name == "Mouse X") {
    return InputAxis::MouseX;
  }
  if (name == "Mouse Y") {
    return InputAxis::MouseY;
  }
  return InputAxis::None;
}

float Input::GetAxis(InputAxis axis) { return Read(&InputState::Axis, 0.0f, axis); }
float Input::GetAxisRaw(InputAxis axis) { return Read(&InputState::AxisRaw, 0.0f, axis); }
// Without an installed state the choice of keys is dropped, not kept for a later one.
void Input::SetAxisKeys(InputAxis axis, KeyCode negative, KeyCode positive) {
  if (InputState* state = Installed()) {
    state->SetAxisKeys(axis, negative, positive);
  }
}
float Input::GetAxis(std::string_view name) { return GetAxis(ResolveAxis(name)); }
float Input::GetAxisRaw(std::string_view name) { return GetAxisRaw(ResolveAxis(name)); }

int Input::TouchCount() { return Read(&InputState::TouchCount, 0); }
// The index is passed on unchecked here; with no state, any index gives the blank touch.
const Touch& Input::GetTouch(int i) { return Read(&InputState::GetTouch, kNoTouch, i); }
void Input::SetSimulateTouchWithMouse(bool simulate) {
  if (InputState* s = Installed()) {
    s->SetSimulateTouchWithMouse(simulate);
  }
}
bool Input::SimulateTouchWithMouse() { return Read(&InputState::SimulateTouchWithMouse, false); }

float Input::GetPadAxis(PadAxis axis) { return Read(&InputState::PadAxisValue, 0.0f, axis); }
Vec2 Input::GetPadStick(bool left) { return Read(&InputState::PadStick, Vec2(0.0f), left); }
bool Input::GetPadButton(PadButton button) { return Read(&InputState::PadButtonHeld, false, button); }
bool Input::GetPadButtonDown(PadButton button) { return Read(&InputState::PadButtonDown, false, button); }
bool Input::GetPadButtonUp(PadButton button) { return Read(&InputState::PadButtonUp, false, button); }
// With no state the answer is keyboard and mouse, the same as before any other device is used.
InputDevice Input::LastDevice() { return Read(&InputState::LastDevice, InputDevice::KeyboardMouse); }

PadAxis Input::PadAxisFromName(std::string_view name) { return FromName<PadAxis>(kPadAxisNames, name); }
std::string_view Input::PadAxisName(PadAxis axis) {
  const int i = static_cast<int>(axis);
  // PadAxis is unsigned underneath, so only the upper bound needs a check; Count gives an empty
  // name.
  return i < kPadAxisCount ? kPadAxisNames[i] : std::string_view();
}
PadButton Input::PadButtonFromName(std::string_view name) {
  return FromName<PadButton>(kPadButtonNames, name);
}
std::string_view Input::PadButtonName(PadButton button) {
  const int i = static_cast<int>(button);
  return i < kPadButtonCount ? kPadButtonNames[i] : std::string_view();
}

InputState* Input::State() { return Installed(); }
// Affects only the current EngineContext, so each context can have its own state; nullptr returns
// the queries to idle.
void Input::SetState(InputState* state) { EngineContext::Current().Slot<InstalledState>().state = state; }

}  // namespace kx
