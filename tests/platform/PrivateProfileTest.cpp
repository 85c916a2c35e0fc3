/*
 * Checks GetPrivateProfileSectionW, which hands over the lines of one INI section as
 * zero-terminated texts with one more zero after the last. The tests write INI files into a
 * temporary machine directory, fill the buffer with # and compare the returned count and the
 * buffer's content. A # that is left shows where the call has not written.
 */
#include "platform/PrivateProfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/WinError.h"
#include "tests/support/TempMachineDirectory.h"

namespace {

// The buffer's first `count` characters, zeros included.
std::u16string Prefix(const std::vector<WCHAR>& buffer, std::size_t count) {
  return std::u16string(buffer.data(), count);
}

TEST(PrivateProfileTest, HandsOverTheSectionsLinesSeparatedByZeros) {
  testsupport::TempMachineDirectory machine;
  machine.WriteFile("m.ini",
                    "; margins\r\n"
                    "[Other]\r\n"
                    "1x2=3 4\r\n"
                    "[ postscript ]\r\n"
                    "  612x792=12 12 600 780  \r\n"
                    "\r\n"
                    "; a comment line\r\n"
                    "595x842=10 10 585 832\n"
                    "[PostScript]\n"
                    "1x1=1 1 1 1\n"
                    "[PCL5]\n"
                    "9x9=9\n");
  const std::u16string path = machine.WindowsPath("m.ini");
  struct Case {
    const char16_t* section;
    std::u16string expected;
  };
  // The first section of a name answers and a later one is ignored, so 1x1 is missing here. Spaces
  // around names and lines, blank lines and comments drop out. Each of the two lines has 21
  // characters and a zero, and 2 * 22 = 44. The literals are split after \0 because a following 5
  // would be read as part of the octal escape.
  for (const Case& c : {Case{u"PostScript", std::u16string(u"612x792=12 12 600 780\0" u"595x842=10 10 585 832\0", 44)},
                        Case{u"POSTSCRIPT", std::u16string(u"612x792=12 12 600 780\0" u"595x842=10 10 585 832\0", 44)},
                        Case{u"other", std::u16string(u"1x2=3 4\0", 8)},
                        Case{u"pcl5", std::u16string(u"9x9=9\0", 6)}}) {
    SCOPED_TRACE(std::string(c.section, c.section + std::char_traits<char16_t>::length(c.section)).c_str());
    std::vector<WCHAR> buffer(4096, u'#');
    const DWORD written = GetPrivateProfileSectionW(c.section, buffer.data(), 4096, path.c_str());
    // The count takes in each line's zero but not the closing one, so the comparison below looks
    // at one character more.
    EXPECT_EQ(written, c.expected.size());
    EXPECT_EQ(Prefix(buffer, c.expected.size() + 1), c.expected + u'\0');
  }
}

TEST(PrivateProfileTest, ReadsUtf16AndUtf8WithOrWithoutByteOrderMark) {
  testsupport::TempMachineDirectory machine;
  // Lengths are given because the bytes contain zeros. After the mark come 10 characters of two
  // bytes, the low byte first, which makes 20.
  const std::string utf16 = std::string("\xFF\xFE", 2) +
                            std::string("[\0S\0]\0\r\0\n\0a\0=\0\xE9\0\r\0\n\0", 20);
  machine.WriteFile("utf16.ini", utf16);
  machine.WriteFile("utf8bom.ini", "\xEF\xBB\xBF[S]\na=\xC3\xA9\n");
  machine.WriteFile("utf8.ini", "[S]\na=\xC3\xA9\n");
  for (const char* file : {"utf16.ini", "utf8bom.ini", "utf8.ini"}) {
    SCOPED_TRACE(file);
    std::vector<WCHAR> buffer(16, u'#');
    // These are a, =, é and a zero: é counts as one character, whether it is stored as E9 00 or as
    // C3 A9.
    EXPECT_EQ(GetPrivateProfileSectionW(u"s", buffer.data(), 16, machine.WindowsPath(file).c_str()), 4u);
    EXPECT_EQ(Prefix(buffer, 5), std::u16string(u"a=\u00e9\0\0", 5));
  }
}

TEST(PrivateProfileTest, MissingFileOrSectionAnswersNothing) {
  testsupport::TempMachineDirectory machine;
  machine.WriteFile("m.ini", "[Other]\na=1\n[Empty]\n; only a comment\n");
  std::vector<WCHAR> buffer(8, u'#');
  EXPECT_EQ(GetPrivateProfileSectionW(u"PCL6", buffer.data(), 8, machine.WindowsPath("missing.ini").c_str()), 0u);
  // The last error tells that the file is missing, which the returned 0 alone does not.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(Prefix(buffer, 2), std::u16string(2, u'\0'));
  for (const char16_t* section : {u"PCL6", u"Empty"}) {
    // Filled anew, so that zeros left by the call before cannot pass for this answer.
    buffer.assign(8, u'#');
    EXPECT_EQ(GetPrivateProfileSectionW(section, buffer.data(), 8, machine.WindowsPath("m.ini").c_str()), 0u);
    EXPECT_EQ(Prefix(buffer, 2), std::u16string(2, u'\0'));
  }
  // Too small to hold even the empty answer: nothing is written.
  buffer.assign(8, u'#');
  EXPECT_EQ(GetPrivateProfileSectionW(u"Other", buffer.data(), 1, machine.WindowsPath("m.ini").c_str()), 0u);
  EXPECT_EQ(buffer[0], u'#');
}

// The buffer is exactly as large as stated, so the sanitizer build catches a
// write past it; the cut last line keeps its start and both closing zeros.
TEST(PrivateProfileTest, CutsASectionThatDoesNotFitTwoCharactersBeforeTheEnd) {
  testsupport::TempMachineDirectory machine;
  // The whole answer has 5 + 9 + 3 = 17 characters and a closing zero, so 18 is the smallest size
  // that holds it. Below that, size - 2 characters are kept and two zeros follow: 13 keeps aaaa, a
  // zero and bbbbbb, which is 11. At 19 the last # stays untouched.
  machine.WriteFile("m.ini", "[S]\naaaa\nbbbbbbbb\ncc\n");
  struct Case {
    DWORD size;
    DWORD answer;
    std::u16string content;  // the whole buffer
  };
  for (const Case& c : {Case{13, 11, std::u16string(u"aaaa\0bbbbbb\0\0", 13)},
                        Case{7, 5, std::u16string(u"aaaa\0\0\0", 7)},
                        Case{6, 4, std::u16string(u"aaaa\0\0", 6)},
                        Case{2, 0, std::u16string(u"\0\0", 2)},
                        Case{17, 15, std::u16string(u"aaaa\0bbbbbbbb\0c\0\0", 17)},
                        Case{18, 17, std::u16string(u"aaaa\0bbbbbbbb\0cc\0\0", 18)},
                        Case{19, 17, std::u16string(u"aaaa\0bbbbbbbb\0cc\0\0", 18) + u'#'}}) {
    SCOPED_TRACE(c.size);
    std::vector<WCHAR> buffer(c.size, u'#');
    EXPECT_EQ(GetPrivateProfileSectionW(u"S", buffer.data(), c.size, machine.WindowsPath("m.ini").c_str()), c.answer);
    EXPECT_EQ(std::u16string(buffer.data(), buffer.size()), c.content);
  }
}

}  // namespace
