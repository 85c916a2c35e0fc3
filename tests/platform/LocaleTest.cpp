// The user's country as GetLocaleInfoW answers it from the process's
// locale, and the run-time's _wtoi that reads the answer.
#include <gtest/gtest.h>

#include <string>

#include "platform/Locale.h"
#include "platform/WideNumbers.h"
#include "platform/WinError.h"
#include "tests/support/ScopedEnvironment.h"

namespace {

using testsupport::ScopedEnvironment;

// The buffer starts zeroed, so a failed call yields an empty string and a readable mismatch.
std::u16string Country() {
  WCHAR text[8] = {};
  EXPECT_GT(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, text, 8), 0);
  return text;
}

TEST(Locale, TheCountryComesFromTheTerritoryOfTheProcessLocale) {
  struct Case {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    std::u16string country;
  };
  // LC_ALL goes before LC_MESSAGES, and that before LANG. An empty LC_ALL counts as not set, so
  // the fourth case takes Brazil's 55 and not Germany's 49. The territory decides, not the
  // language: fr_CA gives 2. Encoding and modifier play no part, and "C" or no locale at all gives
  // 1.
  for (const Case& c : {Case{"en_US.UTF-8", nullptr, nullptr, u"1"}, Case{"de_DE.UTF-8@euro", nullptr, nullptr, u"49"},
                        Case{"fr_CA", nullptr, nullptr, u"2"}, Case{"", "pt_BR.UTF-8", "de_DE", u"55"},
                        Case{nullptr, nullptr, "en_GB.UTF-8", u"44"}, Case{nullptr, nullptr, "C", u"1"},
                        Case{nullptr, nullptr, nullptr, u"1"}, Case{"sv_SE.utf8", nullptr, "en_US", u"46"}}) {
    ScopedEnvironment environment{{"LC_ALL", c.lcAll}, {"LC_MESSAGES", c.lcMessages}, {"LANG", c.lang}};
    EXPECT_EQ(Country(), c.country) << (c.lcAll ? c.lcAll : "") << "/" << (c.lang ? c.lang : "");
  }
}

TEST(Locale, BuffersAndRequestsAreChecked) {
  ScopedEnvironment environment{{"LC_ALL", "de_DE.UTF-8"}};
  // A size of 0 asks how much room is needed: "49" and its terminator make 3.
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, nullptr, 0), 3) << "the size with the terminator";
  // Two units would hold the digits but not the terminator, so the call must fail.
  WCHAR small[2] = {u'x', u'x'};
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, small, 2), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  WCHAR text[8];
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, 0x1234, text, 8), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
  // A locale other than LOCALE_USER_DEFAULT is refused too, with another error than an unknown
  // request gets.
  EXPECT_EQ(GetLocaleInfoW(0x0409, LOCALE_ICOUNTRY, text, 8), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// Paper 1 is US Letter and 9 is A4; measure 0 is metric and 1 is the US system. The two are
// separate answers because Canada and Mexico pair Letter paper with metric units.
TEST(Locale, PaperAndMeasurementFollowTheirOwnCategories) {
  struct Case {
    const char* lcAll;
    const char* lcPaper;
    const char* lcMeasurement;
    const char* lang;
    std::u16string paper;
    std::u16string measure;
  };
  // LC_PAPER and LC_MEASUREMENT each go before LANG for their own answer only, and LC_ALL goes
  // before both: in the last case ja_JP wins over two en_US settings.
  for (const Case& c : {Case{"en_US.UTF-8", nullptr, nullptr, nullptr, u"1", u"1"},
                        Case{"de_DE.UTF-8", nullptr, nullptr, nullptr, u"9", u"0"},
                        Case{nullptr, "en_CA.UTF-8", "fr_CA.UTF-8", "de_DE", u"1", u"0"},
                        Case{nullptr, "en_GB.UTF-8", "en_US.UTF-8", nullptr, u"9", u"1"},
                        Case{nullptr, nullptr, nullptr, "es_MX.UTF-8", u"1", u"0"},
                        Case{nullptr, nullptr, nullptr, "C", u"1", u"1"},
                        Case{"ja_JP.UTF-8", "en_US", "en_US", nullptr, u"9", u"0"}}) {
    ScopedEnvironment environment{{"LC_ALL", c.lcAll},
                                  {"LC_PAPER", c.lcPaper},
                                  {"LC_MEASUREMENT", c.lcMeasurement},
                                  {"LANG", c.lang}};
    WCHAR paper[8] = {};
    WCHAR measure[8] = {};
    EXPECT_GT(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IPAPERSIZE, paper, 8), 0);
    EXPECT_GT(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, measure, 8), 0);
    // A null pointer must not be streamed as text, so the message puts an empty string in its
    // place.
    EXPECT_EQ(std::u16string(paper), c.paper) << (c.lcAll ? c.lcAll : "") << "/" << (c.lcPaper ? c.lcPaper : "");
    EXPECT_EQ(std::u16string(measure), c.measure) << (c.lcAll ? c.lcAll : "") << "/"
                                                  << (c.lcMeasurement ? c.lcMeasurement : "");
  }
}

TEST(WideNumbers, WtoiReadsLikeTheRunTime) {
  struct Case {
    const WCHAR* text;
    int value;
  };
  // Leading blanks and a sign are accepted, reading stops at the first other character, and text
  // without digits or a null pointer gives 0. Values out of range are clamped to the limits of
  // int. The lowest one is written as a subtraction because 2147483648 does not fit an int.
  for (const Case& c : {Case{u"49", 49}, Case{u"  -12x", -12}, Case{u"+7", 7}, Case{u"", 0}, Case{u"abc", 0},
                        Case{u"99999999999", 2147483647}, Case{u"-99999999999", -2147483647 - 1}, Case{nullptr, 0}}) {
    EXPECT_EQ(_wtoi(c.text), c.value);
  }
}

}  // namespace
