/*
 * Parses a string table source into texts by number, in a single pass that stops at the first bad
 * line. ReadStringTableSource loads the file and hands it to ParseStringTableSource, which sets up
 * a LineError for each line that is not skipped. ParseNumber and Unescape report through it, so
 * their messages carry the file and line too.
 */
#include "platform/resourcewriter/StringTableSource.h"

#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>

#include "platform/AsciiText.h"
#include "platform/TextConversion.h"

namespace platform::resourcewriter {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Builds the "file:line: " prefix once and throws with it when called. Being noreturn, it lets
// callers go on without a return after a failure.
class LineError {
 public:
  LineError(const std::string& fileName, std::size_t line) : m_where(fileName + ":" + std::to_string(line) + ": ") {}
  [[noreturn]] void operator()(const std::string& what) const { throw std::runtime_error(m_where + what); }

 private:
  std::string m_where;
};

bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

WORD ParseNumber(std::string_view text, const LineError& fail) {
  if (text.empty()) fail("no text number before the tab");
  unsigned long value = 0;
  for (char c : text) {
    if (!ascii::IsDigit(c)) fail("'" + std::string(text) + "' is not a text number");
    value = value * 10 + static_cast<unsigned long>(c - '0');
    // Tested at each digit, so value never gets past 655359 and cannot wrap.
    if (value > std::numeric_limits<WORD>::max()) {
      fail("text number " + std::string(text) + " is not between 0 and 65535");
    }
  }
  return static_cast<WORD>(value);
}

// Works on UTF-8 bytes, which is enough since a backslash byte never occurs inside a multi-byte
// character.
std::string Unescape(std::string_view text, const LineError& fail) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out.push_back(text[i]);
      continue;
    }
    if (++i == text.size()) fail("the text ends in a lone backslash (write \\\\ for one)");
    switch (text[i]) {
      case 'n': out.push_back('\n'); break;
      case 't': out.push_back('\t'); break;
      case '\\': out.push_back('\\'); break;
      default: fail(std::string("unknown escape \\") + text[i] + " (only \\n, \\t and \\\\ are known)");
    }
  }
  return out;
}

}  // namespace

std::map<WORD, std::u16string> ParseStringTableSource(std::string_view content, const std::string& fileName) {
  if (content.starts_with(kByteOrderMark)) content.remove_prefix(kByteOrderMark.size());
  std::map<WORD, std::u16string> texts;
  std::map<WORD, std::size_t> lineOf;
  std::size_t lineNumber = 0;
  while (!content.empty()) {
    const std::size_t end = content.find('\n');
    std::string_view line = content.substr(0, end);
    content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
    ++lineNumber;
    // Done before the blank test, which counts only spaces and tabs as blank; an empty CR LF line
    // would otherwise fail for want of a tab.
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (IsBlank(line) || line.starts_with('#')) continue;
    const LineError fail(fileName, lineNumber);
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) fail("no tab between the text number and the text");
    const WORD number = ParseNumber(line.substr(0, tab), fail);
    const std::string_view raw = line.substr(tab + 1);
    // Text that does not come back byte for byte from UTF-16 is refused; the raw text is compared,
    // before escapes change it.
    if (Utf16ToUtf8(Utf8ToUtf16(raw)) != raw) fail("the text is not UTF-8");
    std::u16string text = Utf8ToUtf16(Unescape(raw, fail));
    // Counted after unescaping, so \n is one unit, while a character beyond U+FFFF is two.
    if (text.size() > std::numeric_limits<std::uint16_t>::max()) {
      fail("the text is longer than 65535 UTF-16 units");
    }
    // Kept beside the texts just to name the first line in the message.
    const auto [first, added] = lineOf.emplace(number, lineNumber);
    if (!added) {
      fail("text " + std::to_string(number) + " is given twice (first on line " + std::to_string(first->second) + ")");
    }
    texts.emplace(number, std::move(text));
  }
  return texts;
}

std::map<WORD, std::u16string> ReadStringTableSource(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path.string() + ": cannot read the string table");
  const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error(path.string() + ": cannot read the string table");
  return ParseStringTableSource(content, path.string());
}

}  // namespace platform::resourcewriter
