/*
 * Turns a configuration text into a category mask by cutting it at separators and combining the
 * bits of each token found in kNames.
 */
#include "outside/Brannel/DebugMessageCategories.h"

namespace DebugMessageCategory {

namespace {

struct NamedCategory {
  std::u16string_view name;
  DebugMessageCategories mask;
};

constexpr NamedCategory kNames[] = {
    {u"all", ALL},
    {u"assert", ASSERT},
    {u"exception", EXCEPTION},
    {u"info", INFO},
    {u"detail", DETAIL},
    {u"perf", PERF},
    {u"renderplugin", RENDER_PLUGIN},
    {u"jobtracker", JOB_TRACKER},
    {u"phonebook", PHONEBOOK},
    {u"telemetry", TELEMETRY},
    {u"delayload", DELAY_LOAD},
    {u"jpeg", JPEG},
};

bool IsSeparator(char16_t unit) {
  return unit == u',' || unit == u';' || unit == u'|' || unit == u' ' || unit == u'\t' || unit == u'\r' ||
         unit == u'\n';
}

}  // namespace

DebugMessageCategories ParseCategoryList(std::u16string_view text) {
  DebugMessageCategories mask = 0;
  std::size_t position = 0;
  // Each pass skips separators, then takes one token: "info, perf" gives 0x4 | 0x10 = 0x14.
  // Trailing separators leave an empty token, which is passed over, and a text without known names
  // gives 0.
  while (position < text.size()) {
    while (position < text.size() && IsSeparator(text[position])) ++position;
    std::size_t end = position;
    while (end < text.size() && !IsSeparator(text[end])) ++end;
    std::u16string_view token = text.substr(position, end - position);
    if (!token.empty()) {
      for (const NamedCategory& entry : kNames) {
        if (entry.name == token) mask |= entry.mask;
      }
    }
    position = end;
  }
  return mask;
}

}  // namespace DebugMessageCategory
