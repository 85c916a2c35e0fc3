/*
 * Converts between UTF-16 and UTF-8 by decoding one code point at a time and passing it to an
 * append helper for the other encoding. The decoding loops do all the checking, so the helpers
 * receive only valid code points or U+FFFD. Bad input never stops a conversion; it is replaced and
 * decoding goes on behind it.
 */
#include "platform/TextConversion.h"

namespace platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The value's size picks one to four bytes; the first carries the top bits and each later one six
// more. U+20AC takes the three-byte branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Above 0xFFFF the value less 0x10000 has 20 bits, split ten and ten. U+1F600 leaves 0xF600,
// giving D83D and DE00.
void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

}  // namespace

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        char32_t cp = 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00);
        AppendUtf8(out, cp);
        // The low surrogate is used up too; without this step it would be read again as unpaired.
        ++i;
      } else {
        AppendUtf8(out, kReplacement);
      }
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      AppendUtf8(out, kReplacement);
    } else {
      AppendUtf8(out, unit);
    }
  }
  return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
      cp = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1;
      cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2;
      cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3;
      cp = lead & 0x07;
    } else {
      // A stray continuation byte, or a lead from 0xF8 up, costs one byte and gives one U+FFFD.
      AppendUtf16(out, kReplacement);
      ++i;
      continue;
    }
    bool valid = true;
    std::size_t j = 1;
    for (; valid && j <= static_cast<std::size_t>(extra); ++j) {
      if (i + j >= text.size()) {
        valid = false;
        break;
      }
      unsigned char cont = static_cast<unsigned char>(text[i + j]);
      if ((cont & 0xC0) != 0x80) {
        valid = false;
        break;
      }
      cp = (cp << 6) | (cont & 0x3F);
    }
    // The smallest value that needs each sequence length. It refuses overlong forms: C0 80 decodes
    // to 0, below 0x80.
    static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    if (!valid || cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      AppendUtf16(out, kReplacement);
      // A complete sequence with a forbidden value is skipped whole. A broken one is skipped only
      // up to the byte that broke it, which is then read as a new lead: E2 82 41 gives U+FFFD and
      // "A".
      i += valid ? static_cast<std::size_t>(extra) + 1 : j;
      continue;
    }
    AppendUtf16(out, cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

// A null pointer counts as an empty text.
std::size_t WideLength(const WCHAR* text) {
  if (!text) return 0;
  std::size_t length = 0;
  while (text[length] != 0) ++length;
  return length;
}

}  // namespace platform
