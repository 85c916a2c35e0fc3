/*
 * Lists, adds, fetches and deletes paper forms through the spooler calls, against a database in a
 * temporary machine directory. The fixture registers a printer and opens two handles, one to that
 * printer and one to the server, and its helpers wrap the listing and the adding. Added forms come
 * after the 118 standard ones, so the tests use that count to see whether something was stored or
 * left behind. Calls that return data are made twice, first to learn the size needed and then with
 * a buffer of that size.
 */
#include "platform/Forms.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/FormsDatabase.h"
#include "platform/Spooler.h"
#include "tests/support/PrinterFixture.h"
#include "tests/support/TempMachineDirectory.h"
#include "tests/support/TestFiles.h"

namespace {

class FormsTest : public ::testing::Test {
 protected:
  // The printer has to be registered before it can be opened by name. A null name opens the server
  // itself.
  void SetUp() override {
    testsupport::AddPrinter(testsupport::TestPrinterDefinition(u"Qelvo Office Colour"));
    ASSERT_TRUE(OpenPrinterW(u"Qelvo Office Colour", &printer, nullptr));
    ASSERT_TRUE(OpenPrinterW(nullptr, &server, nullptr));
  }
  void TearDown() override {
    ClosePrinter(printer);
    ClosePrinter(server);
  }

  // The returned records are copies, but their name pointers still lead into the buffer. The
  // caller therefore owns the buffer and must keep it unchanged while it reads the names. The
  // first call is expected to fail for lack of space, so this helper does not suit a listing that
  // fails for another reason.
  std::vector<FORM_INFO_1W> Enumerate(HANDLE handle, std::vector<BYTE>& buffer) {
    DWORD needed = 0;
    DWORD count = 0;
    EXPECT_FALSE(EnumFormsW(handle, 1, nullptr, 0, &needed, &count));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    buffer.assign(needed, 0);
    EXPECT_TRUE(EnumFormsW(handle, 1, buffer.data(), needed, &needed, &count));
    const auto* forms = reinterpret_cast<const FORM_INFO_1W*>(buffer.data());
    return std::vector<FORM_INFO_1W>(forms, forms + count);
  }

  // A left edge of -1 stands for no area given, and the whole sheet is then used: 76200 by 127000
  // gets the area 0, 0, 76200, 127000. An area that really starts at -1 cannot be passed this way.
  // The name loses its const because the structure has a writable pointer.
  BOOL Add(const char16_t* name, LONG width, LONG height, DWORD flags = FORM_USER, RECTL area = {-1, -1, -1, -1}) {
    if (area.left == -1) area = RECTL{0, 0, width, height};
    FORM_INFO_1W form{flags, const_cast<LPWSTR>(name), SIZEL{width, height}, area};
    return AddFormW(printer, 1, reinterpret_cast<LPBYTE>(&form));
  }

  // As a member it exists before SetUp runs and outlives TearDown, so both handles are closed
  // before the directory goes away.
  testsupport::TempMachineDirectory machine;
  HANDLE printer = nullptr;
  HANDLE server = nullptr;
};

TEST_F(FormsTest, TheStandardFormsAreNumberedAsThePaperNumbers) {
  std::vector<BYTE> buffer;
  std::vector<FORM_INFO_1W> forms = Enumerate(printer, buffer);
  ASSERT_EQ(forms.size(), 118u);
  struct Case {
    std::size_t number;
    const char16_t* name;
    LONG width;
    LONG height;
  } cases[] = {
      {1, u"Letter", 215900, 279400},      {3, u"Tabloid", 279400, 431800},
      {4, u"Ledger", 431800, 279400},      {5, u"Legal", 215900, 355600},
      {6, u"Statement", 139700, 215900},   {7, u"Executive", 184150, 266700},
      {8, u"A3", 297000, 420000},          {9, u"A4", 210000, 297000},
      {11, u"A5", 148000, 210000},         {13, u"B5 (JIS)", 182000, 257000},
      {20, u"Envelope #10", 104775, 241300}, {27, u"Envelope DL", 110000, 220000},
      {28, u"Envelope C5", 162000, 229000}, {31, u"Envelope C6", 114000, 162000},
      {37, u"Envelope Monarch", 98425, 190500}, {70, u"A6", 105000, 148000},
      {118, u"PRC Envelope #10 Rotated", 458000, 324000},
  };
  for (const auto& c : cases) {
    // Paper numbers start at 1 and the list at 0, so A4, number 9, is at index 8. Sizes are in
    // thousandths of a millimetre: 210000 is 210 mm.
    const FORM_INFO_1W& form = forms[c.number - 1];
    SCOPED_TRACE(c.number);
    EXPECT_EQ(std::u16string(form.pName), c.name);
    EXPECT_EQ(form.Flags, FORM_BUILTIN);
    EXPECT_EQ(form.Size.cx, c.width);
    EXPECT_EQ(form.Size.cy, c.height);
    EXPECT_EQ(form.ImageableArea.right, c.width);
    EXPECT_EQ(form.ImageableArea.bottom, c.height);
  }
}

TEST_F(FormsTest, AddedFormsAreKeptAfterTheStandardOnes) {
  // A margin of 5000 on every side of the 210000 by 1000000 sheet: the right edge is 210000 - 5000
  // = 205000 and the bottom edge 995000.
  RECTL area{5000, 5000, 205000, 995000};
  ASSERT_TRUE(Add(u"Qelvo Banner", 210000, 1000000, FORM_PRINTER, area));
  ASSERT_TRUE(Add(u"Index card", 76200, 127000));

  // Any handle, the server's too, sees the machine's forms.
  std::vector<BYTE> buffer;
  std::vector<FORM_INFO_1W> forms = Enumerate(server, buffer);
  ASSERT_EQ(forms.size(), 120u);
  // The standard forms take the indexes 0 to 117, so the first added form is at 118 and the second
  // at 119, in the order they were added.
  EXPECT_EQ(std::u16string(forms[118].pName), u"Qelvo Banner");
  EXPECT_EQ(forms[118].Flags, FORM_PRINTER);
  EXPECT_EQ(std::u16string(forms[119].pName), u"Index card");

  DWORD needed = 0;
  // The search ignores case, yet the form comes back with its name as it was first written.
  EXPECT_FALSE(GetFormW(printer, u"QELVO BANNER", 1, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  buffer.assign(needed, 0);
  ASSERT_TRUE(GetFormW(printer, u"QELVO BANNER", 1, buffer.data(), needed, &needed));
  const auto& banner = *reinterpret_cast<const FORM_INFO_1W*>(buffer.data());
  EXPECT_EQ(std::u16string(banner.pName), u"Qelvo Banner");
  EXPECT_EQ(banner.Size.cy, 1000000);
  EXPECT_EQ(banner.ImageableArea.left, 5000);
  EXPECT_EQ(banner.ImageableArea.bottom, 995000);
  EXPECT_TRUE(std::filesystem::exists(platform::FormsDatabaseFile()));

  // A name already there, in any case, is refused as on Windows.
  EXPECT_FALSE(Add(u"qelvo banner", 1000, 1000));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  // Names of standard forms are taken as well, though this one differs in case and has the same
  // size as the real A4.
  EXPECT_FALSE(Add(u"a4", 210000, 297000));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  EXPECT_FALSE(GetFormW(printer, u"No such form", 1, buffer.data(), needed, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FORM_NAME);
}

TEST_F(FormsTest, BadFormsAreRefused) {
  // Each row breaks one rule, so that the error can be traced to it. In "area outside" the right
  // edge 1001 passes the width of 1000 by one; in "area reversed" the left edge 500 lies beyond
  // the right edge 100.
  struct Case {
    const char* what;
    const char16_t* name;
    LONG width;
    LONG height;
    DWORD flags;
    RECTL area;
    DWORD error;
  } cases[] = {
      {"built-in flag", u"Mine", 1000, 1000, FORM_BUILTIN, {0, 0, 1000, 1000}, ERROR_INVALID_PARAMETER},
      {"empty name", u"", 1000, 1000, FORM_USER, {0, 0, 1000, 1000}, ERROR_INVALID_FORM_NAME},
      {"control character", u"Tab\tName", 1000, 1000, FORM_USER, {0, 0, 1000, 1000}, ERROR_INVALID_FORM_NAME},
      {"no width", u"Flat", 0, 1000, FORM_USER, {0, 0, 0, 1000}, ERROR_INVALID_FORM_SIZE},
      {"area outside", u"Spill", 1000, 1000, FORM_USER, {0, 0, 1001, 1000}, ERROR_INVALID_FORM_SIZE},
      {"area reversed", u"Turned", 1000, 1000, FORM_USER, {500, 0, 100, 1000}, ERROR_INVALID_FORM_SIZE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(Add(c.name, c.width, c.height, c.flags, c.area));
    EXPECT_EQ(GetLastError(), c.error);
  }
  // A refused form must leave nothing behind, so the list still has the standard count.
  std::vector<BYTE> buffer;
  EXPECT_EQ(Enumerate(printer, buffer).size(), 118u);
}

TEST_F(FormsTest, KeywordsComeAtLevelTwoAndAreChecked) {
  // The level passed to the call must match the structure, because the cast to bytes hides its
  // type. Level 2 carries the keyword that level 1 has no place for.
  FORM_INFO_2W form{};
  form.Flags = FORM_PRINTER;
  form.pName = u"Banner";
  form.Size = SIZEL{210000, 900000};
  form.ImageableArea = RECTL{0, 0, 210000, 900000};
  form.pKeyword = "Banner:Qelvo";
  ASSERT_TRUE(AddFormW(printer, 2, reinterpret_cast<LPBYTE>(&form)));
  // The structure is used again with a new name, so that the refusal comes from the tab in the
  // keyword and not from a name already there.
  form.pName = u"Bad keyword";
  form.pKeyword = "tab\there";
  EXPECT_FALSE(AddFormW(printer, 2, reinterpret_cast<LPBYTE>(&form)));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  DWORD needed = 0;
  // The result is not looked at, since this call serves to fill in the size for the buffer.
  GetFormW(printer, u"banner", 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  ASSERT_TRUE(GetFormW(printer, u"banner", 2, buffer.data(), needed, &needed));
  const auto* found = reinterpret_cast<const FORM_INFO_2W*>(buffer.data());
  EXPECT_EQ(std::string(found->pKeyword), "Banner:Qelvo");
  EXPECT_EQ(found->StringType, STRING_NONE);

  GetFormW(printer, u"A4", 2, nullptr, 0, &needed);
  buffer.assign(needed, 0);
  ASSERT_TRUE(GetFormW(printer, u"A4", 2, buffer.data(), needed, &needed));
  EXPECT_EQ(std::string(reinterpret_cast<const FORM_INFO_2W*>(buffer.data())->pKeyword), "") << "built-in: none";
  // The name and buffer are the ones that just worked, which leaves the level as the reason for
  // the failure.
  EXPECT_FALSE(GetFormW(printer, u"A4", 3, buffer.data(), needed, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_LEVEL);
}

TEST_F(FormsTest, OnlyAddedFormsCanBeDeleted) {
  ASSERT_TRUE(Add(u"Temporary", 1000, 2000));
  EXPECT_TRUE(DeleteFormW(printer, u"TEMPORARY"));
  // The form went with the deletion in capitals above, so the name is now unknown. A standard form
  // is known but may not be deleted, hence the other error below.
  EXPECT_FALSE(DeleteFormW(printer, u"Temporary"));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FORM_NAME);
  EXPECT_FALSE(DeleteFormW(printer, u"Letter"));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  std::vector<BYTE> buffer;
  EXPECT_EQ(Enumerate(printer, buffer).size(), 118u);
}

TEST_F(FormsTest, ADamagedDatabaseIsReportedAndLeftAlone) {
  ASSERT_TRUE(Add(u"Kept", 1000, 2000));
  std::filesystem::path file = platform::FormsDatabaseFile();
  {
    // The inner scope closes the stream, which puts the text on disk before the file is read back.
    // It is appended after the valid form, and its size has one number where a form has a width
    // and a height.
    std::ofstream out(file, std::ios::app);
    out << "[Form]\nName = \"Half\"\nSize = 12\n";
  }
  // Taken after the damage and compared at the end: neither the listing nor the refused addition
  // may repair, shorten or rewrite the file.
  const std::string before = testsupport::ReadWholeFile(file);
  DWORD needed = 0;
  DWORD count = 0;
  // One bad entry fails the whole listing, with invalid data and not with a short buffer; the good
  // form before it is not returned alone.
  EXPECT_FALSE(EnumFormsW(printer, 1, nullptr, 0, &needed, &count));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
  EXPECT_FALSE(Add(u"Another", 1000, 2000));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
  EXPECT_EQ(testsupport::ReadWholeFile(file), before);
}

}  // namespace
