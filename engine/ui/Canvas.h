#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/ui/UiRect.h"

namespace kx {

/// A screen-space canvas: the root of a user-interface tree. Its elements are laid out in
/// reference units of a 1920x1080 screen and scaled to the real screen by a blend of the
/// width and height ratios (see ScaleFactor). Canvases draw in ascending sort order.
class Canvas : public Component {
 public:
  /// Canvases with a higher order draw on top and take pointers first; ties keep creation order.
  int SortOrder() const { return _sortOrder; }
  void SetSortOrder(int order) { _sortOrder = order; }
  /// The screen size the layout is authored for, pixels.
  const Vec2& ReferenceResolution() const { return _referenceResolution; }
  void SetReferenceResolution(const Vec2& size) { _referenceResolution = size; }
  /// 0 scales by width only, 1 by height only; in between blends the two ratios
  /// logarithmically, so 0.5 gives the geometric mean of width and height ratios.
  float MatchWidthOrHeight() const { return _match; }
  void SetMatchWidthOrHeight(float match) { _match = match; }

  /// Pixels per reference unit on a screen of the given size.
  float ScaleFactorFor(const Vec2& screenSize) const;
  /// Pixels per reference unit on the scene's screen now.
  float ScaleFactor() const;
  /// The whole screen, pixels.
  ScreenRect GetScreenRect() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  int _sortOrder = 0;
  Vec2 _referenceResolution{1920.0f, 1080.0f};
  float _match = 0.5f;
};

}  // namespace kx
