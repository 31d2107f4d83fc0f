#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace kx {

struct ScreenRect;
struct UiDrawList;
class UiRect;

/// What a graphic needs to know to draw itself.
struct UiDrawContext {
  /// Pixels per reference unit of the canvas.
  float scale = 1.0f;
  /// Screen height, pixels (the draw list's y runs down from the top).
  float screenHeight = 0.0f;
  /// Clip rectangle in draw-list pixels (x, y from the top, width, height); width 0: none.
  Vec4 clip{0.0f};
};

/// Base of what draws inside a UiRect (images, texts): colour, a tint that controls such
/// as buttons set, and whether pointers can land on it.
class UiGraphic : public Component {
 public:
  /// Base colour, RGBA 0..1.
  const Vec4& Color() const { return _color; }
  void SetColor(const Vec4& color) { _color = color; }
  /// Multiplier set by the control that owns this graphic (pressed, disabled).
  const Vec4& Tint() const { return _tint; }
  void SetTint(const Vec4& tint) { _tint = tint; }
  /// Colour times tint: what is drawn.
  Vec4 DrawColor() const { return _color * _tint; }
  /// True when pointers can land on this graphic.
  bool RaycastTarget() const { return _raycastTarget; }
  void SetRaycastTarget(bool target) { _raycastTarget = target; }

  /// The element's rectangle (on the same object), or nullptr.
  UiRect* Rect() const { return _rect; }

  /// Appends this graphic's quads for a rectangle on a screen of the given height.
  virtual void Draw(UiDrawList& list, const ScreenRect& rect, const UiDrawContext& context) = 0;

  void OnCreate() override;
  void OnDestroy() override;

 protected:
  explicit UiGraphic(bool raycastTarget) : _raycastTarget(raycastTarget) {}

 private:
  Vec4 _color{1.0f};
  Vec4 _tint{1.0f};
  bool _raycastTarget;
  friend class UiRect;
  UiRect* _rect = nullptr;
};

}  // namespace kx
