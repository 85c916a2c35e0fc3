// The text format of the spooler's files (printer definitions, driver
// descriptions, the forms database, job records): UTF-8 lines of
//
//   # a comment (also ";")
//   [Section name]
//   Key = value
//
// Blank lines and spaces around names and values do not count. A key may be
// written as a quoted text ("a = b" = ...) when it holds "=" or spaces at its
// ends. A value is either plain text (the rest of the line) or a quoted text
// with the escapes \" \\ \n \r \t \0 and \uXXXX.
//
// The values of printer data are typed (PrinterTypedValue.h); the files are
// read and written whole (PrinterTextFileStore.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/WinTypes.h"

namespace platform {

struct TextFileEntry {
  std::string key;    // UTF-8, unquoted
  std::string value;  // as written (see DecodeTextValue)
  int line = 0;
  bool keyQuoted = false;  // the key was written as a quoted text
};

struct TextFileSection {
  std::string name;
  std::vector<TextFileEntry> entries;
  int line = 0;

  // The first entry of this key (ASCII case ignored), or null.
  const TextFileEntry* Find(std::string_view key) const;
  // Appends an entry; the key is quoted on output when it needs to be.
  void Add(std::string key, std::string value);
};

struct TextFile {
  std::vector<TextFileSection> sections;

  const TextFileSection* FindSection(std::string_view name) const;
  TextFileSection& AddSection(std::string name);
};

// Parses the text; on failure answers false with a message naming the line.
bool ParseTextFile(std::string_view text, TextFile& file, std::string& error);
std::string FormatTextFile(const TextFile& file, std::string_view heading);

// A value as text: a quoted value is unescaped, a plain one taken as it is.
std::optional<std::u16string> DecodeTextValue(std::string_view value);
// Always quoted, so that any text (line breaks, leading spaces) survives.
std::string QuoteText(std::u16string_view text);

// A list of quoted texts separated by commas (or plain names separated by
// commas); an empty value is an empty list.
std::optional<std::vector<std::u16string>> DecodeTextList(std::string_view value);
std::string QuoteTextList(const std::vector<std::u16string>& items);

// A whole number, decimal or 0x hexadecimal, at most `maximum`.
std::optional<std::uint64_t> ParseTextNumber(std::string_view value, std::uint64_t maximum);
std::string FormatHexNumber(std::uint64_t value, int digits);

}  // namespace platform
