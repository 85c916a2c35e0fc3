/*
 * Scans one string literal in a single pass, decoding escapes while a depth counter finds the
 * parenthesis that closes it. Running out of text at any point gives nothing rather than a partial
 * value.
 */
#include "tests/support/PostScriptString.h"

namespace testsupport {

namespace {

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

}  // namespace

std::optional<PostScriptString> ReadPostScriptString(std::string_view text, std::size_t start) {
  if (start >= text.size() || text[start] != '(') return std::nullopt;
  PostScriptString result;
  int depth = 1;
  std::size_t at = start + 1;
  while (at < text.size()) {
    const char c = text[at++];
    // The depth drops only at an unescaped ")". For "(a(b)c)" it goes 1, 2, 1, 0, giving "a(b)c"
    // and end 7.
    if (c == ')' && --depth == 0) {
      result.end = at;
      return result;
    }
    if (c == '(') ++depth;
    if (c != '\\') {
      result.bytes += c;
      continue;
    }
    if (at == text.size()) break;
    const char next = text[at++];
    switch (next) {
      case 'n': result.bytes += '\n'; break;
      case 'r': result.bytes += '\r'; break;
      case 't': result.bytes += '\t'; break;
      case 'b': result.bytes += '\b'; break;
      case 'f': result.bytes += '\f'; break;
      // An escaped line end adds no byte, and CR LF counts as one line end.
      case '\r':
        if (at < text.size() && text[at] == '\n') ++at;
        break;
      case '\n': break;
      default:
        if (IsOctal(next)) {
          int value = next - '0';
          // At most three digits belong to the escape: "\0053" is byte 5 followed by the character
          // "3".
          for (int digits = 1; digits < 3 && at < text.size() && IsOctal(text[at]); ++digits) {
            value = value * 8 + (text[at++] - '0');
          }
          // Three digits can exceed a byte, and the high bits are dropped: "\777" is 511 and gives
          // 255.
          result.bytes += static_cast<char>(value & 0xFF);
        } else {
          // "\\", "\(", "\)" and any other character stand for themselves.
          result.bytes += next;
        }
    }
  }
  return std::nullopt;
}

}  // namespace testsupport
