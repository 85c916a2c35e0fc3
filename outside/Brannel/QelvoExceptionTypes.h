// The maker's named exception classes and their factories.
//
// GetExceptionInvalidPrinterHandle(message, file, line, method, context)
// makes an ExceptionInvalidPrinterHandle, and so on for each class; the
// thrower traces "*Throwing* ExceptionInvalidPrinterHandle: <message>" first,
// which Q_THROW (QelvoAssert.h) does in one step.
#pragma once

#include "outside/Brannel/QelvoException.h"

// QELVO_DECLARE_EXCEPTION(InvalidPrinterHandle) declares the class
// ExceptionInvalidPrinterHandle and its factory
// GetExceptionInvalidPrinterHandle.
#define QELVO_DECLARE_EXCEPTION(Suffix)                                                                          \
  class Exception##Suffix : public QelvoException {                                                              \
   public:                                                                                                       \
    using QelvoException::QelvoException;                                                                        \
    const char* GetExceptionClassName() const override { return "Exception" #Suffix; }                          \
  };                                                                                                             \
  Exception##Suffix GetException##Suffix(const CQString& message, const char* file, int line, const char* method, \
                                         const void* pContext = nullptr)

QELVO_DECLARE_EXCEPTION(WorkflowObjectNotInitialized);
QELVO_DECLARE_EXCEPTION(InvalidArgumentNullPointer);
QELVO_DECLARE_EXCEPTION(MicrosoftFeatureNotFound);
QELVO_DECLARE_EXCEPTION(MicrosoftDevmodeValueMappingFailed);
QELVO_DECLARE_EXCEPTION(InvalidPrinterHandle);
QELVO_DECLARE_EXCEPTION(UserFailure);
QELVO_DECLARE_EXCEPTION(DelayLoadDllLoadFailure);
QELVO_DECLARE_EXCEPTION(MicrosoftPrivateDevmodeOffsetOutOfBounds);
QELVO_DECLARE_EXCEPTION(InvalidPaperSizeData);
QELVO_DECLARE_EXCEPTION(FailedLockResource);
QELVO_DECLARE_EXCEPTION(PrinterFailure);
QELVO_DECLARE_EXCEPTION(InvalidFormName);
QELVO_DECLARE_EXCEPTION(RegistryRequest);
QELVO_DECLARE_EXCEPTION(DataEncrypterFailure);
QELVO_DECLARE_EXCEPTION(PrintDriverFailure);
QELVO_DECLARE_EXCEPTION(DataCacheFailure);

#undef QELVO_DECLARE_EXCEPTION
