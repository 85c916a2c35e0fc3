// Line reading over the engine's 4,096-byte block, for the scan pass and
// for the respool pass's skipped separator and binder lines.
//
// A line ends at LF, at CR (a following LF is taken with it) or after
// BOOKLET_LINE_BUFFER_BYTES - 1 bytes; a line cut there goes on in the next
// read, which is flagged as a continuation. These are the same line starts
// at which the copier recognises a DSC line, so both passes agree on where
// a page begins.
#pragma once

#include <string_view>

#include "complugins/booklet/BookletFileAccess.h"

struct BookletLineReader {
  BookletFileAccess* files;
  HANDLE file;
  BYTE* block;       // BOOKLET_BLOCK_BYTES bytes, shared with the copier
  DWORD blockBytes;  // bytes in the block
  DWORD index;       // next byte to hand out
  bool atLineStart;  // the next byte starts a line
  DWORD lines;       // lines read so far
};

enum class BookletLineRead { Line, End, Failed };

// Reads the next line into `line` (NUL-terminated; `length` without the
// NUL) and tells whether it continues a longer line.
BookletLineRead ReadBookletLine(BookletLineReader& reader, char* line, DWORD& length, bool& continuation);

// The input position of the next byte the reader hands out.
bool TellBookletLine(BookletLineReader& reader, LONGLONG& position);

// The text of a line after the white space and Ctrl-D bytes at its start.
std::string_view BookletLineBody(const char* line, DWORD length);

// True when `text` begins with `keyword`; the second form ignores case.
bool BookletLineBegins(std::string_view text, std::string_view keyword);
bool BookletLineBeginsNoCase(std::string_view text, std::string_view keyword);

// True when the copier would hand `line` over as one DSC line: it begins
// with "%", holds no NUL, and ends at a CR or LF within the first
// BOOKLET_DSC_LINE_BYTES bytes.
bool IsBookletCopierLine(const char* line, DWORD length);
