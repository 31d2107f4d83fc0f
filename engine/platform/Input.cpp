#include "engine/platform/Input.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/platform/InputState.h"
#include "engine/platform/detail/KeyTable.h"

namespace kx {

namespace {
InputState* gState = nullptr;
const Touch kNoTouch{};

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
  if (i <= 0 || i >= kKeyCount) {
    return {};
  }
  return detail::KeyTable()[static_cast<size_t>(i - 1)].name;
}

bool Input::GetKey(KeyCode key) { return gState && gState->Key(key); }
bool Input::GetKeyDown(KeyCode key) { return gState && gState->KeyDown(key); }
bool Input::GetKeyUp(KeyCode key) { return gState && gState->KeyUp(key); }
bool Input::GetKey(std::string_view name) { return GetKey(Resolve(name)); }
bool Input::GetKeyDown(std::string_view name) { return GetKeyDown(Resolve(name)); }
bool Input::GetKeyUp(std::string_view name) { return GetKeyUp(Resolve(name)); }

bool Input::GetMouseButton(int button) { return gState && gState->Button(button); }
bool Input::GetMouseButtonDown(int button) { return gState && gState->ButtonDown(button); }
bool Input::GetMouseButtonUp(int button) { return gState && gState->ButtonUp(button); }
Vec2 Input::MousePosition() { return gState ? gState->MousePosition() : Vec2(0.0f); }
Vec2 Input::MouseDelta() { return gState ? gState->MouseDelta() : Vec2(0.0f); }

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

float Input::GetAxis(InputAxis axis) { return gState ? gState->Axis(axis) : 0.0f; }
float Input::GetAxisRaw(InputAxis axis) { return gState ? gState->AxisRaw(axis) : 0.0f; }
float Input::GetAxis(std::string_view name) { return GetAxis(ResolveAxis(name)); }
float Input::GetAxisRaw(std::string_view name) { return GetAxisRaw(ResolveAxis(name)); }

int Input::TouchCount() { return gState ? gState->TouchCount() : 0; }
const Touch& Input::GetTouch(int i) { return gState ? gState->GetTouch(i) : kNoTouch; }
void Input::SetSimulateTouchWithMouse(bool simulate) {
  if (gState) {
    gState->SetSimulateTouchWithMouse(simulate);
  }
}
bool Input::SimulateTouchWithMouse() { return gState && gState->SimulateTouchWithMouse(); }

InputState* Input::State() { return gState; }
void Input::SetState(InputState* state) { gState = state; }

}  // namespace kx
