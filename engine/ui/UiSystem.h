#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneSystem.h"
#include "engine/math/Math.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiRect.h"

namespace kx {

class Canvas;
class Component;
class SceneObject;

/// The user interface of one scene (scene.System<UiSystem>()): its canvases, the routing
/// of mouse and touch pointers to elements, and the draw list handed to the renderer.
/// Screen positions are pixels with the origin bottom left; the draw list is top left.
class UiSystem : public SceneSystem {
 public:
  UiSystem();
  ~UiSystem() override;

  /// The screen size the layout uses, pixels: the override if set, else the platform's
  /// screen, else 1920x1080.
  Vec2 ScreenSize() const;
  /// Fixes the screen size (headless runs, tests); a zero size clears the override.
  void SetScreenSize(const Vec2& size) { _screenOverride = size; }

  /// Queues a pointer event, delivered at the next frame begin after the platform's own.
  void InjectPointer(int pointerId, PointerPhase phase, const Vec2& screenPosition);
  /// Reads the platform's mouse and touches each frame (on by default).
  void SetReadPlatformInput(bool read) { _readPlatform = read; }
  /// True when the pointer (pressed, hovering mouse, or released this frame) is over a
  /// ray-cast target.
  bool IsPointerOverUi(int pointerId) const;
  /// True while the pointer is pressed.
  bool IsPointerDown(int pointerId) const;
  /// The topmost ray-cast target under a screen point, or nullptr.
  SceneObject* Raycast(const Vec2& screenPoint) const;

  /// The list built in the last frame.
  const UiDrawList& DrawList() const { return _drawList; }
  /// Builds the draw list for the active canvases now (also done each frame).
  void BuildDrawList();

  /// Canvases register while enabled.
  void AddCanvas(Canvas& canvas);
  void RemoveCanvas(Canvas& canvas);

  void OnFrameBegin() override;
  void OnAfterLateUpdate() override;

 private:
  struct Pointer {
    int id = 0;
    bool pressed = false;
    bool released = false;
    Vec2 position{0.0f};
    Vec2 pressPosition{0.0f};
    Ref<SceneObject> target;
  };
  struct QueuedEvent {
    int id;
    PointerPhase phase;
    Vec2 position;
  };

  void SortCanvases();
  template <class F>
  void Walk(F&& visit) const;
  template <class F>
  void WalkElement(Transform& t, const ScreenRect& parent, float scale, const ScreenRect* clip,
                   F& visit) const;
  void ReadPlatform();
  void Handle(int id, PointerPhase phase, const Vec2& position);
  Pointer* FindPointer(int id);
  const Pointer* FindPointer(int id) const;
  static SceneObject* HandlerObject(SceneObject* hit);

  std::vector<Canvas*> _canvases;
  std::vector<Canvas*> _sorted;
  std::vector<Pointer> _pointers;
  std::vector<QueuedEvent> _queue;
  std::vector<QueuedEvent> _processing;
  UiDrawList _drawList;
  Vec2 _screenOverride{0.0f};
  Vec2 _screenSize{1920.0f, 1080.0f};
  bool _readPlatform = true;
  bool _mouseWasDown = false;
};

}  // namespace kx
