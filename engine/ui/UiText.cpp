/*
 * Lays text out into glyph quads and keeps them between frames. The setters only mark the layout
 * dirty when a value really changes; Draw lays out again if it is dirty or the box size or scale
 * differs, then emits one quad per glyph. Moving the element reuses the stored quads, since they
 * are relative to the box's top left corner.
 */
#include "engine/ui/UiText.h"

#include <cmath>

#include "engine/render/UiDrawList.h"
#include "engine/ui/UiRect.h"

namespace kx {

void UiText::SetText(std::string_view text) {
  if (text != _text) {
    _text.assign(text);
    _dirty = true;
  }
}

void UiText::SetStyle(FontStyle style) {
  _dirty |= style != _settings.style;
  _settings.style = style;
}

void UiText::SetFontSize(float size) {
  _dirty |= size != _fontSize;
  _fontSize = size;
}

void UiText::SetAlignment(TextAlignH h, TextAlignV v) {
  _dirty |= h != _settings.alignH || v != _settings.alignV;
  _settings.alignH = h;
  _settings.alignV = v;
}

void UiText::SetWrap(bool wrap) {
  _dirty |= wrap != _settings.wrap;
  _settings.wrap = wrap;
}

void UiText::SetLineSpacing(float spacing) {
  _dirty |= spacing != _settings.lineSpacing;
  _settings.lineSpacing = spacing;
}

void UiText::SetBestFit(bool on, float minSize, float maxSize) {
  _dirty |= on != _bestFit || minSize != _minSize || maxSize != _maxSize;
  _bestFit = on;
  _minSize = minSize;
  _maxSize = std::max(minSize, maxSize);
}

void UiText::Layout(const Vec2& box, float scale) {
  const FontAtlas& font = FontAtlas::Shared();
  _shownSize = _fontSize;
  if (_bestFit) {
    // Whole reference units from the largest down; the smallest is used even if it overflows.
    for (float size = std::floor(_maxSize); size >= _minSize; size -= 1.0f) {
      _shownSize = size;
      _settings.pixelSize = size * scale;
      // No quad output is passed, so this pass only measures.
      const Vec2 block = TextLayout::Build(font, _text, _settings, box, nullptr);
      // Half a pixel of slack absorbs rounding: in a box 40 high, a block of 40.4 fits and 40.6
      // does not.
      if (block.y <= box.y + 0.5f && block.x <= box.x + 0.5f) {
        break;
      }
    }
  }
  // Set again because the search may not have run. Size 24 at scale 2 gives 48 pixels.
  _settings.pixelSize = _shownSize * scale;
  _block = TextLayout::Build(font, _text, _settings, box, &_quads);
  // Draw compares these with the current box and scale to decide whether the quads still fit.
  _laidBox = box;
  _laidScale = scale;
  _dirty = false;
}

void UiText::Rebuild() {
  if (UiRect* rect = Rect()) {
    Layout(rect->GetScreenRect().Size(), rect->ScaleFactor());
  }
}

void UiText::Draw(UiDrawList& list, const ScreenRect& rect, const UiDrawContext& context) {
  const Vec2 box = rect.Size();
  if (_dirty || box != _laidBox || context.scale != _laidScale) {
    Layout(box, context.scale);
  }
  const ImageData* image = &FontAtlas::Shared().Image();
  // Read at every draw, so a colour change needs no new layout.
  const Vec4 color = DrawColor();
  // Whole pixels for the box keep the glyphs sharp.
  const float left = std::round(rect.min.x);
  // Flips to a top-left origin: height 1080 and max.y 300.4 give 779.6, rounded to 780.
  const float top = std::round(context.screenHeight - rect.max.y);
  for (const TextQuad& q : _quads) {
    const Vec2 corners[4] = {{left + q.min.x, top + q.min.y},
                             {left + q.max.x, top + q.min.y},
                             {left + q.max.x, top + q.max.y},
                             {left + q.min.x, top + q.max.y}};
    // Same corner order as the positions above; changing one alone would twist the glyphs.
    const Vec2 uvs[4] = {
        {q.uvMin.x, q.uvMin.y}, {q.uvMax.x, q.uvMin.y}, {q.uvMax.x, q.uvMax.y}, {q.uvMin.x, q.uvMax.y}};
    list.AddQuad(image, corners, uvs, color, context.clip);
  }
}

}  // namespace kx
