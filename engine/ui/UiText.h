#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/TextLayout.h"
#include "engine/ui/UiGraphic.h"

namespace kx {

/// A text drawn in its rectangle with the DejaVu atlas. It keeps its string and lays its
/// glyphs out again only when the text, its settings, the rectangle size or the canvas
/// scale change. Not a ray-cast target unless asked, so labels do not block their buttons.
class UiText : public UiGraphic {
 public:
  UiText() : UiGraphic(false) {}

  /// The text, UTF-8.
  const std::string& Text() const { return _text; }
  /// Copies the text in (reusing capacity); nothing happens when it is unchanged.
  void SetText(std::string_view text);
  /// Regular or bold face.
  FontStyle Style() const { return _settings.style; }
  void SetStyle(FontStyle style);
  /// Font height, reference units.
  float FontSize() const { return _fontSize; }
  void SetFontSize(float size);
  /// Placement of the lines in the rectangle.
  TextAlignH AlignH() const { return _settings.alignH; }
  TextAlignV AlignV() const { return _settings.alignV; }
  void SetAlignment(TextAlignH h, TextAlignV v);
  /// Break lines at spaces to stay inside the rectangle.
  bool Wrap() const { return _settings.wrap; }
  void SetWrap(bool wrap);
  /// Line height multiplier.
  float LineSpacing() const { return _settings.lineSpacing; }
  void SetLineSpacing(float spacing);
  /// Best fit: the largest size from max down to min (reference units) that fits the rectangle.
  bool BestFit() const { return _bestFit; }
  void SetBestFit(bool on, float minSize, float maxSize);
  /// The size chosen by the last layout, reference units (the font size without best fit).
  float ShownFontSize() const { return _shownSize; }

  /// Glyphs of the last layout, pixels from the rectangle's top-left corner.
  const std::vector<TextQuad>& Quads() const { return _quads; }
  /// Size of the laid-out block, pixels.
  const Vec2& BlockSize() const { return _block; }
  /// Lays the text out now for the element's current rectangle and scale.
  void Rebuild();

  void Draw(UiDrawList& list, const ScreenRect& rect, const UiDrawContext& context) override;

 private:
  void Layout(const Vec2& box, float scale);

  std::string _text;
  TextSettings _settings;
  float _fontSize = 32.0f;
  bool _bestFit = false;
  float _minSize = 10.0f;
  float _maxSize = 40.0f;
  float _shownSize = 32.0f;
  std::vector<TextQuad> _quads;
  Vec2 _block{0.0f};
  Vec2 _laidBox{-1.0f};
  float _laidScale = -1.0f;
  bool _dirty = true;
};

}  // namespace kx
