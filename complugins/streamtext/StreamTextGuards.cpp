/*
 * Rewrites or tests text before it goes into the print stream: it drops control characters,
 * escapes special ones, turns text into hex digits, fills a template or cuts to a length. The
 * functions keep no state between calls. Apart from PostScriptHexString, which takes bytes, they
 * walk UTF-16 units, and where a character must stay whole a surrogate pair counts as one.
 * QuotedPjlValue and TwoDigitHex ask for the current ANSI code page on each call, so their result
 * can change with it.
 */
#include "complugins/streamtext/StreamTextGuards.h"

#include <string_view>

#include "outside/Brannel/CodePageConversion.h"

namespace streamtext {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

void AppendHexByte(std::u16string& out, unsigned byte) {
  out.push_back(static_cast<WCHAR>(kHexDigits[(byte >> 4) & 0xF]));
  out.push_back(static_cast<WCHAR>(kHexDigits[byte & 0xF]));
}

bool IsHighSurrogate(WCHAR unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(WCHAR unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The text without its control characters and, when dropQuote, without its
// double quotes.
CQString WithoutControls(const CQString& text, bool dropQuote) {
  std::u16string safe;
  safe.reserve(text.View().size());
  for (WCHAR unit : text.View()) {
    if (IsControlUnit(unit) || (dropQuote && unit == u'"')) continue;
    safe.push_back(unit);
  }
  return CQString(std::move(safe));
}

}  // namespace

CQString QuotedPjlValue(const CQString& value) {
  // Characters are removed before the cut, so dropped ones do not use up the limit: 250 ASCII
  // letters with 10 double quotes among them keep all 250 letters.
  return CutToCodePageBytes(WithoutControls(value, true), MAX_PJL_VALUE_BYTES, brannel::CurrentAnsiCodePage());
}

CQString CutToCodePageBytes(const CQString& text, size_t maxBytes, UINT codePage) {
  const std::u16string_view units = text.View();
  if (brannel::WideToMultiByte(units, codePage).size() <= maxBytes) return text;
  size_t bytes = 0;
  size_t kept = 0;
  while (kept < units.size()) {
    // The bound is tested before the next unit is read, so a high surrogate at the very end counts
    // as a character of its own.
    const size_t count =
        IsHighSurrogate(units[kept]) && kept + 1 < units.size() && IsLowSurrogate(units[kept + 1]) ? 2 : 1;
    const size_t size = brannel::WideToMultiByte(units.substr(kept, count), codePage).size();
    // Stops at the first character that does not fit, even if a later, shorter one would, so the
    // result is an unbroken start of the text. With maxBytes 5 and three characters of two bytes
    // each, the third would make 6, so two characters (4 bytes) are kept.
    if (bytes + size > maxBytes) break;
    bytes += size;
    kept += count;
  }
  return CQString(std::u16string(units.substr(0, kept)));
}

bool IsPjlToken(const CQString& value) {
  const std::u16string_view text = value.View();
  if (text.empty()) return false;
  for (WCHAR unit : text) {
    const bool letterOrDigit =
        (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z') || (unit >= u'0' && unit <= u'9');
    if (!letterOrDigit && std::u16string_view(u"_-.+:/").find(unit) == std::u16string_view::npos) return false;
  }
  return true;
}

CQString DscCommentText(const CQString& text) { return WithoutControls(text, false); }

CQString PostScriptStringBody(const CQString& text) {
  std::u16string safe;
  for (WCHAR unit : text.View()) {
    if (unit == u'\\' || unit == u'(' || unit == u')') {
      safe.push_back(u'\\');
      safe.push_back(unit);
    } else if (IsControlUnit(unit)) {
      // Three octal digits are written each time, so a digit that follows in the text is not taken
      // into the escape. 0x0A gives \012 and 0x7F, the highest control unit, gives \177.
      safe.push_back(u'\\');
      safe.push_back(static_cast<WCHAR>(u'0' + ((unit >> 6) & 7)));
      safe.push_back(static_cast<WCHAR>(u'0' + ((unit >> 3) & 7)));
      safe.push_back(static_cast<WCHAR>(u'0' + (unit & 7)));
    } else {
      safe.push_back(unit);
    }
  }
  return CQString(std::move(safe));
}

std::string PostScriptHexString(const std::string& bytes) {
  std::string hex = "<";
  // The unsigned type keeps the index into kHexDigits between 0 and 15; 0xE9 in a signed char
  // would shift to a negative index. Empty input gives just the two brackets.
  for (unsigned char byte : bytes) {
    hex.push_back(kHexDigits[byte >> 4]);
    hex.push_back(kHexDigits[byte & 0xF]);
  }
  hex.push_back('>');
  return hex;
}

CQString CutOnCodePoint(const CQString& text, size_t maxUnits) {
  const std::u16string_view units = text.View();
  if (units.size() <= maxUnits) return text;
  size_t length = maxUnits;
  // units[length] exists because the text is longer than maxUnits here, and the test for 0
  // protects units[length - 1]. With maxUnits 4 and a pair at indexes 3 and 4, length drops to 3.
  if (length > 0 && IsHighSurrogate(units[length - 1]) && IsLowSurrogate(units[length])) --length;
  return CQString(std::u16string(units.substr(0, length)));
}

CQString FillTemplate(const CQString& templateText, const CQString& value) {
  const std::u16string_view text = templateText.View();
  std::u16string filled;
  bool valuePlaced = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'%' && i + 1 < text.size()) {
      // Both characters are consumed, so in "%%s" the second "%" cannot start a placeholder and
      // the output is a literal "%s".
      if (text[i + 1] == u'%') {
        filled.push_back(u'%');
        ++i;
        continue;
      }
      if (text[i + 1] == u's' && !valuePlaced) {
        // The value goes straight to the output and is not scanned again, so a "%s" or "%%" inside
        // it stays as it is.
        filled.append(value.View());
        valuePlaced = true;
        ++i;
        continue;
      }
    }
    filled.push_back(text[i]);
  }
  return CQString(std::move(filled));
}

CQString TwoDigitHex(const CQString& text) {
  std::u16string hex;
  const UINT codePage = brannel::CurrentAnsiCodePage();
  const std::u16string_view units = text.View();
  for (size_t i = 0; i < units.size(); ++i) {
    const WCHAR unit = units[i];
    // These units bypass the code page: U+00E9 gives "e9" under any of them. U+20AC goes on to the
    // conversion and gives "80" in code page 1252.
    if (unit <= 0xFF) {
      AppendHexByte(hex, unit);
      continue;
    }
    // One character, one or two units: a pair that no single-byte code page
    // holds stands for one "?".
    const size_t count = IsHighSurrogate(unit) && i + 1 < units.size() && IsLowSurrogate(units[i + 1]) ? 2 : 1;
    const std::string bytes = brannel::WideToMultiByte(units.substr(i, count), codePage);
    AppendHexByte(hex, bytes.size() == 1 ? static_cast<unsigned char>(bytes[0]) : '?');
    // Steps over the low half of a pair; the loop's own increment covers the first unit.
    i += count - 1;
  }
  return CQString(std::move(hex));
}

}  // namespace streamtext
