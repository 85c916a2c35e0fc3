#include "platform/PrinterTextFile.h"

#include <cstring>

#include "platform/Registry.h"
#include "platform/RegistryFileStore.h"
#include "platform/TextConversion.h"

namespace platform {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

bool EqualAsciiNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
    char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] + 32) : b[i];
    if (x != y) return false;
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a quoted text starting at text[pos] == '"'; pos ends after the
// closing quote.
std::optional<std::u16string> ReadQuoted(std::string_view text, std::size_t& pos) {
  std::string utf8;
  std::u16string out;
  auto flush = [&] {
    out += Utf8ToUtf16(utf8);
    utf8.clear();
  };
  ++pos;
  while (pos < text.size()) {
    char c = text[pos++];
    if (c == '"') {
      flush();
      return out;
    }
    if (c != '\\') {
      utf8.push_back(c);
      continue;
    }
    if (pos >= text.size()) return std::nullopt;
    char e = text[pos++];
    switch (e) {
      case '"': utf8.push_back('"'); break;
      case '\\': utf8.push_back('\\'); break;
      case 'n': utf8.push_back('\n'); break;
      case 'r': utf8.push_back('\r'); break;
      case 't': utf8.push_back('\t'); break;
      case '0': flush(); out.push_back(u'\0'); break;
      case 'u': {
        if (pos + 4 > text.size()) return std::nullopt;
        int unit = 0;
        for (int i = 0; i < 4; ++i) {
          int d = HexDigit(text[pos + static_cast<std::size_t>(i)]);
          if (d < 0) return std::nullopt;
          unit = unit * 16 + d;
        }
        pos += 4;
        flush();
        out.push_back(static_cast<char16_t>(unit));
        break;
      }
      default: return std::nullopt;
    }
  }
  return std::nullopt;  // no closing quote
}

bool NeedsQuotedKey(std::string_view key) {
  return key.empty() || key == "@" || key.find('=') != std::string_view::npos || Trim(key) != key || key.front() == '"' ||
         key.front() == '[' || key.front() == '#' || key.front() == ';' ||
         key.find_first_of("\n\r") != std::string_view::npos;
}

std::vector<BYTE> TextBytes(const std::u16string& text) {
  std::vector<BYTE> data((text.size() + 1) * 2, 0);
  std::memcpy(data.data(), text.data(), text.size() * 2);
  return data;
}

std::vector<BYTE> MultiTextBytes(const std::vector<std::u16string>& items) {
  std::u16string joined;
  for (const auto& item : items) {
    joined += item;
    joined.push_back(u'\0');
  }
  return TextBytes(joined);
}

std::optional<std::vector<BYTE>> ParseHexBytes(std::string_view text) {
  std::vector<BYTE> data;
  int high = -1;
  for (char c : text) {
    if (IsSpace(c) || c == ',') {
      if (high >= 0) return std::nullopt;  // a byte is two digits together
      continue;
    }
    int d = HexDigit(c);
    if (d < 0) return std::nullopt;
    if (high < 0) {
      high = d;
    } else {
      data.push_back(static_cast<BYTE>(high * 16 + d));
      high = -1;
    }
  }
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

const TextFileEntry* TextFileSection::Find(std::string_view key) const {
  for (const auto& entry : entries) {
    if (EqualAsciiNoCase(entry.key, key)) return &entry;
  }
  return nullptr;
}

void TextFileSection::Add(std::string key, std::string value) {
  entries.push_back(TextFileEntry{std::move(key), std::move(value), 0, false});
}

const TextFileSection* TextFile::FindSection(std::string_view name) const {
  for (const auto& section : sections) {
    if (EqualAsciiNoCase(section.name, name)) return &section;
  }
  return nullptr;
}

TextFileSection& TextFile::AddSection(std::string name) {
  sections.push_back(TextFileSection{std::move(name), {}, 0});
  return sections.back();
}

bool ParseTextFile(std::string_view text, TextFile& file, std::string& error) {
  file.sections.clear();
  int lineNumber = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = Trim(text.substr(start, end - start));
    start = end + 1;
    ++lineNumber;
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;
    if (line.front() == '[') {
      if (line.back() != ']') {
        error = "line " + std::to_string(lineNumber) + ": a section name must end with ]";
        return false;
      }
      file.AddSection(std::string(Trim(line.substr(1, line.size() - 2)))).line = lineNumber;
      continue;
    }
    if (file.sections.empty()) {
      error = "line " + std::to_string(lineNumber) + ": an entry before the first section";
      return false;
    }
    std::string key;
    std::size_t equals = 0;
    if (line.front() == '"') {
      std::size_t pos = 0;
      auto quoted = ReadQuoted(line, pos);
      if (!quoted) {
        error = "line " + std::to_string(lineNumber) + ": a quoted key is not closed";
        return false;
      }
      key = Utf16ToUtf8(*quoted);
      while (pos < line.size() && IsSpace(line[pos])) ++pos;
      equals = pos < line.size() && line[pos] == '=' ? pos : std::string_view::npos;
    } else {
      equals = line.find('=');
      if (equals != std::string_view::npos) key = std::string(Trim(line.substr(0, equals)));
    }
    if (equals == std::string_view::npos || (key.empty() && line.front() != '"')) {
      error = "line " + std::to_string(lineNumber) + ": expected Key = value";
      return false;
    }
    TextFileEntry entry{key, std::string(Trim(line.substr(equals + 1))), lineNumber, line.front() == '"'};
    file.sections.back().entries.push_back(std::move(entry));
  }
  return true;
}

std::string FormatTextFile(const TextFile& file, std::string_view heading) {
  std::string out;
  if (!heading.empty()) {
    out += "# ";
    out += heading;
    out += "\n";
  }
  for (const auto& section : file.sections) {
    out += "\n[" + section.name + "]\n";
    for (const auto& entry : section.entries) {
      out += NeedsQuotedKey(entry.key) ? QuoteText(Utf8ToUtf16(entry.key)) : entry.key;
      out += " = ";
      out += entry.value;
      out += "\n";
    }
  }
  return out;
}

std::optional<std::u16string> DecodeTextValue(std::string_view value) {
  value = Trim(value);
  if (value.empty() || value.front() != '"') return Utf8ToUtf16(value);
  std::size_t pos = 0;
  auto text = ReadQuoted(value, pos);
  if (!text || !Trim(value.substr(pos)).empty()) return std::nullopt;
  return text;
}

std::string QuoteText(std::u16string_view text) {
  std::string out = "\"";
  std::u16string plain;
  auto flush = [&] {
    out += Utf16ToUtf8(plain);
    plain.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    switch (c) {
      case u'"': flush(); out += "\\\""; break;
      case u'\\': flush(); out += "\\\\"; break;
      case u'\n': flush(); out += "\\n"; break;
      case u'\r': flush(); out += "\\r"; break;
      case u'\t': flush(); out += "\\t"; break;
      case u'\0': flush(); out += "\\0"; break;
      default: {
        bool high = c >= 0xD800 && c <= 0xDBFF;
        bool pair = high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
        if (pair) {
          plain.push_back(c);
          plain.push_back(text[++i]);
        } else if (c < 0x20 || c == 0x7F || (c >= 0xD800 && c <= 0xDFFF)) {
          // Control characters and lone surrogates become escapes, so that
          // the file stays one line of valid UTF-8 per entry.
          flush();
          static constexpr char kHex[] = "0123456789ABCDEF";
          out += "\\u";
          for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHex[(c >> shift) & 15]);
        } else {
          plain.push_back(c);
        }
      }
    }
  }
  flush();
  out += "\"";
  return out;
}

std::optional<std::vector<std::u16string>> DecodeTextList(std::string_view value) {
  std::vector<std::u16string> items;
  value = Trim(value);
  std::size_t pos = 0;
  while (pos < value.size()) {
    while (pos < value.size() && IsSpace(value[pos])) ++pos;
    if (pos >= value.size()) break;
    if (value[pos] == '"') {
      auto item = ReadQuoted(value, pos);
      if (!item) return std::nullopt;
      items.push_back(*item);
      while (pos < value.size() && IsSpace(value[pos])) ++pos;
    } else {
      std::size_t comma = value.find(',', pos);
      std::size_t end = comma == std::string_view::npos ? value.size() : comma;
      std::string_view item = Trim(value.substr(pos, end - pos));
      if (item.empty()) return std::nullopt;
      items.push_back(Utf8ToUtf16(item));
      pos = end;
    }
    if (pos < value.size()) {
      if (value[pos] != ',') return std::nullopt;
      ++pos;
      if (Trim(value.substr(pos)).empty()) return std::nullopt;  // a trailing comma
    }
  }
  return items;
}

std::string QuoteTextList(const std::vector<std::u16string>& items) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out += ", ";
    out += QuoteText(items[i]);
  }
  return out;
}

std::optional<std::uint64_t> ParseTextNumber(std::string_view value, std::uint64_t maximum) {
  value = Trim(value);
  if (value.empty()) return std::nullopt;
  int base = 10;
  if (value.size() > 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X')) {
    base = 16;
    value.remove_prefix(2);
  }
  std::uint64_t result = 0;
  for (char c : value) {
    int d = base == 16 ? HexDigit(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
    if (d < 0) return std::nullopt;
    if (result > (maximum - static_cast<std::uint64_t>(d)) / static_cast<std::uint64_t>(base)) return std::nullopt;
    result = result * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
  }
  return result;
}

std::string FormatHexNumber(std::uint64_t value, int digits) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out.push_back(kHex[(value >> shift) & 15]);
  return "0x" + out;
}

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
    if (rest.substr(0, 4) != "hex:") return false;
  }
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
      if (bytes.size() % 2 != 0 || bytes.size() < 2) break;
      std::u16string text(bytes.size() / 2 - 1, u'\0');
      std::memcpy(text.data(), bytes.data(), text.size() * 2);
      if (type == REG_MULTI_SZ) {
        std::vector<std::u16string> items;
        std::size_t start = 0;
        while (start < text.size()) {
          std::size_t end = text.find(u'\0', start);
          if (end == std::u16string::npos) break;
          items.push_back(text.substr(start, end - start));
          start = end + 1;
        }
        if (MultiTextBytes(items) == bytes) nice = QuoteTextList(items);
        if (items.empty() && MultiTextBytes(items) == bytes) return std::string(name);
      } else if (TextBytes(text) == bytes && text.find(u'\0') == std::u16string::npos) {
        nice = QuoteText(text);
      }
      break;
    }
    default:
      return bytes.empty() ? std::string(name) : prefix + exact;
  }
  if (!nice.empty()) return prefix + nice;
  return prefix + "hex: " + exact;
}

DWORD ReadTextFile(const std::filesystem::path& path, TextFile& file, std::string& error) {
  std::vector<BYTE> bytes;
  if (DWORD result = ReadStoredFile(path, FileOwnership::Any, bytes); result != ERROR_SUCCESS) return result;
  if (!ParseTextFile(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), file, error)) {
    return ERROR_INVALID_DATA;
  }
  return ERROR_SUCCESS;
}

DWORD WriteTextFile(const std::filesystem::path& path, const TextFile& file, std::string_view heading,
                    StoreDurability durability) {
  std::string content = FormatTextFile(file, heading);
  return ReplaceStoredFile(path, std::span<const BYTE>(reinterpret_cast<const BYTE*>(content.data()), content.size()),
                           0644, nullptr, durability);
}

DWORD InvalidTextFile(std::string* message, const std::filesystem::path& path, int line, const std::string& what) {
  if (message) *message = path.string() + ":" + std::to_string(line) + ": " + what;
  return ERROR_INVALID_DATA;
}

}  // namespace platform
