/*
 * Builds a resolution's name from a localized format, which must pass IsTwoIntegerFormat before
 * the formatter sees it; a refused format and a failed formatting both fall through to the fixed
 * form.
 */
#include "complugins/capabilities/ResolutionNames.h"

#include <array>

#include "outside/Brannel/WideFormat.h"

namespace capabilities {

namespace {

bool IsOneOf(char16_t c, std::u16string_view set) { return set.find(c) != std::u16string_view::npos; }

}  // namespace

bool IsTwoIntegerFormat(std::u16string_view format) {
  int integers = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != u'%') continue;
    if (++i >= format.size()) return false;
    // "%%" takes no argument and is not counted, so "%d%% x %d" still has two conversions.
    if (format[i] == u'%') continue;
    while (i < format.size() && IsOneOf(format[i], u"-+ #0")) ++i;
    while (i < format.size() && IsOneOf(format[i], u"0123456789")) ++i;
    if (i < format.size() && format[i] == u'.') {
      ++i;
      while (i < format.size() && IsOneOf(format[i], u"0123456789")) ++i;
    }
    while (i < format.size() && IsOneOf(format[i], u"hl")) ++i;
    // A "*" width stops the scan here and is refused, as it would consume an extra argument;
    // "%1$d" fails at the "$".
    if (i >= format.size() || !IsOneOf(format[i], u"diuxXo")) return false;
    ++integers;
  }
  return integers == 2;
}

CQString FormatResolutionName(const CQString& format, DWORD horizontal, DWORD vertical) {
  const int h = static_cast<int>(horizontal);
  const int v = static_cast<int>(vertical);
  CQString name;
  if (IsTwoIntegerFormat(format.View())) {
    const std::array<brannel::FormatArgument, 2> arguments{brannel::FormatArgument(h), brannel::FormatArgument(v)};
    if (name.FormatWithArguments(brannel::FormatText::Trusted(format.GetString()), arguments)) return name;
  }
  name.Format(u"%d x %d", h, v);
  return name;
}

}  // namespace capabilities
