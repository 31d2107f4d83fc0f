/*
 * Turns anchors, pivot, offset and size delta into a pixel rectangle, using the parent's rectangle
 * as the frame. Compute does the arithmetic, GetScreenRect climbs the parents to find the frame,
 * and the size and local-space queries divide the scale back out. No layout result is cached, so a
 * change to an ancestor shows in the next call. OnCreate and OnDestroy keep the two-way link with
 * the graphic on the same object.
 */
#include "engine/ui/UiRect.h"

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiSystem.h"

namespace kx {

UiRect& UiRect::Create(Scene& scene, std::string name, Transform* parent) {
  SceneObject& object = scene.CreateObject(std::move(name), parent);
  return object.AddComponent<UiRect>();
}

void UiRect::Place(const Vec2& anchorMin, const Vec2& anchorMax, const Vec2& pivot,
                   const Vec2& anchoredPosition, const Vec2& sizeDelta) {
  _anchorMin = anchorMin;
  _anchorMax = anchorMax;
  _pivot = pivot;
  _anchoredPosition = anchoredPosition;
  _sizeDelta = sizeDelta;
}

// Example in x: parent 0 to 800, anchors and pivot 0.5, position 10, size delta 100, scale 2. lo
// and hi are both 400, size is 200 and the pivot lands at 420, so the result runs from 320 to 520.
ScreenRect UiRect::Compute(const ScreenRect& parent, float scale) const {
  const Vec2 parentSize = parent.Size();
  const Vec2 lo = parent.min + _anchorMin * parentSize;
  const Vec2 hi = parent.min + _anchorMax * parentSize;
  const Vec2 size = (hi - lo) + _sizeDelta * scale;
  const Vec2 pivotPoint = lo + (hi - lo) * _pivot + _anchoredPosition * scale;
  ScreenRect r;
  r.min = pivotPoint - size * _pivot;
  r.max = r.min + size;
  return r;
}

ScreenRect UiRect::GetScreenRect() const {
  if (const Canvas* own = GetComponent<Canvas>()) {
    return own->GetScreenRect();  // a canvas's own rectangle is the screen
  }
  const Transform* parent = GetTransform().Parent();
  if (parent) {
    if (const UiRect* parentRect = parent->Object().GetComponent<UiRect>()) {
      return Compute(parentRect->GetScreenRect(), ScaleFactor());
    }
    if (const Canvas* canvas = parent->Object().GetComponent<Canvas>()) {
      return Compute(canvas->GetScreenRect(), canvas->ScaleFactor());
    }
  }
  // Not under a canvas: the whole screen at scale 1.
  ScreenRect screen;
  screen.max = GetScene().System<UiSystem>().ScreenSize();
  return Compute(screen, 1.0f);
}

Canvas* UiRect::GetCanvas() const { return Object().GetComponentInParent<Canvas>(); }

float UiRect::ScaleFactor() const {
  const Canvas* canvas = GetCanvas();
  return canvas ? canvas->ScaleFactor() : 1.0f;
}

bool UiRect::ScreenPointToLocalPoint(const Vec2& screenPoint, Vec2& local) const {
  const Canvas* canvas = GetCanvas();
  if (!canvas) {
    // The output is written on failure too, so the caller never reads an old value.
    local = Vec2(0.0f);
    return false;
  }
  const ScreenRect r = GetScreenRect();
  const Vec2 pivotPoint = r.min + r.Size() * _pivot;
  local = (screenPoint - pivotPoint) / canvas->ScaleFactor();
  return true;
}

Vec4 UiRect::LocalRect() const {
  const Vec2 size = GetScreenRect().Size() / ScaleFactor();
  // Pivot 0.5 and size 100 by 40 give (-50, -20, 100, 40).
  return Vec4(-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y);
}

Vec2 UiRect::Size() const { return GetScreenRect().Size() / ScaleFactor(); }

namespace {

// The parent's rectangle in reference units and its pivot (the centre when it has none).
void ParentFrame(const UiRect& rect, Vec2& size, Vec2& pivot) {
  const Transform* parent = rect.GetTransform().Parent();
  const UiRect* parentRect = parent ? parent->Object().GetComponent<UiRect>() : nullptr;
  if (parentRect) {
    size = parentRect->Size();
    pivot = parentRect->Pivot();
  } else {
    size = rect.GetScene().System<UiSystem>().ScreenSize() / rect.ScaleFactor();
    pivot = Vec2(0.5f);
  }
}

}  // namespace

Vec2 UiRect::LocalPosition() const {
  Vec2 parentSize;
  Vec2 parentPivot;
  ParentFrame(*this, parentSize, parentPivot);
  // Example in x: a parent 400 wide with pivot 0.5, anchors 0 and position 30 give (0 - 0.5) * 400
  // + 30 = -170.
  const Vec2 reference = (_anchorMin + (_anchorMax - _anchorMin) * _pivot - parentPivot) * parentSize;
  return reference + _anchoredPosition;
}

// The anchor part of LocalPosition does not depend on the anchored position, so adding the
// difference is enough.
void UiRect::SetLocalPosition(const Vec2& position) { _anchoredPosition += position - LocalPosition(); }

void UiRect::OnCreate() {
  if (!_graphic) {
    _graphic = GetComponent<UiGraphic>();
  }
  if (_graphic && !_graphic->_rect) {
    _graphic->_rect = this;  // the graphic was made first
  }
}

void UiRect::OnDestroy() {
  // The back link is cleared only when it points here; a graphic tied to another rectangle keeps
  // its own.
  if (_graphic && _graphic->_rect == this) {
    _graphic->_rect = nullptr;
  }
  _graphic = nullptr;
}

}  // namespace kx
