#pragma once

#include <array>
#include <cstdint>

#include "engine/platform/Input.h"
#include "engine/platform/InputEvent.h"

namespace kx {

/// The input state of one frame, fed with raw events. The platform service owns one and
/// runs BeginFrame, Apply for each event of the frame, then Update.
class InputState {
 public:
  /// Nothing held, the mouse at the centre of a 1280x720 screen.
  InputState();

  /// Clears this frame's edges and movement; ended fingers leave, moving ones rest.
  void BeginFrame();
  /// Applies one raw event; screenHeight flips touch positions to origin bottom left.
  void Apply(const InputEvent& event, float screenHeight);
  /// Finishes the frame: smooths the key axes over dt seconds, fills finger deltas.
  void Update(float dt);

  /// Held now, went down this frame, went up this frame; buttons 0 left, 1 right, 2 middle.
  bool Key(KeyCode key) const { return _held[Index(key)]; }
  bool KeyDown(KeyCode key) const { return _down[Index(key)]; }
  bool KeyUp(KeyCode key) const { return _up[Index(key)]; }
  bool Button(int b) const { return ValidButton(b) && _buttonHeld[b]; }
  bool ButtonDown(int b) const { return ValidButton(b) && _buttonDown[b]; }
  bool ButtonUp(int b) const { return ValidButton(b) && _buttonUp[b]; }
  /// Pixels, origin bottom left.
  Vec2 MousePosition() const;
  /// Movement since the last frame, pixels, y up.
  Vec2 MouseDelta() const { return {_mouseDelta.x, -_mouseDelta.y}; }
  /// Mouse position in pixels, origin top left (what SDL reports).
  Vec2 MousePositionTopLeft() const { return _mouseTopLeft; }
  /// Screen height in pixels, for positions with origin bottom left.
  void SetScreenHeight(float height) { _screenHeight = height; }
  /// Puts the mouse somewhere without movement (start-up).
  void SetMousePositionTopLeft(Vec2 p) { _mouseTopLeft = p; }

  /// The pad (the platform service feeds only the active one): axes as Input::GetPadAxis,
  /// buttons held now, went down this frame, went up this frame.
  float PadAxisValue(PadAxis axis) const { return _padAxis[static_cast<int>(axis)]; }
  bool PadButtonHeld(PadButton b) const { return _padHeld[static_cast<int>(b)]; }
  bool PadButtonDown(PadButton b) const { return _padDown[static_cast<int>(b)]; }
  bool PadButtonUp(PadButton b) const { return _padUp[static_cast<int>(b)]; }
  /// A stick, y up.
  Vec2 PadStick(bool left) const;
  /// The device that sent the last deliberate input.
  InputDevice LastDevice() const { return _lastDevice; }
  /// A stick or trigger this far from rest counts as using the pad; less is drift.
  static constexpr float kPadUseThreshold = 0.3f;

  /// Smoothed and raw axis values (see Input::GetAxis).
  float Axis(InputAxis axis) const;
  /// The first pair of keys of a key axis (the arrows stay the second); other axes ignore it.
  void SetAxisKeys(InputAxis axis, KeyCode negative, KeyCode positive);
  float AxisRaw(InputAxis axis) const;

  /// Fingers this frame, finger i, and whether the mouse's left button acts as one.
  int TouchCount() const { return _touchCount; }
  const Touch& GetTouch(int i) const;
  void SetSimulateTouchWithMouse(bool simulate) { _simulateTouch = simulate; }
  bool SimulateTouchWithMouse() const { return _simulateTouch; }

  /// Keys axes move toward their target at this rate, units per second.
  static constexpr float kAxisSensitivity = 3.0f;
  /// ...and back to 0 at this rate, units per second.
  static constexpr float kAxisGravity = 3.0f;
  /// Mouse axes per pixel of movement.
  static constexpr float kMouseAxisScale = 0.1f;

 private:
  struct Finger {
    Touch touch;
    Vec2 lastPosition{0.0f};
    // A finger lifted in the frame it went down reports Began now and Ended next frame.
    bool endPending = false;
    // Source of the finger: a timeline/SDL finger id, or the mouse.
    int source = 0;
  };
  static constexpr int kMouseSource = -1;

  static int Index(KeyCode key) { return static_cast<int>(key); }
  static bool ValidButton(int b) { return b >= 0 && b < kMouseButtonCount; }
  void ApplyTouch(int source, TouchAction action, Vec2 bottomLeft);
  Finger* FindFinger(int source);
  int FreeFingerId() const;
  float KeyTarget(KeyCode negA, KeyCode negB, KeyCode posA, KeyCode posB) const;
  static float SmoothAxis(float value, float target, float dt);

  std::array<bool, kKeyCount> _held{};
  std::array<bool, kKeyCount> _down{};
  std::array<bool, kKeyCount> _up{};
  std::array<bool, kMouseButtonCount> _buttonHeld{};
  std::array<bool, kMouseButtonCount> _buttonDown{};
  std::array<bool, kMouseButtonCount> _buttonUp{};
  Vec2 _mouseTopLeft{640.0f, 360.0f};
  Vec2 _mouseDelta{0.0f};
  float _screenHeight = 720.0f;
  float _horizontal = 0.0f;
  float _vertical = 0.0f;
  // Negative and positive first keys of Horizontal and Vertical.
  std::array<KeyCode, 4> _axisKeys{KeyCode::A, KeyCode::D, KeyCode::S, KeyCode::W};
  std::array<float, kPadAxisCount> _padAxis{};
  std::array<bool, kPadButtonCount> _padHeld{};
  std::array<bool, kPadButtonCount> _padDown{};
  std::array<bool, kPadButtonCount> _padUp{};
  InputDevice _lastDevice = InputDevice::KeyboardMouse;
  std::array<Finger, kMaxTouches> _fingers{};
  int _touchCount = 0;
  bool _simulateTouch = false;
};

}  // namespace kx
