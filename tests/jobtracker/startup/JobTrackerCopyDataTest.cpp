/*
 * Checks the fixed record that carries a job's tag and display name inside a COPYDATASTRUCT. Fill
 * writes both texts into two neighbouring UTF-16 fields of 1024 characters, 4096 bytes in all, and
 * ReadHandedOverJob takes them out again by the stated size. The tests send records through both
 * and then damage the size, the pointer or the terminating NUL to pin down what the reader still
 * accepts.
 */
#include "jobtracker/startup/JobTrackerCopyData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace jobtracker {
namespace {

// The first character tells the two fields apart, so swapped fields fail. An empty text has no
// character to mark, hence the length check.
std::u16string Text(std::size_t length, char16_t first) {
  std::u16string text(length, u'x');
  if (length > 0) text[0] = first;
  return text;
}

TEST(JobTrackerCopyDataTest, LongFieldsArriveCutTo1023Characters) {
  // The 1024th character of a field is kept for the NUL, so a text of 1024 already loses its last
  // character.
  struct Case {
    std::size_t length;
    std::size_t arrives;
  } cases[] = {{0, 0}, {1, 1}, {1023, 1023}, {1024, 1023}, {5000, 1023}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    JobTrackerCopyData record;
    record.Fill(Text(c.length, u'T'), Text(c.length, u'N'));
    EXPECT_EQ(record.copyData.dwData, 0u);
    EXPECT_EQ(record.copyData.cbData, 4096u);
    const std::optional<HandedOverJob> job = ReadHandedOverJob(&record.copyData);
    ASSERT_TRUE(job.has_value());
    EXPECT_EQ(job->tag, Text(c.arrives, u'T'));
    EXPECT_EQ(job->displayName, Text(c.arrives, u'N'));
  }
}

TEST(JobTrackerCopyDataTest, RefilledRecordReadsOnlyTheNewFields) {
  JobTrackerCopyData record;
  record.Fill(Text(600, u'A'), Text(600, u'B'));
  // The second, shorter Fill must not let the rest of the 600 characters show up behind "short" or
  // in the empty name.
  record.Fill(u"short", u"");
  const std::optional<HandedOverJob> job = ReadHandedOverJob(&record.copyData);
  ASSERT_TRUE(job.has_value());
  EXPECT_EQ(job->tag, u"short");
  EXPECT_EQ(job->displayName, u"");
}

// The data is allocated at exactly the stated size, so a read past it is
// caught by the sanitizer build.
std::optional<HandedOverJob> ReadStated(const JobTrackerCopyData& full, DWORD stated) {
  // A stated size of 0 still allocates one byte, but the record then gets a null data pointer,
  // which the reader has to accept as an empty job.
  std::unique_ptr<unsigned char[]> bytes(new unsigned char[stated == 0 ? 1 : stated]);
  std::copy_n(full.bytes.begin(), std::min<std::size_t>(stated, full.bytes.size()), bytes.get());
  COPYDATASTRUCT copy{0, stated, stated == 0 ? nullptr : bytes.get()};
  return ReadHandedOverJob(&copy);
}

TEST(JobTrackerCopyDataTest, ShortRecordIsReadOnlyWithinItsStatedBytes) {
  JobTrackerCopyData full;
  full.Fill(Text(1023, u'T'), Text(1023, u'N'));
  struct Case {
    DWORD stated;
    std::size_t tag;
    std::size_t name;
  } cases[] = {{0, 0, 0}, {1, 0, 0}, {7, 3, 0}, {2048, 1023, 0}, {2051, 1023, 1}, {4095, 1023, 1023}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stated);
    const std::optional<HandedOverJob> job = ReadStated(full, c.stated);
    ASSERT_TRUE(job.has_value());
    EXPECT_EQ(job->tag.size(), c.tag);
    EXPECT_EQ(job->displayName.size(), c.name);
  }
}

TEST(JobTrackerCopyDataTest, FieldWithoutNulStopsAtItsEnd) {
  // Senders that fill all 1024 characters of a field: the tag must not run
  // into the display name.
  JobTrackerCopyData record;
  record.Fill(u"", u"Doc");
  // Every byte of the tag field becomes non-zero, so no NUL ends it and all 1024 characters are
  // read, one more than Fill would write.
  std::fill_n(record.bytes.begin(), kCopyDataFieldBytes, 0x41);
  const std::optional<HandedOverJob> job = ReadHandedOverJob(&record.copyData);
  ASSERT_TRUE(job.has_value());
  EXPECT_EQ(job->tag.size(), kCopyDataFieldCharacters);
  EXPECT_EQ(job->displayName, u"Doc");
}

TEST(JobTrackerCopyDataTest, OverlongOrMissingRecordIsNotRead) {
  JobTrackerCopyData record;
  record.Fill(u"tag", u"name");
  // One byte over 4096 refuses the whole record instead of cutting it. A null pointer is refused
  // as well when the stated size is not 0.
  COPYDATASTRUCT overlong{0, 4097, record.bytes.data()};
  EXPECT_FALSE(ReadHandedOverJob(&overlong).has_value());
  COPYDATASTRUCT missing{0, 16, nullptr};
  EXPECT_FALSE(ReadHandedOverJob(&missing).has_value());
  EXPECT_FALSE(ReadHandedOverJob(nullptr).has_value());
}

}  // namespace
}  // namespace jobtracker
