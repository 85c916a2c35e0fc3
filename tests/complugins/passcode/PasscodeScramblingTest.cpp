// The passcode scramblers: the default pads turn every passcode of digits
// into printable text; passcodes that could not reach the device unchanged
// are refused; the Base64 form is the standard one; the pads are settings.
#include "complugins/passcode/PasscodeScrambling.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "outside/Brannel/CodePageConversion.h"
#include "outside/Brannel/RegistryKey.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempMachineDirectory.h"

namespace {

using passcode::Refusal;

// Checks the two scramblers by storing pads as registry string values and comparing the results
// with hand-worked text, with the printable range, or with what the base64 tool makes of the same
// bytes. A pad set here takes effect in the scrambling calls that follow it, so SetPad comes first
// in a test; the test of the default pads sets none. The fixture pins the ANSI code page to 1252,
// on which the refusal of units outside the code page depends. A failed ASSERT leaves only SetPad,
// not the test that called it.
void SetPad(const WCHAR* valueName, const std::u16string& pad) {
  RegistryKey settings;
  ASSERT_TRUE(settings.CreateRegistryKey(HKEY_LOCAL_MACHINE, CQString(passcode::PAD_SETTINGS_KEY)));
  ASSERT_EQ(settings.SetStringValue(CQString(valueName), CQString(pad)), ERROR_SUCCESS);
}

// What coreutils' base64 makes of the bytes.
std::string CoreutilsBase64(const std::string& bytes) {
  // mkstemp replaces the X characters in place, so afterwards path holds the real name for the
  // command and for the removal.
  char path[] = "/tmp/passcode-bytes-XXXXXX";
  const int fd = mkstemp(path);
  EXPECT_GE(fd, 0);
  FILE* file = fdopen(fd, "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  // Closing writes out the buffered bytes before base64 opens the file. It also closes fd, which
  // belongs to the stream since fdopen.
  std::fclose(file);
  // With -w0 the tool neither wraps its output nor ends it with a newline, so the text can be
  // compared whole.
  FILE* pipe = popen(("base64 -w0 " + std::string(path)).c_str(), "r");
  std::string text;
  char buffer[256];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, got);
  pclose(pipe);
  std::remove(path);
  return text;
}

class PasscodeScrambling : public ::testing::Test {
 protected:
  testsupport::TempMachineDirectory m_machine;
  testsupport::ScopedEnvironment m_ansi{brannel::ANSI_CODE_PAGE_VARIABLE, "1252"};
};

TEST_F(PasscodeScrambling, DefaultPadsGivePrintableTextForEveryPasscodeOfDigits) {
  // The fixed seed gives the same passcodes in every run, so a failure can be repeated.
  std::mt19937 random(4711);
  for (size_t length = 4; length <= 11; ++length) {
    for (int round = 0; round < 200; ++round) {
      std::u16string digits;
      for (size_t i = 0; i < length; ++i) digits.push_back(static_cast<char16_t>(u'0' + random() % 10));
      const passcode::ScrambledPasscode scrambled = passcode::ScramblePasscode(CQString(digits));
      ASSERT_FALSE(scrambled.IsRefused()) << length;
      ASSERT_EQ(scrambled.text.View().size(), length);
      for (WCHAR unit : scrambled.text.View()) {
        // The allowed range is 0x21 to 0x7E without the quote; a space fails as well.
        EXPECT_TRUE(unit > 0x20 && unit < 0x7F && unit != u'"') << static_cast<int>(unit);
      }
      const passcode::ScrambledPasscode base64 = passcode::ScramblePasscodeToBase64(CQString(digits));
      ASSERT_FALSE(base64.IsRefused());
      // Base64 writes four characters for each started group of three bytes: 4 digits give 6 / 3 *
      // 4 = 8 characters, 11 digits give 13 / 3 * 4 = 16.
      EXPECT_EQ(base64.text.View().size(), (length + 2) / 3 * 4);
    }
  }
}

TEST_F(PasscodeScrambling, ScramblingIsTheExclusiveOrWithThePad) {
  SetPad(passcode::PAD_SETTING_VALUE, u"ABCDEFGHIJ");
  // '1' ^ 'A' = 'p', '2' ^ 'B' = 'p', ...; the eleventh unit meets the zero
  // after the pad and stays as it is.
  EXPECT_EQ(passcode::ScramblePasscode(CQString(u"1234")).text.View(), u"pppp");
  // The tenth unit is '0' ^ 'J', 0x30 ^ 0x4A = 0x7A, which is the 'z'.
  EXPECT_EQ(passcode::ScramblePasscode(CQString(u"12345678901")).text.View(), u"pppppppppz1");
  // An empty passcode gives empty text without being refused, so empty text alone does not mean a
  // refusal; IsRefused has to be asked.
  EXPECT_TRUE(passcode::ScramblePasscode(CQString()).text.IsEmpty());
  EXPECT_FALSE(passcode::ScramblePasscode(CQString()).IsRefused());

  SetPad(passcode::PAD_SETTING_VALUE, u"ABC");  // a short pad counts as zero after its end
  EXPECT_EQ(passcode::ScramblePasscode(CQString(u"123456")).text.View(), u"ppp456");
}

TEST_F(PasscodeScrambling, PasscodesThatCannotArriveUnchangedAreRefused) {
  SetPad(passcode::PAD_SETTING_VALUE, u"ABCDEFGHIJ");
  // Apart from the length row, the unit after the exclusive or decides. With this pad the second
  // unit of "1B34" is 'B' ^ 'B' = 0, the first of "B234" is 0x42 ^ 0x41 = 0x03, and U+0141 ^ 'A'
  // is U+0100, which code page 1252 lacks.
  struct Case {
    const char* name;
    std::u16string passcode;
    Refusal refusal;
  } cases[] = {
      {"twelve units", u"123456789012", Refusal::TooLong},
      {"a unit equal to its pad unit", u"1B34", Refusal::ZeroInScrambledText},
      {"scrambles to a quote", std::u16string(1, static_cast<char16_t>(u'"' ^ u'A')) + u"234", Refusal::QuoteOrControl},
      {"scrambles to a control character", u"B234", Refusal::QuoteOrControl},
      {"scrambles to delete", std::u16string(1, static_cast<char16_t>(0x7F ^ u'A')) + u"234", Refusal::QuoteOrControl},
      {"scrambles outside the code page", u"\u0141" u"234", Refusal::NotInCodePage},
  };
  for (const Case& c : cases) {
    const passcode::ScrambledPasscode scrambled = passcode::ScramblePasscode(CQString(c.passcode));
    EXPECT_EQ(scrambled.refusal, c.refusal) << c.name;
    // Each refusal leaves the text empty, so there is no partly scrambled passcode to send by
    // mistake.
    EXPECT_TRUE(scrambled.text.IsEmpty()) << c.name;
  }
  // 0xE9 ^ 0x41 is 0xA8, the diaeresis, so a unit above 0x7F is accepted when the code page has
  // it.
  EXPECT_FALSE(passcode::ScramblePasscode(CQString(u"\u00e9" u"234")).IsRefused()) << "e-acute ^ A is in 1252";

  // This check takes the passcode unscrambled, so no pad plays a part. A quote, a line end and an
  // escape are refused, while a space and U+017C pass, although 1252 does not have that letter.
  EXPECT_EQ(passcode::CheckClearPasscode(CQString(u"12\"34")), Refusal::QuoteOrControl);
  EXPECT_EQ(passcode::CheckClearPasscode(CQString(u"12\r\n")), Refusal::QuoteOrControl);
  EXPECT_EQ(passcode::CheckClearPasscode(CQString(u"12\x1b")), Refusal::QuoteOrControl);
  EXPECT_EQ(passcode::CheckClearPasscode(CQString(u"1234 \u017c")), Refusal::None);
}

TEST_F(PasscodeScrambling, Base64IsTheStandardEncodingOfTheScrambledBytes) {
  // Twenty units, one fewer than the longest passcode below, so the last unit of that one meets
  // zero instead of a pad unit.
  const std::u16string pad = u"0123456789abcdefghij";
  SetPad(passcode::BASE64_PAD_SETTING_VALUE, pad);
  std::mt19937 random(99);
  for (size_t length = 1; length <= 21; ++length) {
    std::u16string code;
    std::string bytes;
    for (size_t i = 0; i < length; ++i) {
      // The units run from 0x20 to 0xFE and the pad is ASCII, so each result fits in one byte.
      // Quotes and control characters, which the plain scrambler refuses, are not ruled out here
      // and must be encoded.
      const char16_t unit = static_cast<char16_t>(0x20 + random() % 0xDF);
      code.push_back(unit);
      bytes.push_back(static_cast<char>(unit ^ (i < pad.size() ? pad[i] : 0)));
    }
    const passcode::ScrambledPasscode scrambled = passcode::ScramblePasscodeToBase64(CQString(code));
    ASSERT_FALSE(scrambled.IsRefused());
    EXPECT_EQ(scrambled.text.ToUtf8(), CoreutilsBase64(bytes)) << length;
  }
  // 21 units are the longest accepted passcode: seven full groups of three, hence 28 characters
  // and no padding. One more unit is refused.
  EXPECT_EQ(passcode::ScramblePasscodeToBase64(CQString(std::u16string(21, u'7'))).text.View().size(), 28u);
  const passcode::ScrambledPasscode tooLong = passcode::ScramblePasscodeToBase64(CQString(std::u16string(22, u'7')));
  EXPECT_EQ(tooLong.refusal, Refusal::TooLong);
  EXPECT_TRUE(tooLong.text.IsEmpty());
  // The third unit meets '2': 0x0141 ^ 0x32 = 0x0173, which does not fit in a byte.
  EXPECT_EQ(passcode::ScramblePasscodeToBase64(CQString(u"12\u0141")).refusal, Refusal::OutsideSingleByte);
  EXPECT_TRUE(passcode::ScramblePasscodeToBase64(CQString()).text.IsEmpty());
}

}  // namespace
