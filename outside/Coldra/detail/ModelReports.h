// The data model's failed-assertion reports: they name the public operation
// that found the problem, go to Brannel's assertion handler, and let
// execution go on.
#pragma once

#include "outside/Brannel/CQString.h"

namespace coldra::detail {

void ReportAssertion(const char* file, int line, const char* method, const char* expression,
                     const CQString& message) noexcept;

}  // namespace coldra::detail

#define COLDRA_REPORT_ASSERTION(method, expression, message) \
  ::coldra::detail::ReportAssertion(__FILE__, __LINE__, (method), (expression), (message))
