/*
 * Reads a whole profile file, decodes it to UTF-16, picks out one section and copies its lines
 * into the caller's buffer as a zero-separated list. The work runs in one direction, from
 * DecodeProfileText through CollectSection to the exported call, and nothing is cached, so each
 * call that gets past its argument checks opens the file again. The buffer is made an empty list
 * before anything else can fail.
 */
#include "platform/PrivateProfile.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/AsciiText.h"
#include "platform/PathArguments.h"
#include "platform/TextConversion.h"
#include "platform/WinError.h"

namespace {

constexpr bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// Carriage returns count as blanks, which is how lines ending in CR LF lose their CR.
std::u16string_view TrimBlanks(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The file's text: UTF-16 after its little-endian byte-order mark, else
// UTF-8 (a UTF-8 byte-order mark is skipped).
std::u16string DecodeProfileText(const std::string& bytes) {
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    std::u16string text;
    text.reserve(bytes.size() / 2);
    // Joins the low byte with the high byte, so 41 00 becomes 0x0041. An odd byte at the end of
    // the file is ignored.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
      text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                           (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    }
    return text;
  }
  std::string_view utf8(bytes);
  if (utf8.substr(0, 3) == "\xEF\xBB\xBF") utf8.remove_prefix(3);
  return platform::Utf8ToUtf16(utf8);
}

// The section's lines, each followed by a zero, in file order.
std::u16string CollectSection(std::u16string_view text, std::u16string_view name) {
  std::u16string lines;
  bool inSection = false;
  bool found = false;
  while (!text.empty()) {
    const std::size_t end = text.find(u'\n');
    // The last line may lack a newline: `end` is then npos and substr takes all that is left.
    const std::u16string_view line = TrimBlanks(text.substr(0, end));
    text = end == std::u16string_view::npos ? std::u16string_view() : text.substr(end + 1);
    if (!line.empty() && line.front() == u'[') {
      // The next header ends the scan, so a second section of the same name is not merged in.
      if (inSection) break;
      const std::size_t close = line.find(u']');
      // For "[a]" the bracket closes at 2 and the name has length 1. Without a closing bracket the
      // rest of the line is the name.
      const std::u16string_view header = TrimBlanks(line.substr(1, close == std::u16string_view::npos ? line.size() - 1
                                                                                                       : close - 1));
      inSection = !found && platform::ascii::EqualNoCase(header, name);
      found = found || inSection;
      continue;
    }
    if (!inSection || line.empty() || line.front() == u';') continue;
    lines.append(line);
    lines.push_back(u'\0');
  }
  return lines;
}

}  // namespace

DWORD GetPrivateProfileSectionW(LPCWSTR appName, LPWSTR returnedString, DWORD size, LPCWSTR fileName) {
  // Two characters are the least that can hold an empty list, and both are written just below.
  if (returnedString == nullptr || size < 2) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  returnedString[0] = u'\0';
  returnedString[1] = u'\0';
  if (appName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::filesystem::path native;
  if (!platform::ToNativePath(fileName, native)) return 0;
  // Opening a stream need not set errno, so it is cleared first to keep a stale value from being
  // reported; ENOENT stands in when it stays 0.
  errno = 0;
  std::ifstream file(native, std::ios::binary);
  if (!file) {
    platform::SetLastErrorForPath(errno != 0 ? errno : ENOENT, native);
    return 0;
  }
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const std::u16string lines =
      CollectSection(DecodeProfileText(bytes), std::u16string_view(appName, platform::WideLength(appName)));
  // The buffer already holds the two zeros, so a missing section and one without usable lines look
  // the same.
  if (lines.empty()) return 0;

  // Every line ends in its zero; the closing zero follows. What does not fit
  // is cut two characters before the buffer's end.
  if (lines.size() + 1 <= size) {
    lines.copy(returnedString, lines.size());
    returnedString[lines.size()] = u'\0';
    return static_cast<DWORD>(lines.size());
  }
  // "a=1", "b=2" takes 8 characters and needs a buffer of 9. With a size of 8, the first 6 are
  // copied, leaving "a=1", "b=" and two zeros, and the answer is 6.
  lines.copy(returnedString, size - 2);
  returnedString[size - 2] = u'\0';
  returnedString[size - 1] = u'\0';
  return size - 2;
}
