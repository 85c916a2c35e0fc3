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

// The locale name the C library would take for messages: the first
// non-empty of LC_ALL, LC_MESSAGES and LANG.
std::string_view ProcessLocaleName() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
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

}  // namespace

int GetLocaleInfoW(LCID Locale, LCTYPE LCType, LPWSTR lpLCData, int cchData) {
  if ((Locale != LOCALE_USER_DEFAULT && Locale != LOCALE_SYSTEM_DEFAULT) || cchData < 0 ||
      (cchData > 0 && lpLCData == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (LCType != LOCALE_ICOUNTRY) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  const std::string digits = std::to_string(UserCountryCode());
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
