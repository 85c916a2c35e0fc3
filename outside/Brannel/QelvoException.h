// QelvoException: the base of the maker's exception classes, and the
// library's handlers for failed assertions and caught exceptions.
//
// An exception carries its message, the source file, line and method where
// it was made. The named classes (QelvoExceptionTypes.h) derive from it.
// It is also a std::exception: what() is the message in UTF-8.
#pragma once

#include <exception>
#include <string>

#include "outside/Brannel/CQString.h"
#include "outside/Brannel/DebugMessageCategories.h"
#include "outside/Brannel/ReportHook.h"
#include "platform/WinTypes.h"

class QelvoException : public std::exception {
 public:
  QelvoException(const CQString& message, const char* file, int line, const char* method,
                 const void* pContext = nullptr);
  ~QelvoException() override;

  // The class name as reports show it ("ExceptionInvalidPrinterHandle").
  virtual const char* GetExceptionClassName() const { return "QelvoException"; }

  const CQString& GetExceptionMesage() const { return m_message; }
  const std::string& GetFile() const { return m_file; }
  int GetLine() const { return m_line; }
  const std::string& GetMethod() const { return m_method; }
  // What the thrower gave as its execution context (may be null).
  const void* GetContext() const { return m_pContext; }

  const char* what() const noexcept override { return m_utf8.c_str(); }

  // Reports a failed assertion (header "Q_ASSERT...() Failure!" and the
  // like, the expression, an optional message) and returns: execution goes
  // on. Never throws.
  static void ProcessFailedAssertion(const CQString& header, const CQString& expression, const CQString* pMessage,
                                     DebugMessageCategories categories, const char* file, int line,
                                     const char* method) noexcept;

  // Reports a caught exception once, naming where it was caught. The owner
  // window is where a message would be shown; this library shows none and
  // writes the report to the trace file and the report hook. text is the
  // reporter's own explanation (may be empty). Never throws.
  static void DisplayExceptionMessage(HWND owner, const std::exception& exception, const char* file, int line,
                                      const char* method, const CQString& text = CQString(),
                                      bool fAllowDebugBreak = false, bool fNotifyUser = false) noexcept;
  // The same for something thrown that is not a std::exception.
  static void DisplayUnknownExceptionMessage(HWND owner, const char* file, int line, const char* method,
                                             const CQString& text = CQString(), bool fAllowDebugBreak = false,
                                             bool fNotifyUser = false) noexcept;

  // Whether the thrower should stop in a debugger before throwing. No
  // debugger hook is offered by this library: always false.
  static bool AllowForExceptionDebug(const QelvoException& exception) noexcept;

 private:
  CQString m_message;
  std::string m_utf8;
  std::string m_file;
  int m_line;
  std::string m_method;
  const void* m_pContext;
};
