// Trace macros.
//
//   Q_TRACE(categories, format, arguments...)
//   Q_TRACE_IN(method, categories, format, arguments...)
//
// The message carries the given categories together with the module's own
// (QELVO_MODULE_CATEGORY), the method (the enclosing function, or the name
// given to Q_TRACE_IN), the source file and the line. Nothing is formatted
// unless the manager allows the categories; a message that formats to
// nothing, or whose arguments throw, becomes the fixed explanation.
#pragma once

#include "outside/Brannel/DebugMessageManager.h"
#include "outside/Brannel/ReportMessage.h"

namespace QelvoReports {

template <typename Builder>
void AddBuiltMessage(DebugMessageManager& manager, DebugMessageCategories categories, const QelvoReportSite& site,
                     Builder&& build) noexcept {
  try {
    std::optional<CQString> message = BuildGuarded(build);
    manager.AddMessage(categories, site, message.value_or(CQString()));
  } catch (...) {
    // Tracing never disturbs the caller.
  }
}

}  // namespace QelvoReports

#define Q_TRACE_IN(method, categories, ...)                                                                \
  do {                                                                                                     \
    DebugMessageManager& qtraceManager_ = GetDebugMessageManager();                                        \
    const DebugMessageCategories qtraceCategories_ = (categories) | QELVO_MODULE_CATEGORY;                 \
    if (qtraceManager_.AllowsMessageWithTheseCategories(qtraceCategories_)) {                              \
      ::QelvoReports::AddBuiltMessage(qtraceManager_, qtraceCategories_,                                   \
                                      QelvoReportSite{__FILE__, __LINE__, (method)},                       \
                                      [&]() { return ::QelvoReports::BuildMessage(__VA_ARGS__); });        \
    }                                                                                                      \
  } while (0)

#define Q_TRACE(categories, ...) Q_TRACE_IN(__PRETTY_FUNCTION__, categories, __VA_ARGS__)
