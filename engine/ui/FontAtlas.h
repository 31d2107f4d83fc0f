#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/ImageData.h"

namespace kx {

/// The two faces of the game's font (DejaVu Sans).
enum class FontStyle { Regular, Bold };

/// One baked glyph: its box relative to the pen on the baseline (pixels at the baked size,
/// y down), its place in the atlas (texture coordinates) and its advance.
struct Glyph {
  float x0 = 0.0f;
  float y0 = 0.0f;
  float x1 = 0.0f;
  float y1 = 0.0f;
  float u0 = 0.0f;
  float v0 = 0.0f;
  float u1 = 0.0f;
  float v1 = 0.0f;
  float advance = 0.0f;
};

/// DejaVu Sans and DejaVu Sans Bold baked with stb_truetype at several pixel sizes into one
/// image (white, coverage in alpha). Latin-1 plus the Turkish letters and a few symbols.
class FontAtlas {
 public:
  /// Pixel heights baked, smallest first.
  static constexpr std::array<float, 4> kBakedSizes{16.0f, 24.0f, 36.0f, 56.0f};

  /// The application's atlas, baked on first use from the system's DejaVu fonts.
  static const FontAtlas& Shared();

  /// Bakes the two faces from TrueType files; a missing file is reported with one error line.
  FontAtlas(const std::string& regularPath, const std::string& boldPath);

  /// True when both faces were baked.
  bool Loaded() const { return _loaded; }
  /// The atlas image.
  const ImageData& Image() const { return _image; }
  /// Texture coordinates of a solid white block, so plain quads batch with text.
  const Vec2& WhiteUv() const { return _whiteUv; }
  /// Index into kBakedSizes of the bake used for a pixel size.
  int BakeFor(float pixelSize) const;
  /// The glyph of a code point in one bake, or nullptr when it was not baked.
  const Glyph* Find(FontStyle style, int bake, uint32_t codepoint) const;
  /// Distance from the baseline up to the top of the tallest letters, per pixel of size.
  float Ascent(FontStyle style) const { return _faces[Index(style)].ascent; }
  /// Distance from the baseline down (negative), per pixel of size.
  float Descent(FontStyle style) const { return _faces[Index(style)].descent; }
  /// Extra gap between lines, per pixel of size.
  float LineGap(FontStyle style) const { return _faces[Index(style)].lineGap; }
  /// Change of advance between two printable ASCII characters, per pixel of size (0 otherwise).
  float Kerning(FontStyle style, uint32_t left, uint32_t right) const;

 private:
  struct Bake {
    std::vector<Glyph> glyphs;
    std::array<int16_t, 256> latin;
    std::vector<std::pair<uint32_t, int16_t>> extra;
  };
  struct Face {
    float ascent = 0.8f;
    float descent = -0.2f;
    float lineGap = 0.0f;
    std::array<Bake, kBakedSizes.size()> bakes;
    /// Printable ASCII pairs, left * 95 + right.
    std::vector<float> kerning;
  };
  static int Index(FontStyle style) { return style == FontStyle::Bold ? 1 : 0; }
  bool BakeAll(const std::vector<unsigned char> (&files)[2], int width, int height);

  std::array<Face, 2> _faces;
  ImageData _image;
  Vec2 _whiteUv{0.0f};
  bool _loaded = false;
};

}  // namespace kx
