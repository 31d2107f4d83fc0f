#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace kx {

class Canvas;
class UiGraphic;
class Transform;

/// An axis-aligned rectangle in screen pixels, origin bottom left.
struct ScreenRect {
  Vec2 min{0.0f};
  Vec2 max{0.0f};

  /// Width and height, pixels.
  Vec2 Size() const { return max - min; }
  /// The middle point, pixels.
  Vec2 Center() const { return (min + max) * 0.5f; }
  /// True when p lies inside or on the edge.
  bool Contains(const Vec2& p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  /// The overlap of two rectangles (empty: max not above min).
  ScreenRect Intersect(const ScreenRect& o) const {
    return ScreenRect{glm::max(min, o.min), glm::min(max, o.max)};
  }
  bool Empty() const { return max.x <= min.x || max.y <= min.y; }
};

/// The rectangle of a user-interface element, laid out inside its parent's rectangle (or
/// its canvas). Anchors and pivot are fractions of the parent (0,0 bottom left, 1,1 top
/// right); anchored position and size delta are in canvas reference units, which the
/// canvas scales to pixels.
class UiRect : public Component {
 public:
  /// A new object under parent (a canvas or another element) with a UiRect on it.
  static UiRect& Create(Scene& scene, std::string name, Transform* parent);

  /// Anchor corners in the parent, fractions 0..1.
  const Vec2& AnchorMin() const { return _anchorMin; }
  void SetAnchorMin(const Vec2& v) { _anchorMin = v; }
  const Vec2& AnchorMax() const { return _anchorMax; }
  void SetAnchorMax(const Vec2& v) { _anchorMax = v; }
  /// Sets both anchors.
  void SetAnchors(const Vec2& min, const Vec2& max) {
    _anchorMin = min;
    _anchorMax = max;
  }
  /// The point of the rectangle that the anchored position places, fractions of its size.
  const Vec2& Pivot() const { return _pivot; }
  void SetPivot(const Vec2& v) { _pivot = v; }
  /// Pivot offset from the anchors' reference point, reference units.
  const Vec2& AnchoredPosition() const { return _anchoredPosition; }
  void SetAnchoredPosition(const Vec2& v) { _anchoredPosition = v; }
  /// Size beyond the distance between the anchors, reference units.
  const Vec2& SizeDelta() const { return _sizeDelta; }
  void SetSizeDelta(const Vec2& v) { _sizeDelta = v; }
  /// Anchors, pivot, position and size in one call (the usual way to place an element).
  void Place(const Vec2& anchorMin, const Vec2& anchorMax, const Vec2& pivot, const Vec2& anchoredPosition,
             const Vec2& sizeDelta);

  /// The rectangle on screen now, pixels, origin bottom left.
  ScreenRect GetScreenRect() const;
  /// Lays this rectangle out inside a parent rectangle at a canvas scale (pixels per unit).
  ScreenRect Compute(const ScreenRect& parent, float scale) const;
  /// The canvas above this element, or nullptr.
  Canvas* GetCanvas() const;
  /// Pixels per reference unit of the canvas above (1 without one).
  float ScaleFactor() const;

  /// Maps a screen point to this rectangle's local space: reference units from its pivot,
  /// y up. False when the element is not under a canvas.
  bool ScreenPointToLocalPoint(const Vec2& screenPoint, Vec2& local) const;
  /// The rectangle in local space (reference units from the pivot): x, y, width, height.
  Vec4 LocalRect() const;

  /// Size of the rectangle now, reference units.
  Vec2 Size() const;
  /// Where the pivot sits from the parent rectangle's pivot, reference units; setting it
  /// moves the anchored position and keeps the anchors.
  Vec2 LocalPosition() const;
  void SetLocalPosition(const Vec2& position);

  /// Everything below this element is drawn and hit only inside its rectangle.
  bool ClipChildren() const { return _clipChildren; }
  void SetClipChildren(bool clip) { _clipChildren = clip; }

  /// The graphic drawn in this rectangle, or nullptr.
  UiGraphic* Graphic() const { return _graphic; }

  void OnCreate() override;
  void OnDestroy() override;

 private:
  friend class UiGraphic;
  Vec2 _anchorMin{0.5f};
  Vec2 _anchorMax{0.5f};
  Vec2 _pivot{0.5f};
  Vec2 _anchoredPosition{0.0f};
  Vec2 _sizeDelta{100.0f};
  UiGraphic* _graphic = nullptr;
  bool _clipChildren = false;
};

}  // namespace kx
