/*
 * Gives the exception classes declared in the header their factory functions, stamped out of one
 * macro so that the bodies differ in nothing but the class. A factory builds the exception and
 * returns it by value; throwing it is left to the caller.
 */
#include "outside/Brannel/QelvoExceptionTypes.h"

// The nullptr default for pContext stands in the header's declaration, because C++ forbids
// repeating a default argument in the definition.
#define QELVO_DEFINE_EXCEPTION_FACTORY(Suffix)                                                                   \
  Exception##Suffix GetException##Suffix(const CQString& message, const char* file, int line, const char* method, \
                                         const void* pContext) {                                                  \
    return Exception##Suffix(message, file, line, method, pContext);                                              \
  }

// A suffix listed here needs its class from the header.
QELVO_DEFINE_EXCEPTION_FACTORY(WorkflowObjectNotInitialized)
QELVO_DEFINE_EXCEPTION_FACTORY(InvalidArgumentNullPointer)
QELVO_DEFINE_EXCEPTION_FACTORY(MicrosoftFeatureNotFound)
QELVO_DEFINE_EXCEPTION_FACTORY(MicrosoftDevmodeValueMappingFailed)
QELVO_DEFINE_EXCEPTION_FACTORY(InvalidPrinterHandle)
QELVO_DEFINE_EXCEPTION_FACTORY(UserFailure)
QELVO_DEFINE_EXCEPTION_FACTORY(DelayLoadDllLoadFailure)
QELVO_DEFINE_EXCEPTION_FACTORY(MicrosoftPrivateDevmodeOffsetOutOfBounds)
QELVO_DEFINE_EXCEPTION_FACTORY(InvalidPaperSizeData)
QELVO_DEFINE_EXCEPTION_FACTORY(FailedLockResource)
QELVO_DEFINE_EXCEPTION_FACTORY(PrinterFailure)
QELVO_DEFINE_EXCEPTION_FACTORY(InvalidFormName)
QELVO_DEFINE_EXCEPTION_FACTORY(RegistryRequest)
QELVO_DEFINE_EXCEPTION_FACTORY(DataEncrypterFailure)
QELVO_DEFINE_EXCEPTION_FACTORY(PrintDriverFailure)
QELVO_DEFINE_EXCEPTION_FACTORY(DataCacheFailure)
