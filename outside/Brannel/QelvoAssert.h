// Assertions that report and let execution go on, and throwing with a trace.
//
//   Q_ASSERT(expression [, format, arguments...])  -> bool (true when it holds)
//   Q_VERIFY(expression [, format, arguments...])  -> bool
//   Q_UNREACHABLE([format, arguments...])
//   Q_THROW(ExceptionName, format, arguments...)
//
// A failed assertion goes to QelvoException::ProcessFailedAssertion with the
// header "Q_ASSERT...() Failure!" ("Q_VERIFY...() Failure!", for unreachable
// code "Q_UNREACHABLE...() Failure!" with the expression "unreachable code"),
// the expression as written, the optional message, the method, file and
// line, and the categories of the module (QELVO_MODULE_CATEGORY) with 0x1.
// The expression is always evaluated; the message only when the assertion
// fails. Q_THROW traces "*Throwing* ExceptionName: <message>" and throws that
// exception, made from the message and the site.
#pragma once

#include <optional>

#include "outside/Brannel/DebugMessageCategories.h"
#include "outside/Brannel/DebugMessageManager.h"
#include "outside/Brannel/QelvoException.h"
#include "outside/Brannel/QelvoExceptionTypes.h"
#include "outside/Brannel/QelvoReportSite.h"
#include "outside/Brannel/ReportMessage.h"

namespace QelvoReports {

enum class AssertionForm { Assert, Verify, Unreachable };

void ReportFailedAssertion(AssertionForm form, const char* expression, DebugMessageCategories categories,
                           const QelvoReportSite& site, const std::optional<CQString>& message) noexcept;

template <typename Builder>
bool CheckAssertion(bool passed, AssertionForm form, const char* expression, DebugMessageCategories categories,
                    const QelvoReportSite& site, Builder&& build) noexcept {
  if (passed) return true;
  ReportFailedAssertion(form, expression, categories, site, BuildGuarded(build));
  return false;
}

// Traces "*Throwing* <className>: <message>" and returns the message.
CQString TraceThrow(const char* className, DebugMessageCategories categories, const QelvoReportSite& site,
                    const std::optional<CQString>& message) noexcept;

template <typename Exception, typename Builder>
[[noreturn]] void TraceAndThrow(const char* className, DebugMessageCategories categories, const QelvoReportSite& site,
                                Builder&& build) {
  CQString message = TraceThrow(className, categories, site, BuildGuarded(build));
  throw Exception(message, site.file, site.line, site.function);
}

}  // namespace QelvoReports

#define Q_ASSERT(expression, ...)                                                                               \
  ::QelvoReports::CheckAssertion(static_cast<bool>(expression), ::QelvoReports::AssertionForm::Assert, #expression, \
                                 QELVO_MODULE_CATEGORY | DebugMessageCategory::ASSERT, Q_REPORT_SITE(),          \
                                 [&]() { return ::QelvoReports::BuildMessage(__VA_ARGS__); })

#define Q_VERIFY(expression, ...)                                                                               \
  ::QelvoReports::CheckAssertion(static_cast<bool>(expression), ::QelvoReports::AssertionForm::Verify, #expression, \
                                 QELVO_MODULE_CATEGORY | DebugMessageCategory::ASSERT, Q_REPORT_SITE(),          \
                                 [&]() { return ::QelvoReports::BuildMessage(__VA_ARGS__); })

#define Q_UNREACHABLE(...)                                                                                        \
  ((void)::QelvoReports::CheckAssertion(false, ::QelvoReports::AssertionForm::Unreachable, "unreachable code",    \
                                        QELVO_MODULE_CATEGORY | DebugMessageCategory::ASSERT, Q_REPORT_SITE(),    \
                                        [&]() { return ::QelvoReports::BuildMessage(__VA_ARGS__); }))

#define Q_THROW(ExceptionName, ...)                                                                         \
  ::QelvoReports::TraceAndThrow<ExceptionName>(#ExceptionName, QELVO_MODULE_CATEGORY | DebugMessageCategory::EXCEPTION, \
                                               Q_REPORT_SITE(),                                                    \
                                               [&]() { return ::QelvoReports::BuildMessage(__VA_ARGS__); })
