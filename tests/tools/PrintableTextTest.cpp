// Text from outside as the host prints it: control bytes escaped, all other
// text kept.
#include <gtest/gtest.h>

#include <string>

#include "tools/DriverHost/PrintableText.h"

namespace {

TEST(PrintableTextTest, ControlBytesAndBrokenUtf8AreEscapedAndTheRestIsKept) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"Qelvo Office Colour", "Qelvo Office Colour"},
      {"C:\\drivers\\3", "C:\\drivers\\3"},
      {"a\x1b[2Jb", "a\\x1b[2Jb"},
      {"line\nforged\r", "line\\x0aforged\\x0d"},
      {std::string("nul\0x", 5), "nul\\x00x"},
      {"del\x7f", "del\\x7f"},
      {"Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac \xf0\x9f\x96\xa8", "Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac \xf0\x9f\x96\xa8"},
      {"csi\xc2\x9b" "2J", "csi\\xc2\\x9b2J"},  // U+009B, a C1 control
      {"\x9b" "2J", "\\x9b2J"},                 // a lone continuation byte
      {"cut\xe2\x82", "cut\\xe2\\x82"},          // a sequence cut short
      {"\xc0\xaf", "\\xc0\\xaf"},                // an overlong form
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},       // a surrogate
  };
  for (const Case& c : cases) {
    EXPECT_EQ(driverhost::PrintableText(c.in), c.out) << c.out;
  }
}

}  // namespace
