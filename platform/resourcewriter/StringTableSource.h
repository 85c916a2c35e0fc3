// The text file a string table is written in (add_string_table_resources),
// read at build time.
//
// UTF-8, one text a line: the text's number (decimal digits, 0 to 65535), a
// tab, then the text to the end of the line. In the text, \n stands for a
// line break, \t for a tab and \\ for a backslash; any other backslash is an
// error, and further tabs are part of the text. Lines starting with # and
// blank lines (nothing, or only spaces and tabs) are skipped; a line may end
// in CR LF, and the file may start with a byte-order mark. An empty text is
// stored as a missing one (LoadStringW cannot tell them apart).
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "platform/WinTypes.h"

namespace platform::resourcewriter {

// The texts by number. Throws std::runtime_error "<fileName>:<line>: <what>"
// for a line without a tab, a number that is not one or is out of range, a
// number given twice, a bad escape, text that is not UTF-8 or longer than
// 65535 UTF-16 units.
std::map<WORD, std::u16string> ParseStringTableSource(std::string_view content, const std::string& fileName);

// The same for a file; throws std::runtime_error naming it when it cannot
// be read.
std::map<WORD, std::u16string> ReadStringTableSource(const std::filesystem::path& path);

}  // namespace platform::resourcewriter
