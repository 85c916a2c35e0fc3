// The client job data reader: entries and their names as the list gives
// them, the last entry of an id winning, numbers taken only when whole, and
// a list attached by the job's writer read back by a reader of the job.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "outside/Brannel/ClientJobDataReaderWriter.h"
#include "platform/WinError.h"
#include "tests/support/PrinterFixture.h"
#include "tests/support/ReportRecorder.h"
#include "tests/support/SpooledTestJob.h"
#include "tests/support/TempMachineDirectory.h"

namespace {

constexpr char16_t kPrinter[] = u"Qelvo Office Colour";

class ClientJobDataReaderWriterTest : public ::testing::Test {
 protected:
  // Members are built before the constructor body runs, so the temporary machine directory is in
  // place when the printer is added.
  ClientJobDataReaderWriterTest() { testsupport::AddPrinter(testsupport::TestPrinterDefinition(kPrinter)); }

  testsupport::TempMachineDirectory m_machine;
};

// std::nullopt stands for a lookup that returns false and leaves the caller's variable as it was.
struct LookupCase {
  std::u16string list;
  LONG id;
  std::optional<LONG> number;          // what GetLongFromParameterList gives
  std::optional<std::u16string> text;  // what GetStringFromParameterList gives
};

TEST_F(ClientJobDataReaderWriterTest, ValuesAreLookedUpByTypeAndId) {
  // Values are strict where ids are lenient: L49x=6 still counts for id 49, while L7=12abc and L7=
  // 12 give no number. Text needs no value at all, so a bare S30 is found as empty text. The
  // smallest LONG is written as -2147483647 - 1 because 2147483648 does not fit an int before the
  // minus is applied.
  const LookupCase cases[] = {
      {u"L49=1;S30=abc", 49, 1, std::nullopt},
      {u"L49=1;S30=abc", 30, std::nullopt, u"abc"},
      {u"S30=first;S30=second", 30, std::nullopt, u"second"},
      {u"L7=1;L7=-2147483648", 7, -2147483647 - 1, std::nullopt},
      {u"L7=2147483647", 7, 2147483647, std::nullopt},
      {u"L7=2147483648", 7, std::nullopt, std::nullopt},
      {u"L7=+12", 7, 12, std::nullopt},
      {u"L7=12abc", 7, std::nullopt, std::nullopt},
      {u"L7= 12", 7, std::nullopt, std::nullopt},
      {u"L7=", 7, std::nullopt, std::nullopt},
      {u"L7", 7, std::nullopt, std::nullopt},
      {u"S30", 30, std::nullopt, u""},
      {u"S30=", 30, std::nullopt, u""},
      {u"S30=a=b", 30, std::nullopt, u"a=b"},
      {u";;S30=x;;", 30, std::nullopt, u"x"},
      {u"L 49=5;L49x=6", 49, 6, std::nullopt},
      {u"s30=lower", 30, std::nullopt, std::nullopt},
      {u"S30=abc", 31, std::nullopt, std::nullopt},
      {u"", 30, std::nullopt, std::nullopt},
  };
  for (const LookupCase& c : cases) {
    testsupport::SpooledTestJob job(kPrinter);
    job.AttachClientJobData(c.list);
    ClientJobDataReaderWriter reader(job.Printer(), job.Id());
    const std::string name = CQString(c.list).ToUtf8() + " id " + std::to_string(c.id);
    EXPECT_EQ(reader.GetParameterList(), CQString(c.list)) << name;
    // Neither 77 nor "untouched" occurs in the cases, so a failed lookup that wrote to its output
    // would show.
    LONG number = 77;
    EXPECT_EQ(reader.GetLongFromParameterList(c.id, number), c.number.has_value()) << name;
    EXPECT_EQ(number, c.number.value_or(77)) << name;
    CQString text(u"untouched");
    EXPECT_EQ(reader.GetStringFromParameterList(c.id, text), c.text.has_value()) << name;
    EXPECT_EQ(text.Str(), c.text.value_or(u"untouched")) << name;
  }
}

TEST_F(ClientJobDataReaderWriterTest, ByteBlocksAreReadFromTwoHexDigitsAByte) {
  struct Case {
    std::u16string list;
    std::optional<std::string> bytes;  // what GetByteBufferFromParameterList gives for id 43
  };
  // Lengths are given where the expected bytes hold zeros, since a plain literal would end at the
  // first one. Digits may be in either case but must come in pairs, so 123 is refused rather than
  // read as a byte and a half.
  const Case cases[] = {
      {u"B43=480000000100", std::string("\x48\0\0\0\x01\0", 6)},
      {u"B43=00fFa0Ab", std::string("\x00\xff\xa0\xab", 4)},
      {u"B43=01;B43=02", std::string("\x02")},
      {u"S42=text;B43=7f;L44=1", std::string("\x7f")},
      {u"B43=", std::string()},
      {u"B43", std::string()},
      {u"B43=123", std::nullopt},
      {u"B43=0g", std::nullopt},
      {u"B43= 01", std::nullopt},
      {u"B43=01 ", std::nullopt},
      // A character outside ASCII whose low byte is a digit.
      {u"B43=\u0130\u0131", std::nullopt},
      {u"b43=01", std::nullopt},
      {u"S43=01", std::nullopt},
      {u"B44=01", std::nullopt},
  };
  for (const Case& c : cases) {
    testsupport::SpooledTestJob job(kPrinter);
    job.AttachClientJobData(c.list);
    ClientJobDataReaderWriter reader(job.Printer(), job.Id());
    const std::string name = CQString(c.list).ToUtf8();
    ByteBuffer value;
    value.setWithLpbyte(reinterpret_cast<const BYTE*>("untouched"), 9);
    EXPECT_EQ(reader.GetByteBufferFromParameterList(43, value), c.bytes.has_value()) << name;
    // Built from pointer and length, so zero bytes in the block take part in the comparison.
    const std::string read(reinterpret_cast<const char*>(value.getLpbyte()), value.getDword());
    EXPECT_EQ(read, c.bytes.value_or("untouched")) << name;
  }
  // A block is no text and no number of its id.
  testsupport::SpooledTestJob job(kPrinter);
  // 3132 is the hex form of the characters 12, which would pass as both text and number if the
  // type letter were ignored.
  job.AttachClientJobData(u"B43=3132");
  ClientJobDataReaderWriter reader(job.Printer(), job.Id());
  CQString text;
  LONG number = 0;
  EXPECT_FALSE(reader.GetStringFromParameterList(43, text));
  EXPECT_FALSE(reader.GetLongFromParameterList(43, number));
}

TEST_F(ClientJobDataReaderWriterTest, EntriesKeepTheirOrderAndNames) {
  // Five pieces lie between the semicolons; the empty one is dropped and four remain. The type X
  // is kept although no lookup above asks for it, and zero and negative ids are accepted.
  const auto parameters = ClientJobDataReaderWriter::ParseParameterList(u"X7=1;L0=5;;S12;S-3=v");
  // Stops here on a wrong count, because the indexes below could run past the end.
  ASSERT_EQ(parameters.size(), 4u);
  EXPECT_EQ(parameters[0].type, u'X');
  EXPECT_EQ(parameters[0].id, 7);
  EXPECT_EQ(parameters[1].id, 0);
  EXPECT_EQ(parameters[2].type, u'S');
  EXPECT_EQ(parameters[2].id, 12);
  // The flag records the missing equals sign, which a string lookup hides by giving empty text.
  EXPECT_FALSE(parameters[2].fHasValue);
  EXPECT_EQ(parameters[3].id, -3);
  EXPECT_EQ(parameters[3].value, CQString(u"v"));
}

TEST_F(ClientJobDataReaderWriterTest, TheWriterAttachesAListThatAReaderOfTheJobSees) {
  testsupport::SpooledTestJob job(kPrinter);
  ClientJobDataReaderWriter writer(job.Printer(), job.Id());
  EXPECT_TRUE(writer.GetParameterList().IsEmpty());
  ASSERT_TRUE(writer.SetParameterList(u"S45=someone"));
  CQString text;
  // The writer had already read an empty list above, so it must answer from the new list and not
  // from that first read.
  EXPECT_TRUE(writer.GetStringFromParameterList(45, text));
  ClientJobDataReaderWriter reader(job.Printer(), job.Id());
  EXPECT_EQ(reader.GetParameterList(), CQString(u"S45=someone"));
  EXPECT_EQ(reader.GetJobId(), job.Id());

  // A job of no printer of the handle's has nothing, and cannot be given
  // anything.
  ClientJobDataReaderWriter elsewhere(job.Printer(), job.Id() + 100);
  // Reading gives nothing but an empty list for an unknown job; writing is where the error shows.
  EXPECT_TRUE(elsewhere.GetParameterList().IsEmpty());
  EXPECT_FALSE(elsewhere.SetParameterList(u"S45=x"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(ClientJobDataReaderWriterTest, NoValueIsTraced) {
  // Made before the job, so attaching the list falls within the recording as well as reading it.
  testsupport::ReportRecorder recorder;
  testsupport::SpooledTestJob job(kPrinter);
  job.AttachClientJobData(u"S30=secret-passcode;L15=424242");
  ClientJobDataReaderWriter reader(job.Printer(), job.Id());
  CQString text;
  LONG number = 0;
  // Both lookups must succeed, or the missing traces would prove nothing.
  ASSERT_TRUE(reader.GetStringFromParameterList(30, text));
  ASSERT_TRUE(reader.GetLongFromParameterList(15, number));
  // Opening an unknown job brings that failure path into the recording too.
  ClientJobDataReaderWriter missing(job.Printer(), job.Id() + 100);
  EXPECT_FALSE(recorder.HasTraceContaining(u"secret-passcode"));
  EXPECT_FALSE(recorder.HasTraceContaining(u"424242"));
}

}  // namespace
