#pragma once

#include "engine/math/Math.h"

namespace kx {

class SceneObject;

/// What a pointer did in a frame.
enum class PointerPhase { Down, Move, Up };

/// Pointer id of the mouse; touches use their finger ids (0 and up).
inline constexpr int kMousePointerId = -1;

/// One pointer event as the user interface delivers it. Screen pixels, origin bottom left.
struct PointerEvent {
  /// kMousePointerId for the mouse, the finger id for a touch.
  int pointerId = kMousePointerId;
  /// Where the pointer is now, screen pixels.
  Vec2 position{0.0f};
  /// Movement since the previous event of this pointer, screen pixels.
  Vec2 delta{0.0f};
  /// Where the press started, screen pixels.
  Vec2 pressPosition{0.0f};
  /// The topmost ray-cast target under the pointer (down and up events only), or nullptr.
  SceneObject* hit = nullptr;
};

/// Implemented by a component that wants the press of a pointer that lands on its object.
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  /// A pointer went down on the object.
  virtual void OnPointerDown(const PointerEvent& event) = 0;
};

/// Implemented by a component that follows a pointer pressed on its object as it moves,
/// even once it has left the object.
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  /// The pointer moved since its last event.
  virtual void OnDrag(const PointerEvent& event) = 0;
};

/// Implemented by a component that wants the release of a pointer pressed on its object,
/// wherever the release happens.
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  /// The pointer was released.
  virtual void OnPointerUp(const PointerEvent& event) = 0;
};

}  // namespace kx
