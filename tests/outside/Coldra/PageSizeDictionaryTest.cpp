// The standard page sizes, checked against the sizes of the PWG media
// standard (PWG 5101.1 self-describing names, which carry the size and its
// unit), the Windows paper numbers and forms, and the PPD page-size names;
// custom sizes and their Windows paper numbers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "outside/Coldra/PageSizeDictionary.h"
#include "tests/support/ChildProcess.h"

namespace {

// The dictionary is checked against a separate table of expected sizes: each row is looked up by
// Windows number, form name and dimensions, and the lookups have to lead to the same entry. The
// expected dimensions are parsed from the PWG name in the row and compared in tenths of a
// millimetre, so rows in inches and in millimetres share one check. The later tests cover rounding
// in the size search, selection by type and group, the numbers worked out from custom names, and
// adding, replacing and flagging entries. Those numbers are also compared with the ones a separate
// process prints.
struct StandardSize {
  int msId;                // DMPAPER_ number
  const char16_t* form;    // Windows form name
  const char16_t* ppd;     // PPD *PageSize keyword
  const char* pwg;         // PWG 5101.1 self-describing name
  PageSizeTypeEnum type;
};

// Independent of the dictionary's own table: sizes come from the PWG names.
const StandardSize STANDARD_SIZES[] = {
    {1, u"Letter", u"Letter", "na_letter_8.5x11in", PAGE_SIZE_TYPE_STANDARD},
    {5, u"Legal", u"Legal", "na_legal_8.5x14in", PAGE_SIZE_TYPE_STANDARD},
    {7, u"Executive", u"Executive", "na_executive_7.25x10.5in", PAGE_SIZE_TYPE_STANDARD},
    {6, u"Statement", u"Statement", "na_invoice_5.5x8.5in", PAGE_SIZE_TYPE_STANDARD},
    {3, u"Tabloid", u"Tabloid", "na_ledger_11x17in", PAGE_SIZE_TYPE_STANDARD},
    {8, u"A3", u"A3", "iso_a3_297x420mm", PAGE_SIZE_TYPE_STANDARD},
    {9, u"A4", u"A4", "iso_a4_210x297mm", PAGE_SIZE_TYPE_STANDARD},
    {11, u"A5", u"A5", "iso_a5_148x210mm", PAGE_SIZE_TYPE_STANDARD},
    {70, u"A6", u"A6", "iso_a6_105x148mm", PAGE_SIZE_TYPE_STANDARD},
    {12, u"B4 (JIS)", u"B4", "jis_b4_257x364mm", PAGE_SIZE_TYPE_STANDARD},
    {13, u"B5 (JIS)", u"B5", "jis_b5_182x257mm", PAGE_SIZE_TYPE_STANDARD},
    {20, u"Envelope #10", u"Env10", "na_number-10_4.125x9.5in", PAGE_SIZE_TYPE_ENVELOPE},
    {19, u"Envelope #9", u"Env9", "na_number-9_3.875x8.875in", PAGE_SIZE_TYPE_ENVELOPE},
    {37, u"Envelope Monarch", u"EnvMonarch", "na_monarch_3.875x7.5in", PAGE_SIZE_TYPE_ENVELOPE},
    {27, u"Envelope DL", u"EnvDL", "iso_dl_110x220mm", PAGE_SIZE_TYPE_ENVELOPE},
    {30, u"Envelope C4", u"EnvC4", "iso_c4_229x324mm", PAGE_SIZE_TYPE_ENVELOPE},
    {28, u"Envelope C5", u"EnvC5", "iso_c5_162x229mm", PAGE_SIZE_TYPE_ENVELOPE},
    {31, u"Envelope C6", u"EnvC6", "iso_c6_114x162mm", PAGE_SIZE_TYPE_ENVELOPE},
    {34, u"Envelope B5", u"EnvISOB5", "iso_b5_176x250mm", PAGE_SIZE_TYPE_ENVELOPE},
};

// Width and length of a PWG self-describing name ("..._8.5x11in").
void SizeOfPwgName(const std::string& name, Dimension& width, Dimension& length) {
  // The search runs from the end because a name may hold more than one underscore:
  // na_number-10_4.125x9.5in leaves 4.125x9.5in.
  const std::string size = name.substr(name.rfind('_') + 1);
  // The last two characters are the unit. Whatever is not in counts as millimetres, so a row in
  // another unit would be misread.
  const bool inches = size.substr(size.size() - 2) == "in";
  const std::string numbers = size.substr(0, size.size() - 2);
  // With 4.125x9.5 the x is at index 5, which gives a width of 4.125 and a length of 9.5.
  const std::size_t x = numbers.find('x');
  const int unit = inches ? Dimension::UNITS_INCHES : Dimension::UNITS_MILLIMETERS;
  // strtod takes the decimal point from the C locale. The default locale uses a dot, while under
  // one with a comma 8.5 would be read as 8.
  width = Dimension(std::strtod(numbers.substr(0, x).c_str(), nullptr), unit);
  length = Dimension(std::strtod(numbers.substr(x + 1).c_str(), nullptr), unit);
}

// Brings both units to one scale for comparison: 210 mm becomes 2100 and 8.5 in becomes 2159.
double TenthsOfMillimetre(const Dimension& length) {
  return length.GetDoubleValue(Dimension::UNITS_TENTHS_OF_MILLIMETER, 1, 0.5);
}

TEST(PageSizeDictionaryTest, StandardSizesAreFoundByNumberNameAndSize) {
  // Passing true fills the dictionary with the whole standard set. With false it holds two
  // entries, as a later test shows.
  PageSizeDictionary dictionary(nullptr, true);
  for (const StandardSize& size : STANDARD_SIZES) {
    // The trace adds the PWG name to a failure message, which would otherwise not tell which row
    // of the loop failed.
    SCOPED_TRACE(size.pwg);
    Dimension width, length;
    SizeOfPwgName(size.pwg, width, length);

    const auto byNumber = dictionary.GetPageSizeEntryRefs(size.msId);
    // A Windows number must belong to exactly one entry. The assertion also keeps front() from
    // being called on an empty list.
    ASSERT_EQ(byNumber.size(), 1u);
    const PageSizeDictionaryEntry& entry = *byNumber.front();
    // The tolerance is 0.05 of a tenth of a millimetre, room for conversion error but not for a
    // differently rounded size.
    EXPECT_NEAR(TenthsOfMillimetre(entry.GetWidth()), TenthsOfMillimetre(width), 0.05);
    EXPECT_NEAR(TenthsOfMillimetre(entry.GetLength()), TenthsOfMillimetre(length), 0.05);
    EXPECT_EQ(entry.GetMsFormName(), CQString(size.form));
    EXPECT_EQ(entry.GetAdobeNameString(), CQString(size.ppd));
    EXPECT_EQ(entry.GetType(), size.type);

    const auto byForm = dictionary.GetPageSizeEntryRefs(CQString(size.form));
    ASSERT_FALSE(byForm.empty());
    // Addresses are compared, not contents: each lookup has to return the dictionary's own entry.
    // For names it has to come first, though others may follow.
    EXPECT_EQ(byForm.front(), &entry);
    CQString lowerCase(size.form);
    lowerCase.MakeLower();
    EXPECT_EQ(dictionary.GetPageSizeEntryRefs(lowerCase).front(), &entry) << "names are found without case";

    const auto bySize = dictionary.GetPageSizeEntryRefs(width, length);
    // Several entries may share a size, so the entry just has to be among those found.
    EXPECT_NE(std::find(bySize.begin(), bySize.end(), &entry), bySize.end());
    EXPECT_TRUE(dictionary.AnyExist(width, length));
  }
  // Value identifiers are a further way in: 6430 leads to Letter, number 1, and 6436 to A4, number
  // 9.
  EXPECT_EQ(dictionary.GetPageSizeEntryRef(ValueId(6430))->GetMsId(), 1);
  EXPECT_EQ(dictionary.GetPageSizeEntryRef(ValueId(6436))->GetMsId(), 9);
}

TEST(PageSizeDictionaryTest, SizesMatchToTheWholeMillimetre) {
  PageSizeDictionary dictionary(nullptr, true);
  const auto nearlyA4 = dictionary.GetPageSizeEntryRefs(Dimension(2104, Dimension::UNITS_TENTHS_OF_MILLIMETER),
                                                        Dimension(2966, Dimension::UNITS_TENTHS_OF_MILLIMETER));
  ASSERT_EQ(nearlyA4.size(), 1u);
  EXPECT_EQ(nearlyA4.front()->GetValueId(), ValueId(6436));
  // 211 mm is a full millimetre wider than A4, so even an exact length finds nothing.
  EXPECT_TRUE(dictionary.GetPageSizeEntryRefs(Dimension(2110, Dimension::UNITS_TENTHS_OF_MILLIMETER),
                                              Dimension(2970, Dimension::UNITS_TENTHS_OF_MILLIMETER))
                  .empty());
}

// A type selects its own entries, while the standard group joins the standard sizes and the
// envelopes.
TEST(PageSizeDictionaryTest, TypesAndGroupsSelectEntries) {
  PageSizeDictionary dictionary(nullptr, true);
  const auto envelopes = dictionary.GetPageSizeEntryRefs(PAGE_SIZE_TYPE_ENVELOPE);
  const auto standard = dictionary.GetPageSizeEntryRefs(PAGE_SIZE_TYPE_STANDARD);
  const auto both = dictionary.GetPageSizeEntryRefs(PAGE_SIZE_GROUP_STANDARD);
  // The sum shows that the group neither drops an entry nor lists one twice nor brings in another
  // type.
  EXPECT_EQ(both.size(), standard.size() + envelopes.size());
  EXPECT_EQ(both.front()->GetType(), PAGE_SIZE_TYPE_STANDARD) << "a group lists its types in order";
  EXPECT_EQ(both.back()->GetType(), PAGE_SIZE_TYPE_ENVELOPE);

  // Passing false leaves just Letter and A4, here checked by their value identifiers.
  PageSizeDictionary letterAndA4(nullptr, false);
  ASSERT_EQ(letterAndA4.GetAllEntryRefs().size(), 2u);
  EXPECT_TRUE(letterAndA4.Exists(ValueId(6430)));
  EXPECT_TRUE(letterAndA4.Exists(ValueId(6436)));
}

// A custom size has no number of its own from Windows, so one is worked out from its name. Saved
// settings can refer to it only if the same name gives the same number each time.
TEST(PageSizeDictionaryTest, CustomSizeNumbersDependOnlyOnTheName) {
  // The names include an empty one, a single letter and one with a letter outside ASCII, and all
  // of them must still give a number in range.
  const char16_t* names[] = {u"My paper", u"Custom size (210 x 99 mm)", u"", u"x", u"Öko-Papier 297"};
  for (const char16_t* name : names) {
    const int id = PageSizeDictionary::GetCustomSizeMsId(CQString(name));
    // The range starts far above the standard numbers in the table, which end at 70, and stops at
    // the largest value that fits in 16 unsigned bits.
    EXPECT_GE(id, 10000);
    EXPECT_LE(id, 65535);
    EXPECT_EQ(PageSizeDictionary::GetCustomSizeMsId(CQString(name)), id);
  }
  // Case must not matter here, in keeping with the lookup by name, which ignores it too.
  EXPECT_EQ(PageSizeDictionary::GetCustomSizeMsId(CQString(u"MY PAPER")),
            PageSizeDictionary::GetCustomSizeMsId(CQString(u"my paper")));
  // These two names must differ, but that is no promise for all names: the range holds 55536
  // numbers, so larger sets of names have to share some.
  EXPECT_NE(PageSizeDictionary::GetCustomSizeMsId(CQString(u"paper 1")),
            PageSizeDictionary::GetCustomSizeMsId(CQString(u"paper 2")));
}

// Comparing within one process would not notice a number that depends on an address or on a seed
// chosen at start-up, so a child process works out the same names.
TEST(PageSizeDictionaryTest, CustomSizeNumbersAreTheSameInAnotherProcess) {
  const std::vector<std::string> names = {"My paper", "Label sheet", "Custom size (100 x 150 mm)"};
  std::vector<std::string> arguments = names;
  // The helper program must have been built into the same directory. It receives the names as
  // arguments.
  testsupport::ChildProcess child(testsupport::BuildBinDirectory() / "ColdraCustomSizeIds", arguments);
  ASSERT_EQ(child.Wait(), 0) << child.Errors();
  std::string expected;
  // The child is expected to print one number per line, in the order of its arguments, with a line
  // end after the last one too.
  for (const std::string& name : names)
    expected += std::to_string(PageSizeDictionary::GetCustomSizeMsId(CQString(name.c_str()))) + "\n";
  EXPECT_EQ(child.Output(), expected);
}

// Callers may keep pointers to entries, so replacing an entry has to write into the existing
// object and not put a new one in its place.
TEST(PageSizeDictionaryTest, CustomSizesAndNewEntriesAreAddedAndReplaced) {
  PageSizeDictionary dictionary(nullptr, true);
  const Dimension width(100, Dimension::UNITS_MILLIMETERS);
  const Dimension length(150, Dimension::UNITS_MILLIMETERS);
  PageSizeDictionaryEntry* custom =
      dictionary.AddCustomSize(CQString(u"Postcard"), width, length, ValueId(VAL_UNITS_METRIC), 0);
  EXPECT_EQ(custom->GetType(), PAGE_SIZE_TYPE_CUSTOM);
  EXPECT_EQ(custom->GetMsId(), PageSizeDictionary::GetCustomSizeMsId(CQString(u"Postcard")));
  // Entries added at run time take value identifiers from the dynamic range, which keeps them
  // apart from the fixed ones.
  EXPECT_GE(custom->GetValueId().GetValueEnum(), VAL_FIRST_DYNAMIC_ENUM_VALUE);
  // The name differs only in case and the length is 148 instead of 150 mm. That counts as the same
  // custom size, so the first entry is updated and the name still finds one.
  PageSizeDictionaryEntry* again = dictionary.AddCustomSize(CQString(u"postcard"), width,
                                                            Dimension(148, Dimension::UNITS_MILLIMETERS),
                                                            ValueId(VAL_UNITS_METRIC), 0);
  EXPECT_EQ(again, custom) << "the same name replaces the custom size";
  EXPECT_EQ(dictionary.GetPageSizeEntryRefs(CQString(u"Postcard")).size(), 1u);

  // A form brings its own number, 120, so none is worked out from the name. It may have the same
  // dimensions as the custom size without replacing it.
  PageSizeDictionaryEntry* form = dictionary.AddNewEntry(width, length, ValueId(VAL_UNITS_OF_FORM),
                                                         PAGE_SIZE_TYPE_MS_USER_FORM, CQString(), 120, CQString(u"Shop form"));
  EXPECT_EQ(dictionary.GetPageSizeEntryRefs(120).front(), form);
  // Flagging does not remove the entry: it can still be looked up by its value identifier, and it
  // carries the mark.
  EXPECT_TRUE(dictionary.FlagEntryForDeletion(form->GetValueId()));
  EXPECT_TRUE(dictionary.GetPageSizeEntryRef(form->GetValueId())->IsFlaggedForDeletion());
  // The changes are made on a copy, so the dictionary keeps the flagged entry until ReplaceEntry
  // writes the copy back. The old pointer then shows the new type.
  PageSizeDictionaryEntry revived = *form;
  revived.SetFlaggedForDeletion(false);
  revived.SetType(PAGE_SIZE_TYPE_TRANSIENT);
  EXPECT_TRUE(dictionary.ReplaceEntry(revived));
  EXPECT_EQ(form->GetType(), PAGE_SIZE_TYPE_TRANSIENT) << "entries keep their addresses";
}

// Dimensions given in inches are converted for display: 8.5 in is 215.9 mm and 11 in is 279.4 mm,
// written as 216 and 279. The last argument decides whether the unit follows.
TEST(PageSizeDictionaryTest, DimensionsAreWrittenInTheDisplayUnits) {
  const Dimension width(8.5, Dimension::UNITS_INCHES);
  const Dimension length(11, Dimension::UNITS_INCHES);
  EXPECT_EQ(PageSizeDictionaryEntry::GetPageSizeStringFromDimensions(width, length, ValueId(VAL_UNITS_ENGLISH), true),
            CQString(u"8.5 x 11 in"));
  EXPECT_EQ(PageSizeDictionaryEntry::GetPageSizeStringFromDimensions(width, length, ValueId(VAL_UNITS_METRIC), true),
            CQString(u"216 x 279 mm"));
  EXPECT_EQ(PageSizeDictionaryEntry::GetPageSizeStringFromDimensions(width, length, ValueId(VAL_UNITS_METRIC), false),
            CQString(u"216 x 279"));
}

}  // namespace
