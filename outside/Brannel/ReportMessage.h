// How the report macros build their messages: the format and its arguments
// are evaluated only when the report is made, inside a guard, so that an
// exception while gathering the arguments gives the fixed explanation of
// QelvoUtilities instead of escaping from the report.
#pragma once

#include <optional>

#include "outside/Brannel/CQString.h"
#include "outside/Brannel/QelvoUtilities.h"

namespace QelvoReports {

// No message at all (an assertion written without one).
inline std::optional<CQString> BuildMessage() { return std::nullopt; }

template <typename... Args>
std::optional<CQString> BuildMessage(brannel::FormatText format, const Args&... args) {
  return QelvoUtilities::SafeFormatString(format, args...);
}

template <typename Builder>
std::optional<CQString> BuildGuarded(Builder& build) noexcept {
  try {
    return build();
  } catch (...) {
    try {
      return CQString(QelvoUtilities::FAILED_MESSAGE_ARGUMENTS_TEXT);
    } catch (...) {
      return std::nullopt;
    }
  }
}

}  // namespace QelvoReports
