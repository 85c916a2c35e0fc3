// Writing the engine's own lines: fixed texts and formatted lines, each
// through the rule of xWriteOutput.
#pragma once

#include <string_view>

#include "complugins/booklet/BookletPasses.h"

// Writes `text` to the record's output file; the write result.
LONG WriteBookletText(BookletJobRecord* record, BookletFileAccess& files, std::string_view text);

// Formats into `scratch` (BOOKLET_LINE_BUFFER_BYTES bytes) and writes the
// result; a text that does not fit is not written and counts as a short
// write.
LONG WriteBookletFormat(BookletJobRecord* record, BookletFileAccess& files, char* scratch, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
