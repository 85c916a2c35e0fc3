// ExceptionInvalidDataFile: a data file of the driver (a printer model's
// model file) is missing, unreadable or does not follow its format. The
// message names the file and the entry that is wrong.
#pragma once

#include "outside/Brannel/QelvoException.h"

class ExceptionInvalidDataFile : public QelvoException {
 public:
  using QelvoException::QelvoException;
  const char* GetExceptionClassName() const override;
};

ExceptionInvalidDataFile GetExceptionInvalidDataFile(const CQString& message, const char* file, int line,
                                                     const char* method, const void* pContext = nullptr);
