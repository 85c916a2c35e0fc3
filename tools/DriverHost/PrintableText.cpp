/*
 * Copies text to a new string, escaping the bytes a terminal could act on or could not decode.
 * PrintableText handles ASCII itself and asks Utf8SequenceLength about the rest, consuming at
 * least one byte each turn.
 */
#include "tools/DriverHost/PrintableText.h"

#include <cstdio>

namespace driverhost {

namespace {

void AppendEscaped(std::string& out, unsigned char byte) {
  // Room for the backslash, the x, two hex digits and the terminating null.
  char escape[5];
  std::snprintf(escape, sizeof escape, "\\x%02x", byte);
  out += escape;
}

// The length of the well-formed UTF-8 sequence at the start of the text
// (1 to 4), or 0 when it is not one.
size_t Utf8SequenceLength(std::string_view text) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // After E0 or F0 a smaller second byte would be an overlong form; after F4 a larger one would
    // pass U+10FFFF.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // The size is tested first, so a truncated sequence is never read past its end.
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

std::string PrintableText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) {
      if (lead < 0x20 || lead == 0x7F) {
        AppendEscaped(out, lead);
      } else {
        out += text[0];
      }
      text.remove_prefix(1);
      continue;
    }
    const size_t length = Utf8SequenceLength(text);
    const bool c1Control = length == 2 && lead == 0xC2 && static_cast<unsigned char>(text[1]) <= 0x9F;
    if (length == 0 || c1Control) {
      // Only one byte is dropped after a malformed start, so decoding resumes at the next: E2 82
      // 41 becomes \xe2\x82A.
      const size_t bad = length == 0 ? 1 : length;
      for (size_t i = 0; i < bad; ++i) AppendEscaped(out, static_cast<unsigned char>(text[i]));
      text.remove_prefix(bad);
      continue;
    }
    out.append(text.substr(0, length));
    text.remove_prefix(length);
  }
  return out;
}

}  // namespace driverhost
