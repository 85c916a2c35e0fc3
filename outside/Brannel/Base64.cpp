/*
 * Turns bytes into Base64 text and back, gathering three bytes or four characters at a time in the
 * low 24 bits of an unsigned group. Encode indexes kAlphabet while ValueOf does the reverse by
 * character ranges, so the two must keep the same order.
 */
#include "outside/Brannel/Base64.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int ValueOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

namespace Base64 {

std::string Encode(const BYTE* bytes, size_t size) {
  std::string text;
  // Each started group of three bytes takes four characters: 4 bytes need (4 + 2) / 3 * 4 = 8.
  text.reserve((size + 2) / 3 * 4);
  for (size_t i = 0; i < size; i += 3) {
    const size_t left = size - i;
    // Absent bytes count as zero: a lone 0x4D gives 0x4D0000, whose first two six-bit fields are
    // 19 and 16, written "TQ==".
    const unsigned group = (static_cast<unsigned>(bytes[i]) << 16) |
                           (left > 1 ? static_cast<unsigned>(bytes[i + 1]) << 8 : 0) |
                           (left > 2 ? static_cast<unsigned>(bytes[i + 2]) : 0);
    text.push_back(kAlphabet[(group >> 18) & 0x3F]);
    text.push_back(kAlphabet[(group >> 12) & 0x3F]);
    text.push_back(left > 1 ? kAlphabet[(group >> 6) & 0x3F] : '=');
    text.push_back(left > 2 ? kAlphabet[group & 0x3F] : '=');
  }
  return text;
}

bool Decode(std::string_view text, std::vector<BYTE>& bytes) {
  bytes.clear();
  if (text.size() % 4 != 0) return false;
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    int padding = 0;
    unsigned group = 0;
    for (size_t j = 0; j < 4; ++j) {
      const char c = text[i + j];
      if (c == '=' && last && j >= 2) {
        ++padding;
        group <<= 6;
        continue;
      }
      const int value = ValueOf(c);
      // The padding test refuses a character that follows "=", as in "TQ=A"; the bytes of earlier
      // groups are dropped too.
      if (value < 0 || padding > 0) {
        bytes.clear();
        return false;
      }
      group = (group << 6) | static_cast<unsigned>(value);
    }
    bytes.push_back(static_cast<BYTE>(group >> 16));
    if (padding < 2) bytes.push_back(static_cast<BYTE>(group >> 8));
    if (padding < 1) bytes.push_back(static_cast<BYTE>(group));
  }
  return true;
}

}  // namespace Base64
