/*
 * Rasterises two font files, regular and bold, into one image at several fixed sizes and answers
 * glyph and kerning lookups from it. The constructor checks both files, then BakeAll packs each
 * face at each size, fills the lookup tables and builds the image. Lookups depend on _loaded, set
 * only after a whole bake succeeds; without it Find gives null and Kerning gives zero. A caller
 * picks a bake with BakeFor and passes its index to Find.
 */
#include "engine/ui/FontAtlas.h"

#include <fstream>
#include <iterator>

#include "engine/core/Log.h"

// A private copy of the rasteriser; the parts this file does not call are unused.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include "stb_truetype.h"
#pragma GCC diagnostic pop

namespace kx {

namespace {

// The two blocks cover codepoints 32 to 126 and 160 to 255; the control codes between them get no
// glyph.
constexpr int kFirstAscii = 32;
constexpr int kAsciiCount = 95;
constexpr int kFirstLatin1 = 160;
constexpr int kLatin1Count = 96;
// Turkish letters outside Latin-1, bullet, ellipsis, euro.
const int kExtraCodepoints[] = {0x011E, 0x011F, 0x0130, 0x0131, 0x015E, 0x015F, 0x2022, 0x2026, 0x20AC};
// Rows of solid white below the glyphs; a block that size survives linear filtering.
constexpr int kWhiteRows = 8;
constexpr int kExtraCount = static_cast<int>(std::size(kExtraCodepoints));

const char* const kRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// An empty file counts as unreadable, so the font parser is not handed an empty buffer.
bool ReadFile(const std::string& path, std::vector<unsigned char>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return false;
  }
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !out.empty();
}

}  // namespace

// Built on the first call and kept until exit; a failed load is not tried again.
const FontAtlas& FontAtlas::Shared() {
  static const FontAtlas atlas(kRegularPath, kBoldPath);
  return atlas;
}

// Both faces must load: an error in either one is logged and leaves the whole atlas unloaded.
FontAtlas::FontAtlas(const std::string& regularPath, const std::string& boldPath) {
  std::vector<unsigned char> files[2];
  const std::string* paths[2] = {&regularPath, &boldPath};
  for (int i = 0; i < 2; ++i) {
    if (!ReadFile(*paths[i], files[i])) {
      Log::Error("FontAtlas: cannot read font " + *paths[i]);
      return;
    }
    stbtt_fontinfo info;
    const unsigned char* data = files[i].data();
    if (!stbtt_InitFont(&info, data, stbtt_GetFontOffsetForIndex(data, 0))) {
      Log::Error("FontAtlas: not a TrueType font " + *paths[i]);
      return;
    }
  }
  // Grow the atlas until every bake fits.
  for (int height : {1024, 2048}) {
    // A failed try may leave faces partly filled; the next try overwrites them, and _loaded stays
    // false until one succeeds.
    if (BakeAll(files, 2048, height)) {
      _loaded = true;
      return;
    }
  }
  Log::Error("FontAtlas: the glyphs do not fit in the atlas");
}

bool FontAtlas::BakeAll(const std::vector<unsigned char> (&files)[2], int width, int height) {
  std::vector<unsigned char> alpha(static_cast<size_t>(width) * height, 0);
  stbtt_pack_context pack;
  // One pixel of padding keeps linear filtering from mixing neighbouring glyphs.
  if (!stbtt_PackBegin(&pack, alpha.data(), width, height, 0, 1, nullptr)) {
    return false;
  }
  // The packer's range takes a non-const pointer, so the constant list is copied.
  int extra[kExtraCount];
  std::copy(std::begin(kExtraCodepoints), std::end(kExtraCodepoints), extra);
  constexpr int kGlyphCount = kAsciiCount + kLatin1Count + kExtraCount;
  std::vector<stbtt_packedchar> packed(kGlyphCount);
  bool ok = true;
  for (int f = 0; f < 2 && ok; ++f) {
    stbtt_fontinfo info;
    const unsigned char* data = files[f].data();
    stbtt_InitFont(&info, data, stbtt_GetFontOffsetForIndex(data, 0));  // checked by the caller
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    // Metrics and kerning are stored for a font one pixel high, so one table serves every size
    // once multiplied by the pixel size.
    const float unit = stbtt_ScaleForPixelHeight(&info, 1.0f);
    Face& face = _faces[f];
    face.ascent = ascent * unit;
    face.descent = descent * unit;
    face.lineGap = lineGap * unit;
    face.kerning.assign(static_cast<size_t>(kAsciiCount) * kAsciiCount, 0.0f);
    if (info.kern || info.gpos) {
      for (int a = 0; a < kAsciiCount; ++a) {
        const int left = stbtt_FindGlyphIndex(&info, kFirstAscii + a);
        for (int b = 0; b < kAsciiCount; ++b) {
          const int right = stbtt_FindGlyphIndex(&info, kFirstAscii + b);
          // Rows are left characters and columns right ones: "AV" (65, 86) is at 33 * 95 + 54 =
          // 3189.
          face.kerning[static_cast<size_t>(a * kAsciiCount + b)] =
              stbtt_GetGlyphKernAdvance(&info, left, right) * unit;
        }
      }
    }
    for (size_t b = 0; b < kBakedSizes.size() && ok; ++b) {
      stbtt_pack_range ranges[3] = {};
      ranges[0].font_size = kBakedSizes[b];
      ranges[0].first_unicode_codepoint_in_range = kFirstAscii;
      ranges[0].num_chars = kAsciiCount;
      ranges[0].chardata_for_range = packed.data();
      ranges[1].font_size = kBakedSizes[b];
      ranges[1].first_unicode_codepoint_in_range = kFirstLatin1;
      ranges[1].num_chars = kLatin1Count;
      ranges[1].chardata_for_range = packed.data() + kAsciiCount;
      ranges[2].font_size = kBakedSizes[b];
      ranges[2].array_of_unicode_codepoints = extra;
      ranges[2].num_chars = kExtraCount;
      ranges[2].chardata_for_range = packed.data() + kAsciiCount + kLatin1Count;
      // Zero means some glyph found no room. The three ranges write end to end into packed, which
      // the next bake reuses, so results are copied out below.
      if (!stbtt_PackFontRanges(&pack, data, 0, ranges, 3)) {
        ok = false;
        break;
      }
      Bake& bake = face.bakes[b];
      bake.glyphs.resize(kGlyphCount);
      // -1 marks a codepoint without a glyph, which Find turns into null.
      bake.latin.fill(-1);
      bake.extra.clear();
      for (int i = 0; i < kGlyphCount; ++i) {
        const stbtt_packedchar& pc = packed[static_cast<size_t>(i)];
        Glyph& g = bake.glyphs[static_cast<size_t>(i)];
        g.x0 = pc.xoff;
        g.y0 = pc.yoff;
        g.x1 = pc.xoff2;
        g.y1 = pc.yoff2;
        g.u0 = pc.x0 / static_cast<float>(width);
        // Divided by the final image height, white rows included: 1032, not 1024, for the smaller
        // atlas.
        g.v0 = pc.y0 / static_cast<float>(height + kWhiteRows);
        g.u1 = pc.x1 / static_cast<float>(width);
        g.v1 = pc.y1 / static_cast<float>(height + kWhiteRows);
        g.advance = pc.xadvance;
        if (i < kAsciiCount) {
          bake.latin[static_cast<size_t>(kFirstAscii + i)] = static_cast<int16_t>(i);
        } else if (i < kAsciiCount + kLatin1Count) {
          // Glyph 168 maps to 160 + 168 - 95 = 233, the codepoint of é.
          bake.latin[static_cast<size_t>(kFirstLatin1 + i - kAsciiCount)] = static_cast<int16_t>(i);
        } else {
          // These codepoints are all above 255, so they cannot clash with the direct table.
          bake.extra.emplace_back(static_cast<uint32_t>(extra[i - kAsciiCount - kLatin1Count]),
                                  static_cast<int16_t>(i));
        }
      }
    }
  }
  stbtt_PackEnd(&pack);
  if (!ok) {
    return false;
  }
  _image.width = width;
  _image.height = height + kWhiteRows;
  _image.linear = true;
  // Starts fully opaque white; only alpha above the white rows is replaced by glyph coverage, so
  // colour can come from tinting.
  _image.rgba.assign(static_cast<size_t>(width) * _image.height * 4, 255);
  for (size_t i = 0; i < alpha.size(); ++i) {
    _image.rgba[i * 4 + 3] = alpha[i];
  }
  // Four pixels in from the image's left edge and four below the glyph area, so filtered samples
  // there stay solid white.
  _whiteUv = Vec2(kWhiteRows * 0.5f / width, (height + kWhiteRows * 0.5f) / _image.height);
  return true;
}

int FontAtlas::BakeFor(float pixelSize) const {
  // The smallest bake not much smaller than the request: scaling down looks better than up.
  for (size_t i = 0; i < kBakedSizes.size(); ++i) {
    // Relies on ascending sizes. A request for 20 accepts a bake of 18 or more; one too large for
    // all falls through to the last.
    if (kBakedSizes[i] >= pixelSize * 0.9f) {
      return static_cast<int>(i);
    }
  }
  return static_cast<int>(kBakedSizes.size()) - 1;
}

float FontAtlas::Kerning(FontStyle style, uint32_t left, uint32_t right) const {
  // Unsigned subtraction wraps codepoints below 32 to huge values, so one upper bound check
  // rejects both sides.
  const uint32_t a = left - kFirstAscii;
  const uint32_t b = right - kFirstAscii;
  if (a >= kAsciiCount || b >= kAsciiCount || !_loaded) {
    return 0.0f;
  }
  return _faces[Index(style)].kerning[a * kAsciiCount + b];
}

// Below 256 the codepoint indexes a table directly; the few others are searched in turn. The
// pointer refers into the atlas, and null means no such glyph or bake.
const Glyph* FontAtlas::Find(FontStyle style, int bake, uint32_t codepoint) const {
  if (!_loaded || bake < 0 || bake >= static_cast<int>(kBakedSizes.size())) {
    return nullptr;
  }
  const Bake& b = _faces[Index(style)].bakes[static_cast<size_t>(bake)];
  if (codepoint < 256) {
    const int16_t i = b.latin[codepoint];
    return i < 0 ? nullptr : &b.glyphs[static_cast<size_t>(i)];
  }
  for (const auto& [cp, i] : b.extra) {
    if (cp == codepoint) {
      return &b.glyphs[static_cast<size_t>(i)];
    }
  }
  return nullptr;
}

}  // namespace kx
