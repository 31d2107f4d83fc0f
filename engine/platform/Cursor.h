#pragma once

namespace kx {

/// Whether the mouse pointer is held in the window.
enum class CursorLockMode { None, Locked };

/// The mouse pointer: lock (relative mouse mode) and visibility. Applied to the window when
/// one exists; kept as state otherwise.
class Cursor {
 public:
  /// Locked hides the pointer and reports only movement.
  static void SetLockState(CursorLockMode mode);
  static CursorLockMode LockState();
  /// Shows or hides the pointer.
  static void SetVisible(bool visible);
  static bool Visible();
  /// Back to unlocked and visible (a new platform service).
  static void Reset();
};

}  // namespace kx
