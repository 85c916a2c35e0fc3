/*
 * Opens a book through a separate store, turns its records into text lines, looking up the members
 * of each group by the group's id, and sorts them, so that a test can compare the whole book with
 * a list of strings.
 */
#include "tests/faxphonebook/model/BookContents.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "faxphonebook/model/GroupMembers.h"

namespace modeltest {

std::vector<std::string> BookContents(const std::u16string& path) {
  PhonebookDB reader;
  // An ASSERT cannot be used in a function that returns a value, so a failed open is recorded and
  // the reading goes on.
  EXPECT_TRUE(reader.Open(CQString(path), 0, 1));
  PhonebookRecordList records;
  reader.EnumerateEntries(records, true);
  std::vector<std::string> lines;
  for (const PhonebookRecordPtr& record : records) {
    std::string line = CQString(record->name).ToUtf8();
    if (record->kind == PHONEBOOK_KIND_PERSON) {
      line += " " + CQString(record->fax).ToUtf8();
    } else {
      const auto members = ReadGroupMembers(reader, record->id);
      for (std::size_t i = 0; i < members.size(); ++i) line += (i == 0 ? " " : ", ") + members[i].first.ToUtf8();
    }
    lines.push_back(line);
  }
  // Sorted by character code, so groups, which start with a bracket, follow names that start with
  // a capital letter.
  std::sort(lines.begin(), lines.end());
  return lines;
}

}  // namespace modeltest
