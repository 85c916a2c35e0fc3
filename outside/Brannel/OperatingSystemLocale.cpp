// OperatingSystem's locale facts: paper sizes and measurement system, from
// the user's locale (platform/Locale.h) unless a test fixed them.
#include <atomic>

#include "outside/Brannel/OperatingSystem.h"
#include "platform/Locale.h"

namespace {

// 0: the locale decides; otherwise 1 + English paper bit + 2 x metric bit.
std::atomic<int> g_override{0};

// The locale's number for a kind of information; -1 when it gives none.
int LocaleNumber(LCTYPE type) {
  WCHAR text[8] = {};
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, type, text, 8) == 0) return -1;
  int number = 0;
  for (const WCHAR* p = text; *p != 0; ++p) {
    if (*p < u'0' || *p > u'9') return -1;
    number = number * 10 + (*p - u'0');
  }
  return number;
}

constexpr int kDmPaperLetter = 1;
constexpr int kDmPaperLegal = 5;

}  // namespace

bool OperatingSystem::UseEnglishPaperSizes() {
  if (const int fixed = g_override.load(); fixed != 0) return ((fixed - 1) & 1) != 0;
  const int paper = LocaleNumber(LOCALE_IPAPERSIZE);
  if (paper < 0) return !IsMetricCountry();
  return paper == kDmPaperLetter || paper == kDmPaperLegal;
}

bool OperatingSystem::IsMetricCountry() {
  if (const int fixed = g_override.load(); fixed != 0) return ((fixed - 1) & 2) != 0;
  return LocaleNumber(LOCALE_IMEASURE) != 1;
}

bool OperatingSystem::IsOsVersionVistaOrLater() { return true; }

void OperatingSystem::OverrideLocaleFactsForTesting(std::optional<LocaleFacts> facts) {
  g_override.store(facts ? 1 + (facts->fEnglishPaperSizes ? 1 : 0) + (facts->fMetric ? 2 : 0) : 0);
}
