/*
 * Turns one line of text into a registry type number with its raw bytes, and back again. Parsing
 * splits off the type word, looks it up in kTypeNames and lets the type decide how the rest is
 * read, unless "hex:" gives the bytes outright. Formatting picks the readable form only when
 * encoding it again yields exactly the given bytes, and otherwise falls back to hex, so odd data
 * is not altered by being written out. Both directions share the table and the two text encoders,
 * which therefore have to change together.
 */
#include "platform/PrinterTypedValue.h"

#include <cstring>

#include "platform/AsciiText.h"
#include "platform/PrinterTextFile.h"
#include "platform/Registry.h"

namespace platform {
namespace {

using ascii::Trim;

// The vector is one unit longer than the text and starts as zeros, so the terminator is already
// there after the copy: "ab" gives 6 bytes.
std::vector<BYTE> TextBytes(const std::u16string& text) {
  std::vector<BYTE> data((text.size() + 1) * 2, 0);
  std::memcpy(data.data(), text.data(), text.size() * 2);
  return data;
}

// Each item brings its own zero and TextBytes adds the closing one, so "a", "b" gives 5 units or
// 10 bytes, and an empty list gives just the 2 closing bytes.
std::vector<BYTE> MultiTextBytes(const std::vector<std::u16string>& items) {
  std::u16string joined;
  for (const auto& item : items) {
    joined += item;
    joined.push_back(u'\0');
  }
  return TextBytes(joined);
}

// Holds the first digit of a pair in `high`, with -1 meaning that none is waiting. Separators are
// optional between bytes, so "2a00" and "2a, 00" both give 42 and 0, while "2 a" is refused. Empty
// text is a valid value of no bytes.
std::optional<std::vector<BYTE>> ParseHexBytes(std::string_view text) {
  std::vector<BYTE> data;
  int high = -1;
  for (char c : text) {
    if (ascii::IsSpace(c) || c == ',') {
      if (high >= 0) return std::nullopt;  // a byte is two digits together
      continue;
    }
    int d = ascii::HexDigitValue(c);
    if (d < 0) return std::nullopt;
    if (high < 0) {
      high = d;
    } else {
      data.push_back(static_cast<BYTE>(high * 16 + d));
      high = -1;
    }
  }
  // A digit still waiting here means an odd count, such as "2a0".
  if (high >= 0) return std::nullopt;
  return data;
}

std::string FormatHexBytes(std::span<const BYTE> data) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (i) out.push_back(' ');
    out.push_back(kHex[data[i] >> 4]);
    out.push_back(kHex[data[i] & 15]);
  }
  return out;
}

struct TypeName {
  DWORD type;
  const char* name;
};
// A type missing from this table is still kept: it is written as "TYPE" with its number and hex
// bytes.
constexpr TypeName kTypeNames[] = {{REG_NONE, "REG_NONE"},         {REG_SZ, "REG_SZ"},
                                   {REG_EXPAND_SZ, "REG_EXPAND_SZ"}, {REG_BINARY, "REG_BINARY"},
                                   {REG_DWORD, "REG_DWORD"},         {REG_MULTI_SZ, "REG_MULTI_SZ"},
                                   {REG_QWORD, "REG_QWORD"}};

const char* NameOfType(DWORD type) {
  for (const auto& entry : kTypeNames) {
    if (entry.type == type) return entry.name;
  }
  return nullptr;
}

}  // namespace

// On false, `type` may already hold the type that was recognised, but `data` is untouched, because
// it is assigned only after its text has been decoded.
bool ParseTypedValue(std::string_view value, DWORD& type, std::vector<BYTE>& data) {
  value = Trim(value);
  std::size_t space = value.find_first_of(" \t");
  std::string_view typeName = value.substr(0, space);
  std::string_view rest = space == std::string_view::npos ? std::string_view() : Trim(value.substr(space));
  bool known = false;
  for (const auto& entry : kTypeNames) {
    if (typeName == entry.name) {
      type = entry.type;
      known = true;
    }
  }
  if (!known) {
    if (typeName != "TYPE") return false;
    std::size_t numberEnd = rest.find_first_of(" \t");
    auto number = ParseTextNumber(rest.substr(0, numberEnd), 0xFFFFFFFFu);
    if (!number) return false;
    type = static_cast<DWORD>(*number);
    rest = numberEnd == std::string_view::npos ? std::string_view() : Trim(rest.substr(numberEnd));
    // A bare number says nothing about the layout of the data, so the hex form is compulsory after
    // "TYPE".
    if (rest.substr(0, 4) != "hex:") return false;
  }
  // Tested before the switch so that a named type can carry bytes that do not fit it, such as a
  // REG_DWORD of 3 bytes.
  if (rest.substr(0, 4) == "hex:") {
    auto bytes = ParseHexBytes(rest.substr(4));
    if (!bytes) return false;
    data = std::move(*bytes);
    return true;
  }
  switch (type) {
    case REG_DWORD:
    case REG_QWORD: {
      std::size_t size = type == REG_DWORD ? 4 : 8;
      auto number = ParseTextNumber(rest, size == 4 ? 0xFFFFFFFFull : ~0ull);
      if (!number) return false;
      data.assign(size, 0);
      // Copies the low bytes of the 64-bit number, so REG_DWORD 42 becomes 2a 00 00 00.
      std::memcpy(data.data(), &*number, size);  // little-endian
      return true;
    }
    case REG_SZ:
    case REG_EXPAND_SZ: {
      if (rest.empty() || rest.front() != '"') return false;
      auto text = DecodeTextValue(rest);
      if (!text) return false;
      data = TextBytes(*text);
      return true;
    }
    case REG_MULTI_SZ: {
      auto items = DecodeTextList(rest);
      if (!items || (!rest.empty() && rest.front() != '"')) return false;
      data = MultiTextBytes(*items);
      return true;
    }
    default: {
      auto bytes = ParseHexBytes(rest);
      if (!bytes) return false;
      data = std::move(*bytes);
      return true;
    }
  }
}

std::string FormatTypedValue(DWORD type, std::span<const BYTE> data) {
  const char* name = NameOfType(type);
  std::string exact = FormatHexBytes(data);
  if (!name) return "TYPE " + std::to_string(type) + " hex: " + exact;
  std::string prefix = std::string(name) + " ";
  std::vector<BYTE> bytes(data.begin(), data.end());
  std::string nice;
  switch (type) {
    case REG_DWORD:
    case REG_QWORD: {
      std::size_t size = type == REG_DWORD ? 4 : 8;
      if (bytes.size() != size) break;
      std::uint64_t number = 0;
      std::memcpy(&number, bytes.data(), size);
      nice = std::to_string(number);
      break;
    }
    case REG_SZ:
    case REG_EXPAND_SZ:
    case REG_MULTI_SZ: {
      // Also keeps the subtraction below from wrapping when there are no bytes at all.
      if (bytes.size() % 2 != 0 || bytes.size() < 2) break;
      // Leaves out the last unit, which should be the terminator. The comparisons below encode the
      // text again and so notice when it was something else.
      std::u16string text(bytes.size() / 2 - 1, u'\0');
      std::memcpy(text.data(), bytes.data(), text.size() * 2);
      if (type == REG_MULTI_SZ) {
        std::vector<std::u16string> items;
        std::size_t start = 0;
        while (start < text.size()) {
          std::size_t end = text.find(u'\0', start);
          // An item without its zero is dropped here, which makes the comparison below fail and
          // sends the value to the hex form.
          if (end == std::u16string::npos) break;
          items.push_back(text.substr(start, end - start));
          start = end + 1;
        }
        if (MultiTextBytes(items) == bytes) nice = QuoteTextList(items);
        if (items.empty() && MultiTextBytes(items) == bytes) return std::string(name);
      } else if (TextBytes(text) == bytes && text.find(u'\0') == std::u16string::npos) {
        // Reached only when no zero lies inside the text, since a REG_SZ with one goes out as hex.
        nice = QuoteText(text);
      }
      break;
    }
    default:
      // REG_BINARY and REG_NONE come here; their plain form is already hex, so it needs no "hex:"
      // mark.
      return bytes.empty() ? std::string(name) : prefix + exact;
  }
  // `nice` is still empty when the size or the terminators did not fit the type.
  if (!nice.empty()) return prefix + nice;
  return prefix + "hex: " + exact;
}

}  // namespace platform
