// PostScript string literals read as a PostScript interpreter reads them,
// so that tests can check what a string written into a stream holds and
// where it ends.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace testsupport {

struct PostScriptString {
  std::string bytes;  // the string's value
  std::size_t end = 0;  // the offset just after its closing ")"
};

// The string literal whose "(" is at offset start of the text: escapes
// ("\n", "\\", "\(", "\ooo" of one to three octal digits, a backslash
// before a line end) decoded and balanced parentheses kept. None when the
// text has no "(" there or the string is not closed.
std::optional<PostScriptString> ReadPostScriptString(std::string_view text, std::size_t start);

}  // namespace testsupport
