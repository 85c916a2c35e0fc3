// The guard of entry points: runs a body and reports anything it throws.
//
//   bool completed = QelvoReports::RunGuarded(Q_REPORT_SITE(), [&] { ... });
//
// An allocation failure, one of the maker's exceptions, another standard
// exception and anything else that is thrown each give one exception report
// (QelvoException::DisplayExceptionMessage) naming the source file, line and
// method of the site; the answer is then false and execution goes on after
// the guard, where the caller returns its failure value.
#pragma once

#include <exception>

#include "outside/Brannel/QelvoException.h"
#include "outside/Brannel/QelvoReportSite.h"

namespace QelvoReports {

template <typename Body>
bool RunGuarded(const QelvoReportSite& site, Body&& body, bool fNotifyUser = false) noexcept {
  try {
    body();
    return true;
  } catch (const std::exception& exception) {
    QelvoException::DisplayExceptionMessage(nullptr, exception, site.file, site.line, site.function, CQString(),
                                            false, fNotifyUser);
  } catch (...) {
    QelvoException::DisplayUnknownExceptionMessage(nullptr, site.file, site.line, site.function, CQString(), false,
                                                   fNotifyUser);
  }
  return false;
}

}  // namespace QelvoReports
