/*
 * Replaces a text inside a buffer by encoding both texts as the source is encoded and then
 * comparing bytes, so the source itself is not decoded. The search goes on behind each match in
 * the source, so replacement text is not searched again.
 */
#include "outside/Brannel/ByteTextReplacement.h"

#include <algorithm>
#include <vector>

namespace QelvoUtilities {

namespace {

// The ASCII text in the encoding's code units.
std::vector<BYTE> Encoded(std::string_view text, TextUnitWidth width) {
  std::vector<BYTE> bytes;
  for (const char c : text) {
    bytes.push_back(static_cast<BYTE>(c));
    // A zero high byte is the UTF-16 form of ASCII characters alone, which is why both texts must
    // be ASCII.
    if (width == TextUnitWidth::Utf16) bytes.push_back(0);
  }
  return bytes;
}

}  // namespace

size_t ReplaceAllOccurrencesOfAnsiStringAndAppendToByteBuffer(const ByteBuffer& source, std::string_view found,
                                                              std::string_view replacement, ByteBuffer& output,
                                                              TextUnitWidth width) {
  const std::vector<BYTE>& bytes = source.bytes();
  const std::vector<BYTE> pattern = Encoded(found, width);
  const std::vector<BYTE> written = Encoded(replacement, width);
  const size_t step = static_cast<size_t>(width);
  std::vector<BYTE> result;
  result.reserve(bytes.size());
  size_t count = 0;
  size_t copied = 0;  // bytes before this offset are in the result
  size_t at = 0;
  // An empty pattern would match at the same offset again and again, so the loop is not entered
  // and the source is copied whole.
  while (!pattern.empty()) {
    const auto match = std::search(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end(), pattern.begin(),
                                   pattern.end());
    if (match == bytes.end()) break;
    const size_t offset = static_cast<size_t>(match - bytes.begin());
    // Searching for 41 00 in 00 41 00 42 hits offset 1, which is odd; the search resumes one byte
    // on, and copied stays put so that the passed bytes are still copied later.
    if (offset % step != 0) {
      // Inside a code unit: not a match of the text.
      at = offset + 1;
      continue;
    }
    result.insert(result.end(), bytes.begin() + static_cast<std::ptrdiff_t>(copied), match);
    result.insert(result.end(), written.begin(), written.end());
    copied = offset + pattern.size();
    at = copied;
    ++count;
  }
  result.insert(result.end(), bytes.begin() + static_cast<std::ptrdiff_t>(copied), bytes.end());
  output.append(result.data(), static_cast<DWORD>(result.size()));
  return count;
}

}  // namespace QelvoUtilities
