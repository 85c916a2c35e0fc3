/*
 * Turns the build's tab-separated list into the resources to lay out, reading each file it names
 * on the way. ReadResourceList cuts the text into lines and SplitTabs cuts a line into views; a
 * resource line then goes through MakeKey and ReadFileBytes, while a strings line is parsed into
 * texts and becomes one resource for each block. The first error throws, so a caller gets either
 * the whole list or nothing.
 */
#include "platform/resourcewriter/ResourceList.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "platform/AsciiText.h"
#include "platform/StringTables.h"
#include "platform/TextConversion.h"
#include "platform/resourcewriter/StringTableBlocks.h"
#include "platform/resourcewriter/StringTableSource.h"

namespace platform::resourcewriter {

namespace {

// The predefined types by the names resource scripts give them.
struct PredefinedType {
  std::string_view name;
  WORD number;
};
// Searched for types only, ignoring case; an id spelled ICON stays a name.
constexpr PredefinedType kPredefinedTypes[] = {
    {"CURSOR", 1},       {"BITMAP", 2},         {"ICON", 3},     {"MENU", 4},      {"DIALOG", 5},
    {"STRING", 6},       {"ACCELERATOR", 9},    {"RCDATA", 10},  {"MESSAGETABLE", 11},
    {"GROUP_CURSOR", 12}, {"GROUP_ICON", 14},   {"VERSION", 16}, {"HTML", 23},     {"MANIFEST", 24},
};
constexpr WORD kStringType = 6;

// The views point into the caller's text, which has to outlive them. At least one field comes
// back, even for an empty line, and a trailing tab gives an empty last field.
std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

// Digits alone make a number, so a name cannot consist only of digits; "10" and "RCDATA" as types
// both give key 10.
ResourceKey MakeKey(std::string_view text, bool isType, const std::string& where) {
  ResourceKey key;
  if (!text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos) {
    unsigned long number = 0;
    for (char c : text) {
      number = number * 10 + static_cast<unsigned long>(c - '0');
      // Stopping at the first value above 65535 keeps a long run of digits from wrapping round
      // into the valid range.
      if (number > 0xFFFF) break;
    }
    if (number == 0 || number > 0xFFFF) {
      throw std::runtime_error(where + "number " + std::string(text) + " is not between 1 and 65535");
    }
    key.number = static_cast<WORD>(number);
    return key;
  }
  if (text.empty()) throw std::runtime_error(where + "a resource type or id is empty");
  if (isType) {
    for (const PredefinedType& type : kPredefinedTypes) {
      if (ascii::EqualNoCase(text, type.name)) {
        key.number = type.number;
        return key;
      }
    }
  }
  // WriteResourceSection compares names exactly, so the upper-casing here is what lets it notice
  // two spellings of one name.
  for (char16_t unit : Utf8ToUtf16(text)) key.name.push_back(ascii::ToUpper(unit));
  return key;
}

std::vector<unsigned char> ReadFileBytes(const std::string& path, const std::string& where) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(where + "cannot read " + path);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error(where + "cannot read " + path);
  return bytes;
}

}  // namespace

std::vector<ResourceToWrite> ReadResourceList(std::string_view list, const std::string& listName) {
  std::vector<ResourceToWrite> resources;
  std::size_t lineNumber = 0;
  while (!list.empty()) {
    const std::size_t end = list.find('\n');
    const std::string_view line = list.substr(0, end);
    list.remove_prefix(end == std::string_view::npos ? list.size() : end + 1);
    ++lineNumber;
    if (line.empty()) continue;
    const std::string where = listName + ":" + std::to_string(lineNumber) + ": ";
    const std::vector<std::string_view> fields = SplitTabs(line);
    if (fields[0] == "resource" && fields.size() == 4) {
      const std::string path(fields[3]);
      // Braced initialisers run left to right, so a bad key is reported before the file is opened.
      resources.push_back(ResourceToWrite{MakeKey(fields[1], true, where), MakeKey(fields[2], false, where),
                                          ReadFileBytes(path, where), path});
    } else if (fields[0] == "strings" && fields.size() == 2) {
      const std::string path(fields[1]);
      for (StringTableBlock& block : MakeStringTableBlocks(ReadStringTableSource(path))) {
        // Block 3 starts at (3 - 1) * 16 = 32, so its origin reads "texts 32 to 47".
        const unsigned first = (block.id - 1u) * kTextsPerStringBlock;
        resources.push_back(ResourceToWrite{ResourceKey{kStringType, {}}, ResourceKey{block.id, {}},
                                            std::move(block.bytes),
                                            path + " (texts " + std::to_string(first) + " to " +
                                                std::to_string(first + kTextsPerStringBlock - 1) + ")"});
      }
    } else {
      throw std::runtime_error(where + "not a resource line: " + std::string(line));
    }
  }
  return resources;
}

}  // namespace platform::resourcewriter
