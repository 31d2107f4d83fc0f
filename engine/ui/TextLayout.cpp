/*
 * Breaks UTF-8 text into lines and places one textured quad per visible glyph. Build works in two
 * passes: the first records the byte range and width of each line, and the second decodes each
 * range again to position its glyphs. Glyph metrics are scaled from the bake chosen by
 * FontAtlas::BakeFor, while kerning and line metrics are per pixel of size and are multiplied by
 * the size directly.
 */
#include "engine/ui/TextLayout.h"

#include <cmath>

namespace kx {

// The lead byte gives the number of continuation bytes, each adding six bits: C3 BC starts with 3,
// then (3 << 6) | 3C gives FC. The index i must be below text.size() on entry, and it always
// advances, so decoding loops end.
uint32_t DecodeUtf8(std::string_view text, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = byte(i);
  int extra = 0;
  uint32_t cp = 0;
  if (c < 0x80) {
    ++i;
    return c;
  } else if ((c & 0xE0) == 0xC0) {
    extra = 1;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3;
    cp = c & 0x07;
  } else {
    ++i;
    return '?';
  }
  // A sequence cut off by the end of the text consumes the rest as a single '?'.
  if (i + static_cast<size_t>(extra) >= text.size()) {
    i = text.size();
    return '?';
  }
  for (int k = 1; k <= extra; ++k) {
    const unsigned char b = byte(i + static_cast<size_t>(k));
    if ((b & 0xC0) != 0x80) {
      // Stops on the offending byte, so it is decoded afresh as the start of the next character.
      i += static_cast<size_t>(k);
      return '?';
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  i += static_cast<size_t>(extra) + 1;
  return cp;
}

namespace {

struct Line {
  size_t begin;
  size_t end;
  float width;
};

// A character that was not baked takes the width of '?', matching the glyph Build draws for it.
float Advance(const FontAtlas& font, FontStyle style, int bake, float scale, uint32_t cp) {
  const Glyph* g = font.Find(style, bake, cp);
  if (!g) {
    g = font.Find(style, bake, '?');
  }
  return g ? g->advance * scale : 0.0f;
}

}  // namespace

float TextLayout::MeasureWidth(const FontAtlas& font, FontStyle style, std::string_view text,
                               float pixelSize) {
  const int bake = font.BakeFor(pixelSize);
  const float scale = pixelSize / FontAtlas::kBakedSizes[static_cast<size_t>(bake)];
  float width = 0.0f;
  uint32_t previous = 0;
  for (size_t i = 0; i < text.size();) {
    const uint32_t cp = DecodeUtf8(text, i);
    if (cp != '\n') {
      width += Advance(font, style, bake, scale, cp) + font.Kerning(style, previous, cp) * pixelSize;
      previous = cp;
    }
  }
  return width;
}

float TextLayout::LineHeight(const FontAtlas& font, const TextSettings& s) {
  // Descent is negative, so subtracting it adds: 0.8 + 0.2 at 32 pixels gives 32 with no gap and a
  // spacing of 1.
  return (font.Ascent(s.style) - font.Descent(s.style) + font.LineGap(s.style)) * s.pixelSize * s.lineSpacing;
}

Vec2 TextLayout::Build(const FontAtlas& font, std::string_view text, const TextSettings& s, const Vec2& box,
                       std::vector<TextQuad>* out) {
  if (out) {
    out->clear();
  }
  const int bake = font.BakeFor(s.pixelSize);
  const float scale = s.pixelSize / FontAtlas::kBakedSizes[static_cast<size_t>(bake)];

  // Break into lines; a line ends at a newline, or at the last space before the box edge.
  static thread_local std::vector<Line> lines;
  // The list outlives the call to keep its capacity, so lines of the previous text must go.
  lines.clear();
  size_t lineBegin = 0;
  float width = 0.0f;
  size_t breakAt = std::string_view::npos;  // index of the last space in the line
  float widthAtBreak = 0.0f;
  float spaceAdvance = 0.0f;
  uint32_t previous = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t at = i;
    const uint32_t cp = DecodeUtf8(text, i);
    if (cp == '\n') {
      lines.push_back(Line{lineBegin, at, width});
      lineBegin = i;
      width = 0.0f;
      breakAt = std::string_view::npos;
      previous = 0;
      continue;
    }
    float advance =
        Advance(font, s.style, bake, scale, cp) + font.Kerning(s.style, previous, cp) * s.pixelSize;
    if (cp == ' ') {
      breakAt = at;
      widthAtBreak = width;
      spaceAdvance = advance;
    } else if (s.wrap && width + advance > box.x + 0.01f && at > lineBegin) {
      if (breakAt != std::string_view::npos) {
        lines.push_back(Line{lineBegin, breakAt, widthAtBreak});
        lineBegin = breakAt + 1;
        // Keeps the width of what follows the space: with 10-pixel characters and a 45-pixel box,
        // "ab cdef" overflows at d, leaving 40 - (20 + 10) = 10 for c.
        width -= widthAtBreak + spaceAdvance;
      } else {
        lines.push_back(Line{lineBegin, at, width});
        lineBegin = at;
        width = 0.0f;
        advance = Advance(font, s.style, bake, scale, cp);  // first on its line: no pair
      }
      breakAt = std::string_view::npos;
    }
    width += advance;
    previous = cp;
  }
  // Runs for empty text too, which therefore measures one line high.
  lines.push_back(Line{lineBegin, text.size(), width});

  const float lineHeight = LineHeight(font, s);
  const float blockHeight = lineHeight * static_cast<float>(lines.size());
  float blockWidth = 0.0f;
  for (const Line& l : lines) {
    blockWidth = std::max(blockWidth, l.width);
  }
  if (!out) {
    return Vec2(blockWidth, blockHeight);
  }

  float top = 0.0f;
  if (s.alignV == TextAlignV::Middle) {
    // A block taller than the box gets a negative top and overflows both edges evenly.
    top = (box.y - blockHeight) * 0.5f;
  } else if (s.alignV == TextAlignV::Bottom) {
    top = box.y - blockHeight;
  }
  const float ascent = font.Ascent(s.style) * s.pixelSize;
  for (size_t n = 0; n < lines.size(); ++n) {
    const Line& l = lines[n];
    float x = 0.0f;
    if (s.alignH == TextAlignH::Center) {
      x = (box.x - l.width) * 0.5f;
    } else if (s.alignH == TextAlignH::Right) {
      x = box.x - l.width;
    }
    // Whole pixels for the pen's start keep the glyphs sharp.
    x = std::round(x);
    const float baseline = std::round(top + lineHeight * static_cast<float>(n) + ascent);
    uint32_t previous = 0;
    for (size_t i = l.begin; i < l.end;) {
      const uint32_t cp = DecodeUtf8(text, i);
      x += font.Kerning(s.style, previous, cp) * s.pixelSize;
      previous = cp;
      const Glyph* g = font.Find(s.style, bake, cp);
      if (!g) {
        g = font.Find(s.style, bake, '?');
      }
      if (!g) {
        continue;
      }
      // Glyphs with an empty box add no quad and only move the pen.
      if (g->x1 > g->x0 && g->y1 > g->y0) {
        TextQuad q;
        q.min = Vec2(x + g->x0 * scale, baseline + g->y0 * scale);
        q.max = Vec2(x + g->x1 * scale, baseline + g->y1 * scale);
        q.uvMin = Vec2(g->u0, g->v0);
        q.uvMax = Vec2(g->u1, g->v1);
        out->push_back(q);
      }
      x += g->advance * scale;
    }
  }
  return Vec2(blockWidth, blockHeight);
}

}  // namespace kx
