/*
 * Measures, lays out and draws text on a device context. DrawTextW prepares the string, lets
 * BreakLines split it and places each line, while ExtTextOutW draws a single run; both end in
 * DrawRun, which paints the background and passes the glyphs to DrawTextRun. Measuring and drawing
 * take the font from CurrentFont, so a layout matches what is drawn as long as the context's font
 * stays the same. Positions are logical until DrawRun adds the origin.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/Drawing.h"
#include "platform/ui/gdi/FontEngine.h"
#include "platform/ui/gdi/Raster.h"

using namespace platform::ui;

namespace {

std::u16string_view TextOf(LPCWSTR text, int length) {
  if (text == nullptr) return {};
  // A negative length means the text runs to its terminating null; otherwise exactly length
  // characters are taken.
  if (length < 0) return std::u16string_view(text);
  return std::u16string_view(text, static_cast<std::size_t>(length));
}

RECT ToSurface(const DeviceContext& dc, const RECT& r) {
  return RECT{r.left + dc.origin.x, r.top + dc.origin.y, r.right + dc.origin.x, r.bottom + dc.origin.y};
}

void DrawRun(DeviceContext& dc, int x, int y, std::u16string_view text, const RECT* clipTo) {
  LOGFONTW font = CurrentFont(dc);
  RECT clip = dc.clip;
  // The context's clip is in surface coordinates but clipTo is logical, so it has to be shifted by
  // the origin before the two can be intersected.
  if (clipTo != nullptr) clip = Intersect(clip, ToSurface(dc, *clipTo));
  // Opaque mode paints the whole text cell, advance width by font height, and must do so before
  // the glyphs or it would cover them.
  if (dc.backgroundMode == OPAQUE) {
    FontMetrics metrics = MeasureFont(font);
    int width = MeasureTextWidth(font, text);
    RECT box = ToSurface(dc, RECT{x, y, x + width, y + metrics.height});
    box = Intersect(box, clip);
    for (int py = box.top; py < box.bottom; ++py) {
      for (int px = box.left; px < box.right; ++px) {
        if (dc.surface->Contains(px, py)) dc.surface->Set(px, py, dc.backgroundColour);
      }
    }
  }
  DrawTextRun(*dc.surface, clip, x + dc.origin.x, y + dc.origin.y, text, dc.textColour, font);
}

// Removes the mnemonic markers: "&&" stands for "&", "&x" for "x".
std::u16string StripPrefixes(std::u16string_view text) {
  std::u16string result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Skips the marker and keeps what follows, so "&File" becomes "File" and "R&&D" becomes "R&D".
    // A lone "&" at the end has nothing to mark and stays.
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    result.push_back(text[i]);
  }
  return result;
}

std::u16string WithEllipsis(const LOGFONTW& font, std::u16string line, int width) {
  if (MeasureTextWidth(font, line) <= width) return line;
  const std::u16string dots = u"...";
  while (!line.empty() && MeasureTextWidth(font, line + dots) > width) line.pop_back();
  // If not even the dots fit, the line has been emptied and the dots are returned alone, wider
  // than asked.
  return line + dots;
}

std::vector<std::u16string> BreakLines(const LOGFONTW& font, std::u16string_view text, UINT format, int width) {
  std::vector<std::u16string> paragraphs;
  // Single-line text drops its line breaks without putting a space in their place: "a\r\nb"
  // becomes "ab".
  if ((format & DT_SINGLELINE) != 0) {
    std::u16string line;
    for (char16_t c : text) {
      if (c != u'\r' && c != u'\n') line.push_back(c);
    }
    paragraphs.push_back(line);
  } else {
    std::u16string current;
    for (std::size_t i = 0; i < text.size(); ++i) {
      // Skips the first half of a "\r\n" pair so that it ends one line, not two; a lone "\r" or
      // "\n" also ends a line.
      if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
      if (text[i] == u'\n' || text[i] == u'\r') {
        paragraphs.push_back(current);
        current.clear();
      } else {
        current.push_back(text[i]);
      }
    }
    // Added even when empty, so empty text still gives one line and a trailing line break gives a
    // blank last line, both of which count towards the height.
    paragraphs.push_back(current);
  }
  if ((format & DT_WORDBREAK) == 0 || (format & DT_SINGLELINE) != 0) return paragraphs;

  std::vector<std::u16string> lines;
  for (const std::u16string& paragraph : paragraphs) {
    std::u16string line;
    std::size_t i = 0;
    while (i < paragraph.size()) {
      std::size_t end = paragraph.find(u' ', i);
      if (end == std::u16string::npos) end = paragraph.size();
      std::u16string word = paragraph.substr(i, end - i);
      // Greedy filling: a word joins the line while the whole still fits. If each character were
      // 10 wide and the width 70, "one two six" would give "one two" at exactly 70, then "six".
      // The first word of a line is taken whatever its width.
      std::u16string candidate = line.empty() ? word : line + u" " + word;
      if (line.empty() || MeasureTextWidth(font, candidate) <= width) {
        line = candidate;
      } else {
        lines.push_back(line);
        line = word;
      }
      // A word wider than the line is broken between characters when the
      // text is edit-control text, and left to overhang otherwise.
      while ((format & DT_EDITCONTROL) != 0 && line.size() > 1 && MeasureTextWidth(font, line) > width) {
        // The search stops at one character, so each pass takes something off the line and the
        // loop ends even when the width is too small for any character.
        std::size_t fit = line.size() - 1;
        while (fit > 1 && MeasureTextWidth(font, line.substr(0, fit)) > width) --fit;
        lines.push_back(line.substr(0, fit));
        line = line.substr(fit);
      }
      // Steps over the space, which is therefore dropped where a line breaks. For the last word
      // this moves i past the end and stops the loop.
      i = end + 1;
    }
    // An empty paragraph skips the loop and lands here as an empty line, which preserves blank
    // lines in wrapped text.
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

BOOL ExtTextOutW(HDC handle, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT length, const INT*) {
  auto dc = FindDC(handle);
  if (!dc) return FALSE;
  // The fill comes before the check for empty text, so a call with a rectangle and no characters
  // still paints the rectangle.
  if ((options & ETO_OPAQUE) != 0 && rect != nullptr) FillLogicalRect(*dc, *rect, dc->backgroundColour);
  std::u16string_view run = TextOf(text, static_cast<int>(length));
  if (run.empty()) return TRUE;
  int savedMode = dc->backgroundMode;
  // In opaque mode DrawRun would also paint the text's own box, which can reach beyond the
  // rectangle. The mode belongs to the context and is put back after the run.
  if ((options & ETO_OPAQUE) != 0 && rect != nullptr) dc->backgroundMode = TRANSPARENT;  // already filled
  DrawRun(*dc, x, y, run, (options & ETO_CLIPPED) != 0 ? rect : nullptr);
  dc->backgroundMode = savedMode;
  return TRUE;
}

BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int length) {
  // A negative length is clamped to 0 and draws nothing; passed on, it would turn negative again
  // in ExtTextOutW and read up to the terminating null.
  return ExtTextOutW(dc, x, y, 0, nullptr, text, static_cast<UINT>(std::max(0, length)), nullptr);
}

BOOL GetTextExtentPoint32W(HDC handle, LPCWSTR text, int length, SIZE* size) {
  auto dc = FindDC(handle);
  if (!dc || size == nullptr) return FALSE;
  LOGFONTW font = CurrentFont(*dc);
  size->cx = MeasureTextWidth(font, TextOf(text, std::max(0, length)));
  size->cy = MeasureFont(font).height;
  return TRUE;
}

BOOL GetTextMetricsW(HDC handle, TEXTMETRICW* metrics) {
  auto dc = FindDC(handle);
  if (!dc || metrics == nullptr) return FALSE;
  LOGFONTW font = CurrentFont(*dc);
  FontMetrics measured = MeasureFont(font);
  *metrics = TEXTMETRICW{};
  metrics->tmHeight = measured.height;
  metrics->tmAscent = measured.ascent;
  metrics->tmDescent = measured.descent;
  metrics->tmAveCharWidth = measured.averageWidth;
  metrics->tmMaxCharWidth = measured.maxWidth;
  // A weight of 0 in the font means no preference, so normal weight is reported.
  metrics->tmWeight = font.lfWeight == 0 ? FW_NORMAL : font.lfWeight;
  metrics->tmDigitizedAspectX = 96;
  metrics->tmDigitizedAspectY = 96;
  metrics->tmFirstChar = 0x20;
  metrics->tmLastChar = 0xFFFC;
  metrics->tmDefaultChar = 0x25A1;
  metrics->tmBreakChar = 0x20;
  metrics->tmItalic = font.lfItalic;
  metrics->tmUnderlined = font.lfUnderline;
  metrics->tmStruckOut = font.lfStrikeOut;
  return TRUE;
}

int DrawTextW(HDC handle, LPCWSTR text, int length, LPRECT rect, UINT format) {
  auto dc = FindDC(handle);
  if (!dc || rect == nullptr) return 0;
  LOGFONTW font = CurrentFont(*dc);
  std::u16string prepared(TextOf(text, length));
  // Markers go before breaking and measuring, so they take up no width. DT_NOPREFIX keeps each "&"
  // as text.
  if ((format & DT_NOPREFIX) == 0) prepared = StripPrefixes(prepared);
  int width = rect->right - rect->left;
  std::vector<std::u16string> lines = BreakLines(font, prepared, format, width);
  int lineHeight = MeasureFont(font).height;
  int total = lineHeight * static_cast<int>(lines.size());

  if ((format & DT_CALCRECT) != 0) {
    int widest = 0;
    for (const auto& line : lines) widest = std::max(widest, MeasureTextWidth(font, line));
    // Only measures and adjusts the rectangle. With width 100 and a widest line of 60, the right
    // edge moves in to left + 60 unless DT_WORDBREAK is set; wrapped text keeps its width and
    // grows only when a word overhangs.
    if ((format & DT_WORDBREAK) == 0 || widest > width) rect->right = rect->left + widest;
    rect->bottom = rect->top + total;
    return total;
  }

  int y = rect->top;
  // Vertical placement applies to single-line text only; other text starts at the top. In a
  // rectangle 40 high with a line height of 16, centring starts 12 down and bottom alignment 24
  // down. DT_BOTTOM wins if both are set.
  if ((format & DT_SINGLELINE) != 0) {
    if ((format & DT_VCENTER) != 0) y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    if ((format & DT_BOTTOM) != 0) y = rect->bottom - lineHeight;
  }
  for (std::u16string line : lines) {
    if ((format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) != 0) line = WithEllipsis(font, line, width);
    int lineWidth = MeasureTextWidth(font, line);
    int x = rect->left;
    if ((format & DT_CENTER) != 0) x = rect->left + (width - lineWidth) / 2;
    if ((format & DT_RIGHT) != 0) x = rect->right - lineWidth;
    // With DT_NOCLIP only the context's own clip limits the text.
    DrawRun(*dc, x, y, line, (format & DT_NOCLIP) != 0 ? nullptr : rect);
    y += lineHeight;
  }
  return total;
}
