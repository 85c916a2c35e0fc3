// The engine's own lines.
#include "complugins/booklet/BookletOutputText.h"

#include <cstdarg>
#include <cstdio>

// An empty text answers BOOKLET_WRITE_NOTHING, which is positive, so callers testing for below 1
// carry on.
LONG WriteBookletText(BookletJobRecord* record, BookletFileAccess& files, std::string_view text) {
  return xWriteOutput(files, record->outputFile, text.data(), static_cast<DWORD>(text.size()));
}

LONG WriteBookletFormat(BookletJobRecord* record, BookletFileAccess& files, char* scratch, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(scratch, BOOKLET_LINE_BUFFER_BYTES, format, arguments);
  va_end(arguments);
  // vsnprintf returns the untruncated length without the NUL, so 1023 characters fit and 1024 are
  // refused before anything is written.
  if (length < 0 || length >= static_cast<int>(BOOKLET_LINE_BUFFER_BYTES)) return BOOKLET_E_WRITE_SHORT;
  return xWriteOutput(files, record->outputFile, scratch, static_cast<DWORD>(length));
}
