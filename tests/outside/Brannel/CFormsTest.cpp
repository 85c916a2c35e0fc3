// CForms: the spooler's forms database as a table of fixed 292-byte
// entries. Numbers outside 1..count find nothing, every byte of the table is
// written (so two readers of one database get the same bytes), names are
// found without case, and a refused addition changes nothing.
#include "outside/Brannel/CForms.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/Forms.h"
#include "platform/Spooler.h"
#include "tests/support/PrinterFixture.h"
#include "tests/support/TempMachineDirectory.h"

namespace {

// m_machine is declared before the handle and so exists before the constructor body adds the
// printer. It is destroyed after the destructor body has closed the handle, so the printer's
// directory outlives its use.
class CFormsTest : public ::testing::Test {
 protected:
  CFormsTest() {
    testsupport::AddPrinter(testsupport::TestPrinterDefinition(u"Forms Printer"));
    m_hPrinter = testsupport::OpenPrinterWithAllAccess(u"Forms Printer");
  }
  ~CFormsTest() override { ClosePrinter(m_hPrinter); }

  testsupport::TempMachineDirectory m_machine;
  HANDLE m_hPrinter = nullptr;
};

TEST_F(CFormsTest, FormsAreFoundByTheirNumberFromOneAndNothingElse) {
  const CForms forms(m_hPrinter, true);
  ASSERT_EQ(forms.GetCount(), 118);
  const CForms::_QLV_FORM_INFO* a4 = forms.GetFormW(9);
  ASSERT_NE(a4, nullptr);
  EXPECT_EQ(a4->wFormNumber, 9);
  EXPECT_EQ(std::u16string(a4->szName), u"A4");
  // Form sizes are in thousandths of a millimetre, so 210000 by 297000 is 210 by 297 mm.
  EXPECT_EQ(a4->Size.cx, 210000);
  EXPECT_EQ(a4->ImageableArea.bottom, 297000);
  EXPECT_EQ(a4->dwFlags, FORM_BUILTIN);
  // The two large numbers guard against a cut to 16 bits: 65536 would become 0, and -65535 would
  // become 1 and wrongly find the first form.
  for (int number : {0, -1, 119, 65536, -65535}) EXPECT_EQ(forms.GetFormW(number), nullptr) << number;
  // The same pointer is expected, so both lookups lead to the one entry in the table and not to a
  // copy.
  EXPECT_EQ(forms.GetFormW(CQString(u"a4")), a4);
  EXPECT_EQ(forms.GetFormW(CQString(u"No such form")), nullptr);
  EXPECT_EQ(CForms(m_hPrinter, false).GetCount(), 0) << "not loaded";
}

TEST_F(CFormsTest, TheTableIsTheSameBytesForEveryReaderWithUnusedBytesZero) {
  const CForms first(m_hPrinter, true);
  const CForms second(m_hPrinter, true);
  ASSERT_EQ(first.GetFormTableSize(), 118u * 292u);
  ASSERT_EQ(second.GetFormTableSize(), first.GetFormTableSize());
  // Comparing whole tables also covers reserved fields and the space after short names, where
  // bytes left unset could differ between two readers.
  EXPECT_EQ(std::memcmp(first.GetFormTable(), second.GetFormTable(), first.GetFormTableSize()), 0);
  const CForms::_QLV_FORM_INFO* letter = first.GetFormW(1);
  EXPECT_EQ(letter->wReserved, 0);
  EXPECT_EQ(letter->dwReserved, 0u);
  // The name "Letter" fills units 0 to 5, so the terminator and the unused rest start at 6.
  for (int i = 6; i < CForms::FORM_NAME_UNITS; ++i) EXPECT_EQ(letter->szName[i], 0) << i;
  for (int i = 0; i < CForms::FORM_KEYWORD_UNITS; ++i) EXPECT_EQ(letter->szKeyword[i], 0) << i;
}

TEST_F(CFormsTest, AnAddedFormJoinsTheEndAndARefusedOneChangesNothing) {
  CForms forms(m_hPrinter, true);
  FORM_INFO_1W postcard{FORM_USER, const_cast<LPWSTR>(u"Postcard"), SIZEL{100000, 148000}, RECTL{0, 0, 100000, 148000}};
  ASSERT_TRUE(forms.AddFormW(m_hPrinter, postcard));
  EXPECT_EQ(forms.GetCount(), 119);
  EXPECT_EQ(forms.GetFormW(119)->wFormNumber, 119);
  // A second object loads the forms afresh, so its count shows that the addition reached the
  // spooler and not just the first object's table.
  EXPECT_EQ(CForms(m_hPrinter, true).GetCount(), 119) << "in the spooler's database";

  // The bytes are copied out, because a pointer into the table would follow any change and the
  // later comparison would prove nothing.
  const std::vector<BYTE> before(forms.GetFormTable(), forms.GetFormTable() + forms.GetFormTableSize());
  EXPECT_FALSE(forms.AddFormW(m_hPrinter, postcard)) << "the name is taken";
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  // The name is new, so the refusal must come from the empty size and not from a name already
  // taken.
  FORM_INFO_1W flat{FORM_USER, const_cast<LPWSTR>(u"Flat"), SIZEL{0, 0}, RECTL{0, 0, 0, 0}};
  EXPECT_FALSE(forms.AddFormW(m_hPrinter, flat));
  // One comparison covers both refusals, the taken name and the empty size.
  EXPECT_EQ(std::vector<BYTE>(forms.GetFormTable(), forms.GetFormTable() + forms.GetFormTableSize()), before);
}

TEST_F(CFormsTest, KeywordsAndLongNamesAreCutToTheirFields) {
  const std::u16string longName(100, u'N');
  FORM_INFO_2W form{};
  form.Flags = FORM_PRINTER;
  form.pName = longName.c_str();
  form.Size = SIZEL{100000, 200000};
  form.ImageableArea = RECTL{0, 0, 100000, 200000};
  form.pKeyword = "Special:Qelvo";
  // The form goes in through the spooler at level 2, the structure that carries a keyword, and
  // must be there before the table below is loaded.
  ASSERT_TRUE(AddFormW(m_hPrinter, 2, reinterpret_cast<LPBYTE>(&form)));
  const CForms forms(m_hPrinter, true);
  const CForms::_QLV_FORM_INFO* added = forms.GetFormW(CQString(longName));
  ASSERT_NE(added, nullptr) << "found by its whole name";
  // The name of 100 units is cut to 63 and still ends in a zero; without that zero this string
  // would run on into the next field.
  EXPECT_EQ(std::u16string(added->szName).size(), 63u);
  // The keyword is given as narrow text and stored as wide units; its 13 characters fit and stay
  // whole.
  EXPECT_EQ(std::u16string(added->szKeyword), u"Special:Qelvo");
}

}  // namespace
