// Line reading for the booklet engine and the page-size reader.
#include "complugins/booklet/BookletLineReader.h"

#include <cstring>

#include "complugins/booklet/BookletPasses.h"
#include "platform/AsciiText.h"

namespace {

// Refills an exhausted block. False on a read error; at the end of the
// input the block stays empty.
bool Refill(BookletLineReader& reader) {
  DWORD got = 0;
  if (!reader.files->Read(reader.file, reader.block, BOOKLET_BLOCK_BYTES, got)) return false;
  reader.blockBytes = got;
  reader.index = 0;
  return true;
}

bool IsBlankOrCtrlD(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v' || c == 0x04; }

}  // namespace

BookletLineRead ReadBookletLine(BookletLineReader& reader, char* line, DWORD& length, bool& continuation) {
  length = 0;
  line[0] = '\0';
  continuation = !reader.atLineStart;
  const DWORD limit = BOOKLET_LINE_BUFFER_BYTES - 1;
  bool sawCr = false;
  while (length < limit) {
    if (reader.index == reader.blockBytes) {
      if (!Refill(reader)) return BookletLineRead::Failed;
      if (reader.blockBytes == 0) break;
    }
    const char c = static_cast<char>(reader.block[reader.index]);
    if (sawCr) {
      // A CR ends the line; an LF right after it belongs to the same line.
      if (c == '\n') {
        line[length++] = c;
        ++reader.index;
      }
      break;
    }
    line[length++] = c;
    ++reader.index;
    if (c == '\n') break;
    if (c == '\r') sawCr = true;
  }
  line[length] = '\0';
  if (length == 0) return BookletLineRead::End;
  ++reader.lines;
  const char last = line[length - 1];
  reader.atLineStart = last == '\n' || last == '\r';
  return BookletLineRead::Line;
}

bool TellBookletLine(BookletLineReader& reader, LONGLONG& position) {
  LONGLONG filePosition = 0;
  if (!reader.files->Tell(reader.file, filePosition)) return false;
  position = filePosition - static_cast<LONGLONG>(reader.blockBytes - reader.index);
  return position >= 0;
}

std::string_view BookletLineBody(const char* line, DWORD length) {
  DWORD start = 0;
  while (start < length && IsBlankOrCtrlD(line[start])) ++start;
  return std::string_view(line + start, length - start);
}

bool BookletLineBegins(std::string_view text, std::string_view keyword) {
  return text.size() >= keyword.size() && text.substr(0, keyword.size()) == keyword;
}

bool BookletLineBeginsNoCase(std::string_view text, std::string_view keyword) {
  return text.size() >= keyword.size() && platform::ascii::EqualNoCase(text.substr(0, keyword.size()), keyword);
}

bool IsBookletCopierLine(const char* line, DWORD length) {
  if (length == 0 || line[0] != '%') return false;
  for (DWORD i = 0; i < length && i < BOOKLET_DSC_LINE_BYTES; ++i) {
    if (line[i] == '\0') return false;
    if (line[i] == '\r' || line[i] == '\n') return true;
  }
  return false;
}

namespace {

// Reads a decimal number at `at`. Answers false when there is no digit;
// `value` is 0 when the number does not fit in 16 bits (a size above 65535
// points counts as not declared).
bool ReadSizeNumber(std::string_view text, size_t& at, DWORD& value) {
  const size_t start = at;
  ULONGLONG number = 0;
  while (at < text.size() && platform::ascii::IsDigit(text[at])) {
    if (number <= 0xFFFF) number = number * 10 + static_cast<ULONGLONG>(text[at] - '0');
    ++at;
  }
  if (at == start) return false;
  value = number > 0xFFFF ? 0 : static_cast<DWORD>(number);
  return true;
}

bool IsSizeSpace(char c) { return platform::ascii::IsSpace(c); }

// The size that one "/PageSize [width height]" at `at` (just after the
// name) declares, or 0.
DWORD SizeAt(std::string_view text, size_t at) {
  while (at < text.size() && IsSizeSpace(text[at])) ++at;
  if (at >= text.size() || text[at] != '[') return 0;
  ++at;
  while (at < text.size() && IsSizeSpace(text[at])) ++at;
  DWORD width = 0;
  if (!ReadSizeNumber(text, at, width)) return 0;
  while (at < text.size() && !IsSizeSpace(text[at])) ++at;
  while (at < text.size() && IsSizeSpace(text[at])) ++at;
  DWORD height = 0;
  if (!ReadSizeNumber(text, at, height)) return 0;
  // A fractional part is not part of the size in points.
  if (at < text.size() && text[at] == '.') {
    ++at;
    while (at < text.size() && platform::ascii::IsDigit(text[at])) ++at;
  }
  while (at < text.size() && IsSizeSpace(text[at])) ++at;
  if (width == 0 || height == 0 || at >= text.size() || text[at] != ']') return 0;
  const DWORD size = width << 16 | height;
  // The one size whose bits read as the reader's "input ended" answer
  // counts as not declared.
  return static_cast<LONG>(size) == BOOKLET_E_SIZE_INPUT_ENDED ? 0 : size;
}

// The last page size that the line declares, or 0.
DWORD LastSizeInLine(std::string_view text) {
  static constexpr std::string_view kPageSize = "/PageSize";
  DWORD found = 0;
  for (size_t at = text.find(kPageSize); at != std::string_view::npos; at = text.find(kPageSize, at + 1)) {
    const DWORD size = SizeAt(text, at + kPageSize.size());
    if (size != 0) found = size;
  }
  return found;
}

}  // namespace

LONG xReadLineUntilDSC(BookletLineReader& input, char* line, const char* endKeyword) {
  DWORD size = 0;
  bool inInputSlot = false;
  for (;;) {
    DWORD length = 0;
    bool continuation = false;
    if (ReadBookletLine(input, line, length, continuation) != BookletLineRead::Line) return BOOKLET_E_SIZE_INPUT_ENDED;
    const std::string_view body = BookletLineBody(line, length);
    if (!continuation && BookletLineBegins(body, endKeyword)) return static_cast<LONG>(size);
    if (inInputSlot) {
      if (!continuation && BookletLineBegins(body, "%%EndFeature")) inInputSlot = false;
      continue;
    }
    if (!continuation && BookletLineBegins(body, "%%BeginFeature: *QInputSlot")) {
      inInputSlot = true;
      continue;
    }
    const DWORD found = LastSizeInLine(std::string_view(line, length));
    if (found != 0) size = found;
  }
}
