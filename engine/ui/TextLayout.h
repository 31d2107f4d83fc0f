#pragma once

#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "engine/ui/FontAtlas.h"

namespace kx {

/// Horizontal placement of lines in their box.
enum class TextAlignH { Left, Center, Right };
/// Vertical placement of the block of lines in its box.
enum class TextAlignV { Top, Middle, Bottom };

/// How a text is set.
struct TextSettings {
  FontStyle style = FontStyle::Regular;
  /// Font height, pixels.
  float pixelSize = 32.0f;
  TextAlignH alignH = TextAlignH::Left;
  TextAlignV alignV = TextAlignV::Top;
  /// Break lines at spaces to stay inside the box width.
  bool wrap = true;
  /// Line height multiplier.
  float lineSpacing = 1.0f;
};

/// One glyph placed in its box: pixels from the box's top-left corner (y down) and its
/// texture coordinates in the atlas.
struct TextQuad {
  Vec2 min{0.0f};
  Vec2 max{0.0f};
  Vec2 uvMin{0.0f};
  Vec2 uvMax{0.0f};
};

/// Line breaking and glyph placement of UTF-8 text with a font atlas.
class TextLayout {
 public:
  /// Width of the text set on one line (newlines ignored), pixels.
  static float MeasureWidth(const FontAtlas& font, FontStyle style, std::string_view text, float pixelSize);
  /// Height of one line, pixels.
  static float LineHeight(const FontAtlas& font, const TextSettings& settings);
  /// Lays the text out in a box (pixels) into out (cleared first, capacity kept);
  /// returns the size of the block: widest line and total height, pixels.
  static Vec2 Build(const FontAtlas& font, std::string_view text, const TextSettings& settings,
                    const Vec2& box, std::vector<TextQuad>* out);
};

/// Decodes one UTF-8 code point at text[i] and moves i past it; bad bytes read as '?'.
uint32_t DecodeUtf8(std::string_view text, size_t& i);

}  // namespace kx
