/*
 * Turns a screen size into pixels per reference unit and keeps the canvas listed with the scene's
 * UiSystem from OnEnable to OnDisable.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/ui/UiSystem.h"

namespace kx {

float Canvas::ScaleFactorFor(const Vec2& screenSize) const {
  if (_referenceResolution.x <= 0.0f || _referenceResolution.y <= 0.0f || screenSize.x <= 0.0f ||
      screenSize.y <= 0.0f) {
    // An empty size on either side has no logarithm to take, so the layout stays unscaled.
    return 1.0f;
  }
  const float byWidth = std::log2(screenSize.x / _referenceResolution.x);
  const float byHeight = std::log2(screenSize.y / _referenceResolution.y);
  const float match = Clamp01(_match);
  // A 3840x1080 screen against 1920x1080 gives logarithms 1 and 0; match 0.5 yields exp2(0.5),
  // about 1.41.
  return std::exp2(byWidth + (byHeight - byWidth) * match);
}

float Canvas::ScaleFactor() const { return ScaleFactorFor(GetScene().System<UiSystem>().ScreenSize()); }

ScreenRect Canvas::GetScreenRect() const {
  ScreenRect r;
  r.max = GetScene().System<UiSystem>().ScreenSize();
  return r;
}

void Canvas::OnEnable() { GetScene().System<UiSystem>().AddCanvas(*this); }

void Canvas::OnDisable() {
  if (UiSystem* ui = GetScene().FindSystem<UiSystem>()) {
    ui->RemoveCanvas(*this);
  }
}

}  // namespace kx
