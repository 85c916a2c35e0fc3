/*
 * Holds what an exception knows about itself and turns failed assertions and caught exceptions
 * into ReportRecords for the debug message manager. The two display functions sort out what was
 * caught and meet in ReportException, which fills the record; assertions fill their own. The
 * reporting functions swallow their own failures, since they are called from handlers that must be
 * able to go on.
 */
#include "outside/Brannel/QelvoException.h"

#include <cxxabi.h>

#include <cstdlib>
#include <new>
#include <typeinfo>

#include "outside/Brannel/DebugMessageManager.h"
#include "outside/Brannel/QelvoReportSite.h"

// The UTF-8 text is made here and kept beside the message because what() may not throw and returns
// a pointer that must stay valid as long as the exception lives.
QelvoException::QelvoException(const CQString& message, const char* file, int line, const char* method,
                               const void* pContext)
    : m_message(message),
      m_utf8(message.ToUtf8()),
      m_file(QelvoUtilities::SourceFileForReport(file)),
      m_line(line),
      m_method(QelvoUtilities::QualifiedMethodName(method)),
      m_pContext(pContext) {}

QelvoException::~QelvoException() = default;

void QelvoException::ProcessFailedAssertion(const CQString& header, const CQString& expression,
                                            const CQString* pMessage, DebugMessageCategories categories,
                                            const char* file, int line, const char* method) noexcept {
  try {
    ReportRecord record = ReportRecord::At(ReportKind::Assertion, categories, method, file, line);
    record.header = header;
    record.expression = expression;
    if (pMessage != nullptr) record.SetMessage(*pMessage);
    GetDebugMessageManager().AddReport(record);
  } catch (...) {
    // A report that cannot be made is dropped; the caller goes on.
  }
}

namespace {

// __cxa_demangle returns a malloc buffer, so the name is copied before free, which also accepts
// null. "St13runtime_error" becomes "std::runtime_error"; when demangling fails the raw name is
// used.
std::string ReadableTypeName(const std::type_info& type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = (status == 0 && demangled != nullptr) ? demangled : type.name();
  std::free(demangled);
  return name;
}

void ReportException(ExceptionReportKind kind, const char* className, const CQString* pMessage, const char* file,
                     int line, const char* method, const CQString& text, bool fAllowDebugBreak,
                     bool fNotifyUser) noexcept {
  try {
    ReportRecord record =
        ReportRecord::At(ReportKind::Exception, DebugMessageCategory::EXCEPTION, method, file, line);
    record.exceptionKind = kind;
    record.exceptionClass = className;
    if (pMessage != nullptr) record.SetMessage(*pMessage);
    record.text = text;
    record.fAllowDebugBreak = fAllowDebugBreak;
    record.fNotifyUser = fNotifyUser;
    GetDebugMessageManager().AddReport(record);
  } catch (...) {
    // A report that cannot be made is dropped; the caller goes on.
  }
}

}  // namespace

void QelvoException::DisplayExceptionMessage(HWND, const std::exception& exception, const char* file, int line,
                                             const char* method, const CQString& text, bool fAllowDebugBreak,
                                             bool fNotifyUser) noexcept {
  try {
    // The order goes from the most specific: the library's own exceptions name their class
    // themselves, and std::bad_alloc, including classes derived from it, gets a fixed text. For
    // the others typeid on the reference gives the class actually thrown, not std::exception.
    if (const auto* qelvo = dynamic_cast<const QelvoException*>(&exception)) {
      ReportException(ExceptionReportKind::QelvoException, qelvo->GetExceptionClassName(),
                      &qelvo->GetExceptionMesage(), file, line, method, text, fAllowDebugBreak, fNotifyUser);
    } else if (dynamic_cast<const std::bad_alloc*>(&exception) != nullptr) {
      CQString message(u"Memory allocation failed.");
      ReportException(ExceptionReportKind::AllocationFailure, "std::bad_alloc", &message, file, line, method, text,
                      fAllowDebugBreak, fNotifyUser);
    } else {
      CQString message(exception.what());
      ReportException(ExceptionReportKind::StandardException, ReadableTypeName(typeid(exception)).c_str(), &message,
                      file, line,
                      method, text, fAllowDebugBreak, fNotifyUser);
    }
  } catch (...) {
    // A report that cannot be made is dropped; the caller goes on.
  }
}

// With no exception object there is neither a message nor a type to read, so a null message is
// passed. No try is needed, as ReportException catches for itself.
void QelvoException::DisplayUnknownExceptionMessage(HWND, const char* file, int line, const char* method,
                                                    const CQString& text, bool fAllowDebugBreak,
                                                    bool fNotifyUser) noexcept {
  ReportException(ExceptionReportKind::UnknownException, "unknown exception", nullptr, file, line, method, text,
                  fAllowDebugBreak, fNotifyUser);
}

bool QelvoException::AllowForExceptionDebug(const QelvoException&) noexcept { return false; }
