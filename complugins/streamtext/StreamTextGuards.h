// StreamTextGuards: the one place where text from outside - user, job,
// document and saved-job names, save locations, passcodes, driver and
// emulation names, product-data options - is made safe for the line of the
// print stream that it goes into. Outside text never becomes a format and
// never ends the value, the comment or the line it stands in.
//
// - A value between double quotes in a PJL line loses the double quote and
//   every control character (below 0x20, ESC among them, so no value can
//   hold a universal exit language sequence, and 0x7F), and is cut to at
//   most 255 bytes in the ANSI code page the line is written in, never
//   inside a character, so no device meets a value longer than PJL allows.
// - An unquoted PJL value must be a token (letters, digits and "_-.+:/"); a
//   value that is not is left out by the caller and reported.
// - A PostScript string has its backslashes and parentheses escaped and its
//   control characters written as octal escapes; or it is written in hex.
// - The text of a "%%" comment line loses its control characters, so it
//   cannot start a line of its own.
#pragma once

#include <string>

#include "outside/Brannel/CQString.h"
#include "platform/WinTypes.h"

namespace streamtext {

// Whether the UTF-16 unit is a control character: below 0x20, or 0x7F.
constexpr bool IsControlUnit(WCHAR unit) { return unit < 0x20 || unit == 0x7F; }

// The longest quoted PJL value, in bytes of the code page it is written in.
inline constexpr size_t MAX_PJL_VALUE_BYTES = 255;

// The value of a quoted PJL value without double quotes and control
// characters, cut to MAX_PJL_VALUE_BYTES in the ANSI code page on a
// character boundary; everything else is kept.
CQString QuotedPjlValue(const CQString& value);
// The text cut to whole characters (a surrogate pair is one) whose bytes in
// the code page come to at most maxBytes.
CQString CutToCodePageBytes(const CQString& text, size_t maxBytes, UINT codePage);
// Whether the value may stand unquoted in a PJL line: not empty and only
// ASCII letters, digits and "_-.+:/".
bool IsPjlToken(const CQString& value);
// The text of a "%%" comment without control characters.
CQString DscCommentText(const CQString& text);
// The body of a PostScript literal string (the text between "(" and ")"):
// "\", "(" and ")" escaped with a backslash, control characters as "\ooo".
CQString PostScriptStringBody(const CQString& text);
// Bytes as a PostScript hex string, "<" two lower-case digits per byte ">".
std::string PostScriptHexString(const std::string& bytes);

// The text cut to at most maxUnits UTF-16 units, one unit shorter when the
// cut would fall inside a surrogate pair.
CQString CutOnCodePoint(const CQString& text, size_t maxUnits);

// A template of outside text (a product-data command) filled with one
// value: its first "%s" takes the value and "%%" stands for "%"; every other
// character, other "%" sequences and later "%s" included, is literal.
CQString FillTemplate(const CQString& templateText, const CQString& value);

// Two lower-case hex digits per character: a character up to U+00FF gives
// its value; any other (a surrogate pair is one character) its byte in the
// ANSI code page when the code page has a single byte for it, else "3f"
// ("?"). So no character shifts the digits of the ones after it.
CQString TwoDigitHex(const CQString& text);

}  // namespace streamtext
