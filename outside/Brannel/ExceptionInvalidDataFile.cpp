/*
 * Supplies the class name that identifies bad data file exceptions, and a function that builds one
 * and returns it without throwing it.
 */
#include "outside/Brannel/ExceptionInvalidDataFile.h"

const char* ExceptionInvalidDataFile::GetExceptionClassName() const { return "ExceptionInvalidDataFile"; }

ExceptionInvalidDataFile GetExceptionInvalidDataFile(const CQString& message, const char* file, int line,
                                                     const char* method, const void* pContext) {
  return ExceptionInvalidDataFile(message, file, line, method, pContext);
}
