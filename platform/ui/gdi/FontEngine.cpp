/*
 * Measures and draws text by rendering each character once through FreeType and keeping its
 * coverage and advance in a cache. The public functions turn the font request into a pixel size,
 * split the UTF-16 text into code points and fetch glyphs from one shared engine while holding its
 * lock. Measuring and drawing add up the same cached advances, so a measured width is exactly how
 * far the pen moves. Without a typeface, glyphs have an advance but no pixels.
 */
#include "platform/ui/gdi/FontEngine.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

namespace platform::ui {
namespace {

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kFallbackAdvanceDivisor = 2;  // width of a character when no typeface is available: em / 2

// One rendered character. left is the offset from the pen to the first column, top the height of
// the first row above the baseline, and coverage holds rows x width bytes without padding. A glyph
// that could not be rendered keeps only its advance.
struct Glyph {
  int left = 0;
  int top = 0;
  int width = 0;
  int rows = 0;
  int advance = 0;
  std::vector<unsigned char> coverage;
};

// The FreeType state and glyph cache shared by all threads. UseSize and GlyphOf do not lock, so
// their callers must already hold lock, which is not recursive.
struct Engine {
  std::mutex lock;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  int currentSize = 0;
  // Grows with each new combination of size, bold, italic and character, and nothing is evicted.
  // Map nodes do not move, so references returned by GlyphOf survive later insertions.
  std::map<std::tuple<int, bool, bool, char32_t>, Glyph> glyphs;

  Engine() {
    if (FT_Init_FreeType(&library) != 0) return;
    if (FT_New_Face(library, kFontPath, 0, &face) != 0) face = nullptr;
  }

  // The face has one current size, so this must run before a glyph is loaded or the size metrics
  // are read.
  void UseSize(int pixels) {
    if (face != nullptr && pixels != currentSize) {
      FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels));
      currentSize = pixels;
    }
  }

  const Glyph& GlyphOf(int pixels, bool bold, bool italic, char32_t code) {
    auto key = std::make_tuple(pixels, bold, italic, code);
    auto it = glyphs.find(key);
    if (it != glyphs.end()) return it->second;
    Glyph glyph;
    // Stands whenever loading or rendering fails: 13 pixels give 6, and the minimum of 1 keeps the
    // pen moving.
    glyph.advance = std::max(1, pixels / kFallbackAdvanceDivisor);
    if (face != nullptr) {
      UseSize(pixels);
      // Embedded bitmaps are refused so that the slot holds an outline, which the bold and italic
      // steps can reshape. Both must come before rendering.
      if (FT_Load_Char(face, code, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0) {
        FT_GlyphSlot slot = face->glyph;
        if (bold) FT_GlyphSlot_Embolden(slot);
        if (italic) FT_GlyphSlot_Oblique(slot);
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
          glyph.left = slot->bitmap_left;
          glyph.top = slot->bitmap_top;
          glyph.width = static_cast<int>(slot->bitmap.width);
          glyph.rows = static_cast<int>(slot->bitmap.rows);
          // FreeType advances are in 1/64 pixel; adding 32 rounds to the nearest, so 500 becomes
          // 8. It is read after emboldening, which can widen it.
          glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
          glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * glyph.rows);
          for (int y = 0; y < glyph.rows; ++y) {
            // pitch is the distance in bytes between rows and may exceed the width, so rows are
            // copied one at a time to drop the padding.
            const unsigned char* row = slot->bitmap.buffer + static_cast<long>(y) * slot->bitmap.pitch;
            std::copy_n(row, glyph.width, glyph.coverage.begin() + static_cast<long>(y) * glyph.width);
          }
        }
      }
    }
    return glyphs.emplace(key, std::move(glyph)).first->second;
  }
};

Engine& GetEngine() {
  // Never deleted, so text calls made while the process shuts down still find a live engine.
  static Engine* engine = new Engine();
  return *engine;
}

// The em size in pixels that a font request asks for: negative heights are
// character heights, positive ones cell heights.
int PixelSize(const LOGFONTW& font) {
  if (font.lfHeight < 0) return std::max(1, static_cast<int>(-font.lfHeight));
  // Scales a cell height down to an em size: 16 gives 1600 / 116 = 13, the same as a request for
  // -13.
  if (font.lfHeight > 0) return std::max(1, static_cast<int>(font.lfHeight * 100 / 116));
  return 12;
}

bool IsBold(const LOGFONTW& font) { return font.lfWeight >= 600; }

std::vector<char32_t> CodePoints(std::u16string_view text) {
  std::vector<char32_t> points;
  points.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      // Joins a surrogate pair: D83D DE00 becomes 0x10000 + 0xF400 + 0x200 = 0x1F600. A surrogate
      // without its partner passes through as a code of its own.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    points.push_back(c);
  }
  return points;
}

COLORREF Blend(COLORREF under, COLORREF over, int coverage) {
  // Coverage 0 keeps a and 255 gives b; going from 0 to 200 at 128 gives 100. Signed arithmetic
  // lets it work when b is the darker value too.
  auto mix = [&](int a, int b) { return a + (b - a) * coverage / 255; };
  return RGB(mix(GetRValue(under), GetRValue(over)), mix(GetGValue(under), GetGValue(over)),
             mix(GetBValue(under), GetBValue(over)));
}

}  // namespace

bool FontAvailable() {
  Engine& engine = GetEngine();
  std::lock_guard<std::mutex> guard(engine.lock);
  return engine.face != nullptr;
}

FontMetrics MeasureFont(const LOGFONTW& font) {
  Engine& engine = GetEngine();
  std::lock_guard<std::mutex> guard(engine.lock);
  int pixels = PixelSize(font);
  FontMetrics metrics;
  if (engine.face != nullptr) {
    engine.UseSize(pixels);
    const FT_Size_Metrics& size = engine.face->size->metrics;
    metrics.ascent = static_cast<int>((size.ascender + 63) >> 6);
    // The descender is negative below the baseline, so it is negated before rounding up: -200 in
    // 1/64 pixel gives 4.
    metrics.descent = static_cast<int>((-size.descender + 63) >> 6);
    metrics.maxWidth = static_cast<int>((size.max_advance + 63) >> 6);
  } else {
    metrics.ascent = pixels;
    metrics.descent = pixels / 4;
    metrics.maxWidth = pixels;
  }
  metrics.height = metrics.ascent + metrics.descent;
  metrics.averageWidth = engine.GlyphOf(pixels, IsBold(font), false, U'x').advance;
  return metrics;
}

int MeasureTextWidth(const LOGFONTW& font, std::u16string_view text) {
  Engine& engine = GetEngine();
  std::lock_guard<std::mutex> guard(engine.lock);
  int pixels = PixelSize(font);
  int width = 0;
  for (char32_t c : CodePoints(text)) width += engine.GlyphOf(pixels, IsBold(font), font.lfItalic != 0, c).advance;
  return width;
}

void DrawTextRun(Surface& surface, const RECT& clip, int x, int top, std::u16string_view text, COLORREF colour,
                 const LOGFONTW& font) {
  // Must come before the lock is taken, since MeasureFont locks the same mutex and would otherwise
  // deadlock.
  FontMetrics metrics = MeasureFont(font);
  Engine& engine = GetEngine();
  std::lock_guard<std::mutex> guard(engine.lock);
  int pixels = PixelSize(font);
  int baseline = top + metrics.ascent;
  int penX = x;
  auto put = [&](int px, int py, int coverage) {
    if (coverage <= 0 || px < clip.left || py < clip.top || px >= clip.right || py >= clip.bottom) return;
    if (!surface.Contains(px, py)) return;
    if (surface.monochrome) {
      // A monochrome surface cannot hold a blend, so pixels covered by about half or more are set
      // and the rest are left.
      if (coverage >= 128) surface.Set(px, py, colour);
    } else {
      surface.Set(px, py, Blend(surface.Get(px, py), colour, coverage));
    }
  };
  for (char32_t c : CodePoints(text)) {
    const Glyph& glyph = engine.GlyphOf(pixels, IsBold(font), font.lfItalic != 0, c);
    for (int gy = 0; gy < glyph.rows; ++gy) {
      for (int gx = 0; gx < glyph.width; ++gx) {
        // top counts upwards while surface rows count downwards: with the baseline at 20 and top
        // 9, the first row lands on 11.
        put(penX + glyph.left + gx, baseline - glyph.top + gy,
            glyph.coverage[static_cast<std::size_t>(gy) * glyph.width + gx]);
      }
    }
    penX += glyph.advance;
  }
  if (font.lfUnderline != 0) {
    // Runs from the start to the final pen position, so spaces are underlined too, and goes
    // through put to stay within the clip.
    for (int px = x; px < penX; ++px) put(px, baseline + 1, 255);
  }
  if (font.lfStrikeOut != 0) {
    for (int px = x; px < penX; ++px) put(px, baseline - metrics.ascent / 3, 255);
  }
}

}  // namespace platform::ui
