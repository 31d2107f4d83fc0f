#pragma once

#include "engine/math/Math.h"
#include "engine/ui/UiGraphic.h"

namespace kx {

struct ImageData;

/// How an image is cut by its fill amount (bars).
enum class UiFillMethod {
  /// Always whole.
  None,
  /// From the left edge.
  Horizontal,
  /// From the bottom edge.
  Vertical,
};

/// A coloured rectangle, optionally showing part of an image (a sprite).
class UiImage : public UiGraphic {
 public:
  UiImage() : UiGraphic(true) {}

  /// The image, or nullptr for plain colour (the font atlas's white block, so it batches with
  /// text). Not owned; it must outlive the element.
  const ImageData* Sprite() const { return _sprite; }
  void SetSprite(const ImageData* sprite) { _sprite = sprite; }
  /// Part of the image shown: x, y, width, height in texture coordinates (0,0 top left).
  const Vec4& UvRect() const { return _uvRect; }
  void SetUvRect(const Vec4& uv) { _uvRect = uv; }
  UiFillMethod FillMethod() const { return _fillMethod; }
  void SetFillMethod(UiFillMethod method) { _fillMethod = method; }
  /// Shown fraction, 0..1, when a fill method is set.
  float FillAmount() const { return _fillAmount; }
  void SetFillAmount(float amount);

  void Draw(UiDrawList& list, const ScreenRect& rect, const UiDrawContext& context) override;

 private:
  const ImageData* _sprite = nullptr;
  Vec4 _uvRect{0.0f, 0.0f, 1.0f, 1.0f};
  UiFillMethod _fillMethod = UiFillMethod::None;
  float _fillAmount = 1.0f;
};

}  // namespace kx
