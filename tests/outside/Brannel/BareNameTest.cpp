// A file name reduced to its bare name: folders, the last extension and
// blanks go; the letter case and other characters stay.
#include <gtest/gtest.h>

#include "outside/Brannel/QelvoUtilities.h"

namespace {

TEST(BareName, FoldersExtensionAndBlanksGo) {
  struct Row {
    const char16_t* in;
    const char16_t* out;
  };
  const Row rows[] = {
      {u"winword.exe", u"winword"},
      {u"C:\\Program Files\\Office\\WinWord.EXE", u"WinWord"},
      {u"/usr/bin/my tool", u"mytool"},
      {u"My Editor.v2.exe", u"MyEditor.v2"},
      {u"\tnote pad .exe", u"notepad"},
      {u"  .exe", u""},
      {u".profile", u""},
      {u"folder\\", u""},
      {u"", u""},
      {u"ワード.exe", u"ワード"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(QelvoUtilities::GetNameWithoutExtensionOrSpaces(CQString(row.in)), CQString(row.out))
        << CQString(row.in).GetLength();
}

}  // namespace
