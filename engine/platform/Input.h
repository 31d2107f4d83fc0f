#pragma once

#include <cstdint>
#include <string_view>

#include "engine/math/Math.h"

namespace kx {

class InputState;

/// The keys the game knows, one name each (see Input::KeyFromName).
// clang-format off
enum class KeyCode : uint8_t {
  None,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Space, LeftShift, RightShift, LeftCtrl, Escape, Return, Tab, Backspace,
  Up, Down, Left, Right,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};
// clang-format on

/// Number of key codes, None included.
inline constexpr int kKeyCount = static_cast<int>(KeyCode::Count);
/// Mouse buttons: 0 left, 1 right, 2 middle.
inline constexpr int kMouseButtonCount = 3;
/// Most fingers tracked at once.
inline constexpr int kMaxTouches = 10;

/// The named axes.
enum class InputAxis { Horizontal, Vertical, MouseX, MouseY, None };

/// The analog controls of a game pad, in SDL's order: sticks -1..1 (y down, as the device
/// reports), triggers 0..1.
enum class PadAxis : uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };
/// Number of pad axes.
inline constexpr int kPadAxisCount = static_cast<int>(PadAxis::Count);

/// The buttons of a game pad, in SDL's order (A is the bottom face button).
// clang-format off
enum class PadButton : uint8_t {
  A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
  DpadUp, DpadDown, DpadLeft, DpadRight, Count
};
// clang-format on
/// Number of pad buttons.
inline constexpr int kPadButtonCount = static_cast<int>(PadButton::Count);

/// The kind of device the player used last, so on-screen controls can step aside for a pad.
enum class InputDevice : uint8_t { KeyboardMouse, Touch, Pad };

/// Where a finger is in its life.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen.
struct Touch {
  /// Small id, stable while the finger is down; the smallest free one is given.
  int fingerId = 0;
  /// Pixels, origin bottom left.
  Vec2 position{0.0f};
  /// Movement since the last frame, pixels.
  Vec2 deltaPosition{0.0f};
  TouchPhase phase = TouchPhase::Began;
};

/// Keyboard, mouse, axes, touches and the game pad of this frame, read by gameplay. A facade over the
/// platform service's state; with no service every query reads as idle.
class Input {
 public:
  /// The key of a name ("a", "space", "left shift", "f1"), or KeyCode::None. Resolve once.
  static KeyCode KeyFromName(std::string_view name);
  /// The name of a key ("" for None).
  static std::string_view KeyName(KeyCode key);

  /// Held now.
  static bool GetKey(KeyCode key);
  /// Went down this frame.
  static bool GetKeyDown(KeyCode key);
  /// Went up this frame.
  static bool GetKeyUp(KeyCode key);
  /// By name; an unknown name logs an error line and reads false.
  static bool GetKey(std::string_view name);
  static bool GetKeyDown(std::string_view name);
  static bool GetKeyUp(std::string_view name);

  /// Mouse button 0 (left), 1 (right) or 2 (middle) held now.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  /// Pixels, origin bottom left.
  static Vec2 MousePosition();
  /// Movement since the last frame, pixels, y up.
  static Vec2 MouseDelta();

  /// The axis of a name ("Horizontal", "Vertical", "Mouse X", "Mouse Y"), or None.
  static InputAxis AxisFromName(std::string_view name);
  /// Smoothed value: keys move it toward -1..1; mouse axes are movement scaled by 0.1/pixel.
  static float GetAxis(InputAxis axis);
  /// Unsmoothed value: -1, 0 or 1 for key axes.
  static float GetAxisRaw(InputAxis axis);
  /// The first keys of "Horizontal" or "Vertical" (A/D, S/W by default; the arrows stay).
  static void SetAxisKeys(InputAxis axis, KeyCode negative, KeyCode positive);
  /// By name; an unknown name logs an error line and reads 0.
  static float GetAxis(std::string_view name);
  static float GetAxisRaw(std::string_view name);

  /// Fingers on the screen this frame (ended ones included for the frame they end).
  static int TouchCount();
  /// Finger i, 0 <= i < TouchCount().
  static const Touch& GetTouch(int i);
  /// The mouse acts as one finger while its left button is down.
  static void SetSimulateTouchWithMouse(bool simulate);
  static bool SimulateTouchWithMouse();

  /// A pad axis of the active pad (the one used last): sticks -1..1, y down; triggers 0..1.
  static float GetPadAxis(PadAxis axis);
  /// A stick of the active pad, y up; left is false for the right stick.
  static Vec2 GetPadStick(bool left);
  /// A button of the active pad held now, went down this frame, went up this frame.
  static bool GetPadButton(PadButton button);
  static bool GetPadButtonDown(PadButton button);
  static bool GetPadButtonUp(PadButton button);
  /// The device that was used last (keyboard and mouse until something else is).
  static InputDevice LastDevice();
  /// The names of pad axes and buttons in timelines ("leftx", "righttrigger", "a", "dpup"),
  /// SDL's own; FromName gives Count for an unknown name.
  static PadAxis PadAxisFromName(std::string_view name);
  static std::string_view PadAxisName(PadAxis axis);
  static PadButton PadButtonFromName(std::string_view name);
  static std::string_view PadButtonName(PadButton button);

  /// The state behind the facade (the platform service's), or nullptr.
  static InputState* State();
  /// Installs the state the facade reads (the platform service does this).
  static void SetState(InputState* state);
};

}  // namespace kx
