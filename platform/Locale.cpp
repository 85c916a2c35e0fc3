#include "platform/Locale.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/WinError.h"

namespace {

struct TerritoryCountryCode {
  const char* territory;  // ISO 3166 two-letter code
  int countryCode;        // what LOCALE_ICOUNTRY answers
};

// Windows numbers countries by their international dialling code, with
// Canada as 2 so that it differs from the United States.
constexpr TerritoryCountryCode kCountryCodes[] = {
    {"US", 1},   {"CA", 2},   {"PR", 1},   {"DO", 1},   {"MX", 52},  {"BR", 55},  {"AR", 54},  {"CL", 56},
    {"CO", 57},  {"VE", 58},  {"PE", 51},  {"CU", 53},  {"EC", 593}, {"BO", 591}, {"PY", 595}, {"UY", 598},
    {"GT", 502}, {"SV", 503}, {"HN", 504}, {"NI", 505}, {"CR", 506}, {"PA", 507}, {"GB", 44},  {"IE", 353},
    {"FR", 33},  {"DE", 49},  {"AT", 43},  {"CH", 41},  {"LI", 423}, {"IT", 39},  {"ES", 34},  {"PT", 351},
    {"NL", 31},  {"BE", 32},  {"LU", 352}, {"DK", 45},  {"SE", 46},  {"NO", 47},  {"FI", 358}, {"IS", 354},
    {"PL", 48},  {"CZ", 420}, {"SK", 421}, {"HU", 36},  {"RO", 40},  {"BG", 359}, {"GR", 30},  {"TR", 90},
    {"RU", 7},   {"UA", 380}, {"SI", 386}, {"HR", 385}, {"RS", 381}, {"EE", 372}, {"LV", 371}, {"LT", 370},
    {"JP", 81},  {"KR", 82},  {"CN", 86},  {"TW", 886}, {"HK", 852}, {"SG", 65},  {"IN", 91},  {"TH", 66},
    {"MY", 60},  {"ID", 62},  {"PH", 63},  {"VN", 84},  {"IL", 972}, {"SA", 966}, {"AE", 971}, {"EG", 20},
    {"ZA", 27},  {"AU", 61},  {"NZ", 64},
};

constexpr int kUnitedStates = 1;

// Territories whose paper is Letter, and those that measure in U.S. units.
constexpr const char* kLetterTerritories[] = {"US", "CA", "PR", "MX", "CL", "CO", "VE", "PH", "CR",
                                              "GT", "SV", "NI", "PA", "DO", "BZ"};
constexpr const char* kUsMeasureTerritories[] = {"US", "PR", "LR", "MM"};

constexpr int kDmPaperLetter = 1;
constexpr int kDmPaperA4 = 9;

// The locale name the C library would take for a category: the first
// non-empty of LC_ALL, the category's variable and LANG.
std::string_view ProcessLocaleName(const char* categoryVariable = "LC_MESSAGES") {
  for (const char* variable : {"LC_ALL", categoryVariable, "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != 0) return value;
  }
  return {};
}

// "de_DE.UTF-8@euro" -> "DE"; empty when the name has no territory.
std::string Territory(std::string_view locale) {
  const std::size_t underscore = locale.find('_');
  if (underscore == std::string_view::npos) return {};
  std::string_view rest = locale.substr(underscore + 1);
  rest = rest.substr(0, rest.find_first_of(".@"));
  std::string territory;
  for (char c : rest) territory += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  return territory;
}

int UserCountryCode() {
  const std::string territory = Territory(ProcessLocaleName());
  for (const TerritoryCountryCode& entry : kCountryCodes) {
    if (territory == entry.territory) return entry.countryCode;
  }
  // No territory, or one this table does not know: the United States.
  return kUnitedStates;
}

// Whether the category's territory is one of the list; a locale without a
// territory counts as the United States.
template <std::size_t N>
bool TerritoryIn(const char* categoryVariable, const char* const (&territories)[N]) {
  std::string territory = Territory(ProcessLocaleName(categoryVariable));
  if (territory.empty()) territory = "US";
  for (const char* entry : territories) {
    if (territory == entry) return true;
  }
  return false;
}

// The decimal answer to a kind of information; empty for a kind not provided.
std::string LocaleNumber(LCTYPE type) {
  switch (type) {
    case LOCALE_ICOUNTRY:
      return std::to_string(UserCountryCode());
    case LOCALE_IMEASURE:
      return TerritoryIn("LC_MEASUREMENT", kUsMeasureTerritories) ? "1" : "0";
    case LOCALE_IPAPERSIZE:
      return std::to_string(TerritoryIn("LC_PAPER", kLetterTerritories) ? kDmPaperLetter : kDmPaperA4);
    default:
      return {};
  }
}

}  // namespace

int GetLocaleInfoW(LCID Locale, LCTYPE LCType, LPWSTR lpLCData, int cchData) {
  if ((Locale != LOCALE_USER_DEFAULT && Locale != LOCALE_SYSTEM_DEFAULT) || cchData < 0 ||
      (cchData > 0 && lpLCData == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::string digits = LocaleNumber(LCType);
  if (digits.empty()) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  const int needed = static_cast<int>(digits.size()) + 1;
  if (cchData == 0) return needed;
  if (cchData < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  for (std::size_t i = 0; i < digits.size(); ++i) lpLCData[i] = static_cast<WCHAR>(digits[i]);
  lpLCData[digits.size()] = 0;
  return needed;
}
