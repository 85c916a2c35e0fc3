/*
 * Converts the spooler's line-based text format to and from sections of key and value entries.
 * ParseTextFile and FormatTextFile handle whole texts and keep each value exactly as written, so a
 * caller decodes a value with DecodeTextValue, DecodeTextList or ParseTextNumber and encodes it
 * with QuoteText, QuoteTextList or FormatHexNumber before adding it. ReadQuoted undoes the escapes
 * that QuoteText writes, and both quoted keys and quoted values go through this pair. Decoders
 * answer nullopt for malformed input, while the parser stops at the first bad line and names it.
 */
#include "platform/PrinterTextFile.h"

#include <cstring>

#include "platform/AsciiText.h"
#include "platform/TextConversion.h"

namespace platform {
namespace {

using ascii::Trim;

// Reads a quoted text starting at text[pos] == '"'; pos ends after the
// closing quote.
std::optional<std::u16string> ReadQuoted(std::string_view text, std::size_t& pos) {
  std::string utf8;
  std::u16string out;
  // Plain bytes gather in utf8 and are converted in one go, because a multi-byte character must
  // not be split between two conversions. Escapes that append UTF-16 directly flush first to keep
  // the order.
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
          int d = ascii::HexDigitValue(text[pos + static_cast<std::size_t>(i)]);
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

// Tells which keys would be read back differently if written bare: a leading `[`, `#`, `;` or
// quote would change the kind of line, `=` would end the key early, and outer spaces would be
// trimmed. The empty test comes first because front() needs a character.
bool NeedsQuotedKey(std::string_view key) {
  return key.empty() || key == "@" || key.find('=') != std::string_view::npos || Trim(key) != key || key.front() == '"' ||
         key.front() == '[' || key.front() == '#' || key.front() == ';' ||
         key.find_first_of("\n\r") != std::string_view::npos;
}

}  // namespace

// The pointer refers into entries, so a later Add may invalidate it.
const TextFileEntry* TextFileSection::Find(std::string_view key) const {
  for (const auto& entry : entries) {
    if (ascii::EqualNoCase(entry.key, key)) return &entry;
  }
  return nullptr;
}

void TextFileSection::Add(std::string key, std::string value) {
  entries.push_back(TextFileEntry{std::move(key), std::move(value), 0, false});
}

const TextFileSection* TextFile::FindSection(std::string_view name) const {
  for (const auto& section : sections) {
    if (ascii::EqualNoCase(section.name, name)) return &section;
  }
  return nullptr;
}

// The reference holds until the next AddSection, which may move the sections.
TextFileSection& TextFile::AddSection(std::string name) {
  sections.push_back(TextFileSection{std::move(name), {}, 0});
  return sections.back();
}

bool ParseTextFile(std::string_view text, TextFile& file, std::string& error) {
  file.sections.clear();
  int lineNumber = 0;
  std::size_t start = 0;
  // The `<=` lets an empty last line through; end + 1 then passes the size and ends the loop.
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
      // The size is at least 2 here, since a lone `[` fails the closing bracket test; `[]` gives
      // an empty name.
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
      // The separator is looked for after the closing quote, so in `"a = b" = 1` the inner `=` at
      // index 3 is skipped and the one at index 8 counts.
      key = Utf16ToUtf8(*quoted);
      while (pos < line.size() && ascii::IsSpace(line[pos])) ++pos;
      equals = pos < line.size() && line[pos] == '=' ? pos : std::string_view::npos;
    } else {
      equals = line.find('=');
      if (equals != std::string_view::npos) key = std::string(Trim(line.substr(0, equals)));
    }
    // An empty key is accepted when it is written as `""`, but a line starting with `=` is
    // refused.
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
      // Written without escaping, so a line break inside the value would start a new line of the
      // file.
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
  // Only spaces may follow the closing quote; `"a" b` is refused.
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
        // A valid surrogate pair stays together in plain, as converting its halves apart would not
        // give one UTF-8 character.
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
    while (pos < value.size() && ascii::IsSpace(value[pos])) ++pos;
    if (pos >= value.size()) break;
    if (value[pos] == '"') {
      auto item = ReadQuoted(value, pos);
      if (!item) return std::nullopt;
      items.push_back(*item);
      while (pos < value.size() && ascii::IsSpace(value[pos])) ++pos;
    } else {
      std::size_t comma = value.find(',', pos);
      std::size_t end = comma == std::string_view::npos ? value.size() : comma;
      std::string_view item = Trim(value.substr(pos, end - pos));
      // An empty plain item, as in `a,,b`, is an error; an empty name has to be written as `""`.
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
  // A bare `0x` stays decimal and then fails at the `x`.
  if (value.size() > 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X')) {
    base = 16;
    value.remove_prefix(2);
  }
  std::uint64_t result = 0;
  for (char c : value) {
    int d = base == 16 ? ascii::HexDigitValue(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
    if (d < 0) return std::nullopt;
    // Tested before multiplying, so the product cannot overflow. With maximum 65535, the last
    // digit of 65536 compares 6553 with (65535 - 6) / 10 = 6552 and is refused.
    if (result > (maximum - static_cast<std::uint64_t>(d)) / static_cast<std::uint64_t>(base)) return std::nullopt;
    result = result * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
  }
  return result;
}

// The width is fixed: 0x202 with 8 digits gives 0x00000202, and digits above the width are
// dropped. More than 16 digits would shift by 64 or more.
std::string FormatHexNumber(std::uint64_t value, int digits) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out.push_back(kHex[(value >> shift) & 15]);
  return "0x" + out;
}

}  // namespace platform
