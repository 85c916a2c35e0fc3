// The paper between the devmode and the data model: a paper size written
// into the devmode (its argument checks, the application's size 256, the
// same id again, a custom type), the devmode's paper matched in the data
// model (the source of the match, ties, no point at all, the size 6732 and
// the second copy under 219), and the data model's page size written back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "outside/Brannel/QelvoExceptionTypes.h"
#include "outside/Coldra/FeatureServices.h"
#include "outside/Coldra/MediaHandler.h"
#include "outside/Coldra/SourceDataIntegratorInterfaces.h"
#include "platform/TextConversion.h"
#include "tests/complugins/devmode/MappingModel.h"
#include "tests/support/ReportRecorder.h"

namespace {

using devmodetest::MappedDevmode;

// The four dmFields bits that concern paper. The tests mask with them so that other bits of the
// devmode play no part in a comparison.
constexpr DWORD PAPER_BITS = DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH | DM_FORMNAME;

// Replaces the paper part of the devmode and leaves the other field bits alone. The values are
// written even when their bits are off, so a row can carry a number that no bit announces, such as
// the length 3556 beside DM_PAPERWIDTH alone.
void SetPaper(DEVMODEW& dm, DWORD fields, SHORT paperSize, SHORT width, SHORT length, const char16_t* formName) {
  dm.dmFields = (dm.dmFields & ~PAPER_BITS) | fields;
  dm.dmPaperSize = paperSize;
  dm.dmPaperWidth = width;
  dm.dmPaperLength = length;
  // The field is zeroed first because copy() writes no terminator. With at most CCHFORMNAME - 1
  // units copied, the last one stays zero and the name always ends.
  std::memset(dm.dmFormName, 0, sizeof dm.dmFormName);
  std::u16string(formName).copy(dm.dmFormName, CCHFORMNAME - 1);
}

// Reads one option of the settings. The value starts as VAL_UNSPECIFIED, so that is the answer if
// GetValue() writes nothing.
ValueId OptionValue(const ListOfFeaturesRef& settings, const SettingIdentifier& setting) {
  ValueId value(VAL_UNSPECIFIED);
  settings.GetOptionFeatureFromContext(setting).GetValue(value);
  return value;
}

// Gives a length as a whole number of tenths of a millimetre, the unit of dmPaperWidth and
// dmPaperLength, so that sizes of the data model and the devmode compare as integers.
int Tenths(const Dimension& length) {
  return length.GetValue(Dimension::UNITS_TENTHS_OF_MILLIMETER).GetIntValue(0.499999);
}

// The numbers lead from the outer feature inwards. Below 478 and 210, 168 is the page size option
// and 164 is the list that holds the custom width (172) and length (173).
const SettingIdentifier PAGE_SIZE(478, 210, 168);
const SettingIdentifier CUSTOM_WIDTH(478, 210, 164, 172);
const SettingIdentifier CUSTOM_LENGTH(478, 210, 164, 173);

// A manager taking part in the mapping model, on a PostScript driver.
class PaperMapping : public ::testing::Test {
 protected:
  PaperMapping() : mapped(devmodetest::PS_COLOR_PPD), model(mapped.MakePopulatedModel()) {}
  FeatureServices& Features() { return model->GetFeatureServices(); }
  // Fetched anew on each call. The tests rely on a value set through one returned list being
  // visible through the next.
  ListOfFeaturesRef Current() { return Features().GetFeatures(); }
  // Carries the devmode's paper into the data model. The opposite direction is
  // GetCurrentSettingsAndWriteToMsDevmode().
  void Apply() { mapped.manager.ApplyPaperSettings(Current(), model->GetMediaHandler()); }
  int CustomSize(const SettingIdentifier& setting) {
    Dimension value;
    Current().GetDimensionFeatureFromContext(setting).GetValue(value);
    return Tenths(value);
  }

  // Must stay declared before model: members are initialised in this order, and the constructor
  // builds model from mapped. It also outlives model on destruction.
  MappedDevmode mapped;
  std::unique_ptr<DataModelManager> model;
};

// --- A paper size into the devmode

TEST_F(PaperMapping, ArgumentChecksRefuseBeforeWriting) {
  struct Row {
    WORD id;
    WORD width;
    WORD length;
    std::u16string name;
    const char16_t* message;
    bool fFormName;  // ExceptionInvalidFormName, else ExceptionInvalidPaperSizeData
  };
  // With id 0 both dimensions are needed, so either one missing is refused. With id 9 a single
  // zero dimension is refused with another text. The last name has 32 units, one more than fits
  // beside the terminator.
  const Row rows[] = {
      {0, 0, 2970, u"",
       u"SetMsPaperSizeFeaturesCurrentValues() called with illegal combination of arguments set to zero: Paper Size "
       u"ID=0, Paper Length=2970, PaperWidth=0",
       false},
      {0, 2100, 0, u"",
       u"SetMsPaperSizeFeaturesCurrentValues() called with illegal combination of arguments set to zero: Paper Size "
       u"ID=0, Paper Length=0, PaperWidth=2100",
       false},
      {9, 2100, 0, u"",
       u"SetMsPaperSizeFeaturesCurrentValues() called with invalid dimensions.  One dimension is zero and one "
       u"non-zero: Paper Size ID=9, Paper Length=0, PaperWidth=2100",
       false},
      {9, 2100, 2970, std::u16string(32, u'x'),
       u"SetMsPaperSizeFeaturesCurrentValues() called with FormName > 31 char limit.", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(platform::Utf16ToUtf8(row.message));
    // A copy of the whole devmode, all Size() bytes of it and not only the paper fields. The
    // memcmp at the end thus catches a write made anywhere before the exception.
    std::vector<BYTE> before(reinterpret_cast<BYTE*>(mapped.Dm()),
                             reinterpret_cast<BYTE*>(mapped.Dm()) + mapped.devmode.Size());
    std::string message;
    // Stays false unless the form name exception is caught, so it tells the two exception types
    // apart. If nothing is thrown, message stays empty and the text comparison fails as well.
    bool fFormName = false;
    try {
      mapped.manager.SetMsPaperSizeFeaturesCurrentValues(PAGE_SIZE_TYPE_STANDARD, row.id, row.width, row.length,
                                                         CQString(row.name), false);
      ADD_FAILURE() << "accepted";
    } catch (const ExceptionInvalidFormName& exception) {
      fFormName = true;
      message = exception.what();
    } catch (const ExceptionInvalidPaperSizeData& exception) {
      message = exception.what();
    }
    EXPECT_EQ(fFormName, row.fFormName);
    EXPECT_EQ(message, platform::Utf16ToUtf8(row.message));
    EXPECT_EQ(std::memcmp(before.data(), mapped.Dm(), before.size()), 0);
  }
}

// Each row sets up a devmode, then writes 2100 by 2970 and the name "Given" over it. What happens
// to the id, the bits and the name depends on the size type and on what the devmode held before.
TEST_F(PaperMapping, WritesAPaperSize) {
  struct Row {
    const char* what;
    DWORD type;
    WORD id;
    // The devmode before.
    DWORD fields;
    SHORT paperSize;
    const char16_t* formName;
    // After.
    SHORT expectedSize;
    DWORD expectedFields;
    const char16_t* expectedName;
  };
  const DWORD DIMENSIONS = DM_PAPERWIDTH | DM_PAPERLENGTH;
  // In the first row 256 with both dimension bits counts as the application's own, so id 9 is
  // ignored, while DM_PAPERSIZE, DM_FORMNAME and the name are cleared. In the third row
  // DM_PAPERLENGTH is missing, so 256 has no such protection and becomes A4. Where the devmode
  // already holds id 9, the name "Old" survives, but a custom type still adds the dimension bits.
  const Row rows[] = {
      {"an application's size 256 stays whatever id comes", PAGE_SIZE_TYPE_STANDARD, 9,
       DM_PAPERSIZE | DIMENSIONS | DM_FORMNAME, DMPAPER_USER, u"Old", DMPAPER_USER, DIMENSIONS, u""},
      {"a transient size becomes 256", PAGE_SIZE_TYPE_TRANSIENT, 9, DM_PAPERSIZE | DM_FORMNAME, DMPAPER_LETTER,
       u"Letter", DMPAPER_USER, DIMENSIONS, u""},
      {"256 without both dimension bits is overwritten", PAGE_SIZE_TYPE_STANDARD, 9, DM_PAPERSIZE | DM_PAPERWIDTH,
       DMPAPER_USER, u"", DMPAPER_A4, DM_PAPERSIZE | DM_FORMNAME, u"Given"},
      {"the same id changes no form name or bit", PAGE_SIZE_TYPE_STANDARD, 9, DM_PAPERSIZE | DIMENSIONS | DM_FORMNAME,
       DMPAPER_A4, u"Old", DMPAPER_A4, DM_PAPERSIZE | DIMENSIONS | DM_FORMNAME, u"Old"},
      {"a new id takes the form name", PAGE_SIZE_TYPE_STANDARD, 9, DM_PAPERSIZE | DIMENSIONS, DMPAPER_LETTER, u"Old",
       DMPAPER_A4, DM_PAPERSIZE | DM_FORMNAME, u"Given"},
      {"a custom size keeps its dimensions and drops the name", PAGE_SIZE_TYPE_CUSTOM, 9, DM_PAPERSIZE | DM_FORMNAME,
       DMPAPER_LETTER, u"Old", DMPAPER_A4, DM_PAPERSIZE | DIMENSIONS, u""},
      {"a custom size with the same id keeps the name", PAGE_SIZE_TYPE_CUSTOM, 9, DM_PAPERSIZE | DM_FORMNAME,
       DMPAPER_A4, u"Old", DMPAPER_A4, DM_PAPERSIZE | DIMENSIONS | DM_FORMNAME, u"Old"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    DEVMODEW& dm = *mapped.Dm();
    // The old dimensions 1000 by 2000 differ from the 2100 by 2970 passed below. The checks on
    // width and length therefore show that both are written in every row, even where the id or the
    // bits stay as they were.
    SetPaper(dm, row.fields, row.paperSize, 1000, 2000, row.formName);
    mapped.manager.SetMsPaperSizeFeaturesCurrentValues(row.type, row.id, 2100, 2970, CQString(u"Given"), false);
    EXPECT_EQ(dm.dmPaperSize, row.expectedSize);
    EXPECT_EQ(dm.dmFields & PAPER_BITS, row.expectedFields);
    EXPECT_EQ(std::u16string(dm.dmFormName), row.expectedName);
    EXPECT_EQ(dm.dmPaperWidth, 2100);
    EXPECT_EQ(dm.dmPaperLength, 2970);
    // A name written or cleared whole leaves nothing behind its terminator.
    if (row.expectedSize != DMPAPER_USER) {
      // This is the index of the terminator. For "Given" it is 5, so units 5 to 31 must be zero.
      const size_t used = std::u16string(dm.dmFormName).size();
      for (size_t i = used; i < CCHFORMNAME; ++i) EXPECT_EQ(dm.dmFormName[i], 0) << i;
    }
  }
}

// Counterpart of the refused name of 32 units: 31 is the longest name that leaves room for the
// terminator.
TEST_F(PaperMapping, FormNameOfThirtyOneCharactersIsTakenWhole) {
  const std::u16string name31(31, u'y');
  SetPaper(*mapped.Dm(), DM_PAPERSIZE, DMPAPER_LETTER, 0, 0, u"");
  mapped.manager.SetMsPaperSizeFeaturesCurrentValues(PAGE_SIZE_TYPE_STANDARD, 9, 2100, 2970, CQString(name31), false);
  EXPECT_EQ(std::u16string(mapped.Dm()->dmFormName), name31);
  // Id 0 with both dimensions is an application's size.
  mapped.manager.SetMsPaperSizeFeaturesCurrentValues(PAGE_SIZE_TYPE_TRANSIENT, 0, 2100, 2970, CQString(), false);
  EXPECT_EQ(mapped.Dm()->dmPaperSize, DMPAPER_USER);
}

// Both cases are reported as a failed check but still carried out, so the tests look at the report
// and at the number written.
TEST_F(PaperMapping, OverwritingTheApplicationsSizeOrWritingIdZeroIsReported) {
  // 256 without its dimension bits, overwritten.
  SetPaper(*mapped.Dm(), DM_PAPERSIZE, DMPAPER_USER, 2100, 2970, u"");
  testsupport::ReportRecorder reports;
  mapped.manager.SetMsPaperSizeFeaturesCurrentValues(PAGE_SIZE_TYPE_STANDARD, 9, 2100, 2970, CQString(), false);
  EXPECT_EQ(reports.Assertions().size(), 1u);
  EXPECT_EQ(mapped.Dm()->dmPaperSize, DMPAPER_A4);
  // The first report is dropped so that the next count belongs to the second call alone. By then
  // the devmode holds A4, so the one report can only come from the id 0.
  reports.Clear();
  mapped.manager.SetMsPaperSizeFeaturesCurrentValues(PAGE_SIZE_TYPE_STANDARD, 0, 2100, 2970, CQString(), false);
  EXPECT_EQ(reports.Assertions().size(), 1u);
  EXPECT_EQ(mapped.Dm()->dmPaperSize, 0);
}

// --- The devmode's paper in the data model

TEST_F(PaperMapping, SourceOfTheMatch) {
  struct Row {
    const char* what;
    DWORD fields;
    SHORT paperSize;
    SHORT width;
    SHORT length;
    const char16_t* formName;
    int expected;
  };
  // An id is the first source, then the form name, then the dimensions. The rows at 118 and 119
  // show the border: 118 goes by number though a form name is set, 119 goes by the form name if
  // there is one and by number otherwise. Dimensions count only when both of their bits are set.
  const Row rows[] = {
      {"id 118 by number, form name set", DM_PAPERSIZE | DM_FORMNAME, 118, 0, 0, u"Named Form",
       devmodetest::VAL_SIZE_118},
      {"id 119 with a form name by name", DM_PAPERSIZE | DM_FORMNAME, 119, 0, 0, u"Named Form",
       devmodetest::VAL_NAMED_FORM},
      {"id 119 alone by number", DM_PAPERSIZE, 119, 0, 0, u"", devmodetest::VAL_SIZE_119},
      {"a standard id", DM_PAPERSIZE | DM_FORMNAME, DMPAPER_LEGAL, 0, 0, u"Named Form", devmodetest::VAL_LEGAL},
      {"the form name alone", DM_FORMNAME, 0, 0, 0, u"Letter", devmodetest::VAL_LETTER},
      {"the dimensions alone", DM_PAPERWIDTH | DM_PAPERLENGTH, 0, 2159, 3556, u"", devmodetest::VAL_LEGAL},
      {"the form name before the dimensions", DM_FORMNAME | DM_PAPERWIDTH | DM_PAPERLENGTH, 0, 2159, 3556,
       u"Letter", devmodetest::VAL_LETTER},
      {"one dimension bit is no source", DM_PAPERWIDTH, 0, 2159, 3556, u"", devmodetest::VAL_A4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Reset for each row, as the rows share one model. Only the last row expects A4, so in the
    // others a value left untouched fails, and in the last it shows that nothing was matched.
    Current().GetOptionFeatureFromContext(PAGE_SIZE).SetValue(ValueId(devmodetest::VAL_A4));
    SetPaper(*mapped.Dm(), row.fields, row.paperSize, row.width, row.length, row.formName);
    Apply();
    EXPECT_EQ(OptionValue(Current(), PAGE_SIZE), ValueId(row.expected));
  }
}

TEST_F(PaperMapping, ChosenSizeGivesTheCustomSize) {
  // The devmode gives no dimensions here, so the 2159 by 3556 expected below must come from the
  // Legal entry that the id found.
  SetPaper(*mapped.Dm(), DM_PAPERSIZE, DMPAPER_LEGAL, 0, 0, u"");
  Apply();
  EXPECT_EQ(CustomSize(CUSTOM_WIDTH), 2159);
  EXPECT_EQ(CustomSize(CUSTOM_LENGTH), 3556);
  // The list around width and length must be specified too, not just the two values in it.
  EXPECT_TRUE(Current().GetListOfFeaturesFromContext(SettingIdentifier(478, 210, 164)).IsSpecified());
}

TEST_F(PaperMapping, TieIsWonByTheFirstCandidate) {
  // A4 and "A4 Plus" share the id 9 and the dimensions.
  const std::vector<PageSize> candidates = model->GetMediaHandler().GetPageSizes(9, false);
  ASSERT_EQ(candidates.size(), 2u);
  SetPaper(*mapped.Dm(), DM_PAPERSIZE, DMPAPER_A4, 2100, 2970, u"");
  // Starts from a size outside the tie, so an Apply() that changes nothing cannot pass.
  Current().GetOptionFeatureFromContext(PAGE_SIZE).SetValue(ValueId(devmodetest::VAL_LETTER));
  Apply();
  EXPECT_EQ(OptionValue(Current(), PAGE_SIZE), candidates[0].GetValueId());
  // By name the form name decides between them.
  SetPaper(*mapped.Dm(), DM_PAPERSIZE | DM_FORMNAME, 200, 2100, 2970, u"A4 Plus");
  Apply();
  EXPECT_EQ(OptionValue(Current(), PAGE_SIZE), ValueId(devmodetest::VAL_A4_PLUS));
}

TEST_F(PaperMapping, NoPointForAnyCandidate) {
  struct Row {
    const char* what;
    int customWidth;  // the data model's custom size before
    int customLength;
    int expected;
  };
  // A form name found without case (no exact name point), no id and other
  // dimensions: no candidate has a point.
  const Row rows[] = {
      {"the data model's own size stays when its custom size is the devmode's", 1234, 2345, devmodetest::VAL_LEGAL},
      {"else the best match for the size", 1500, 2500, devmodetest::VAL_A4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Legal is neither the size asked for nor the best match, so its survival in the first row and
    // its replacement in the second can be told apart.
    Current().GetOptionFeatureFromContext(PAGE_SIZE).SetValue(ValueId(devmodetest::VAL_LEGAL));
    // The custom size alone decides between the rows. 1234 by 2345 equals the devmode's
    // dimensions, so Legal stays although it measures 2159 by 3556 itself. 1500 by 2500 differs,
    // and the page size moves to A4.
    Current().GetDimensionFeatureFromContext(CUSTOM_WIDTH).SetValue(Dimension(row.customWidth, 6));
    Current().GetDimensionFeatureFromContext(CUSTOM_LENGTH).SetValue(Dimension(row.customLength, 6));
    SetPaper(*mapped.Dm(), DM_PAPERSIZE | DM_FORMNAME, 300, 1234, 2345, u"named form");
    Apply();
    EXPECT_EQ(OptionValue(Current(), PAGE_SIZE), ValueId(row.expected));
  }
}

// Checks one special page size in both directions: first the devmode's Letter must not replace it,
// then it must not replace the devmode's Letter.
TEST_F(PaperMapping, KeptSizeIsNeitherOverwrittenNorWrittenBack) {
  Current().GetOptionFeatureFromContext(PAGE_SIZE).SetValue(ValueId(devmodetest::VAL_KEPT_SIZE));
  SetPaper(*mapped.Dm(), DM_PAPERSIZE, DMPAPER_LETTER, 0, 0, u"");
  Apply();
  EXPECT_EQ(OptionValue(Current(), PAGE_SIZE), ValueId(devmodetest::VAL_KEPT_SIZE));
  // The custom size is left out as well: its list stays unspecified, where
  // ChosenSizeGivesTheCustomSize finds it specified.
  EXPECT_FALSE(Current().GetListOfFeaturesFromContext(SettingIdentifier(478, 210, 164)).IsSpecified());

  SetPaper(*mapped.Dm(), DM_PAPERSIZE | DM_FORMNAME, DMPAPER_LETTER, 0, 0, u"Letter");
  // Copies the public structure only, which is enough because the number, the bits and the form
  // name are all in it.
  const DEVMODEW before = *mapped.Dm();
  // Mode 1 does write a page size in DataModelsPageSizeIntoTheDevmode, so an unchanged devmode
  // here is due to the kept size and not to the mode.
  mapped.manager.GetCurrentSettingsAndWriteToMsDevmode(Features(), 1, false);
  EXPECT_EQ(mapped.Dm()->dmPaperSize, before.dmPaperSize);
  EXPECT_EQ(mapped.Dm()->dmFields & PAPER_BITS, before.dmFields & PAPER_BITS);
  EXPECT_EQ(std::u16string(mapped.Dm()->dmFormName), u"Letter");
}

TEST_F(PaperMapping, SecondCopyUnderSheetRule) {
  struct Row {
    int sheetRule;
    bool fMediaSizeUnspecified;  // (210, 168)
    bool fCopied;
  };
  // The copy needs both conditions: the sheet rule VAL_SHEET_AS_DOCUMENT and an unspecified (210,
  // 168). The second and third rows each break one of them.
  const Row rows[] = {
      {devmodetest::VAL_SHEET_AS_DOCUMENT, true, true},
      {devmodetest::VAL_SHEET_AS_DOCUMENT, false, false},
      {devmodetest::VAL_SHEET_BOOKLET, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.sheetRule << (row.fMediaSizeUnspecified ? " 168 unspecified" : ""));
    Current().GetOptionFeatureFromContext(SettingIdentifier(219)).SetValue(ValueId(row.sheetRule));
    OptionFeatureRef mediaSize = Current().GetOptionFeatureFromContext(SettingIdentifier(210, 168));
    // The rows share one model, so each sets the value again before it withdraws the specified
    // state. Otherwise the first row's state would carry over into the second.
    mediaSize.SetValue(ValueId(devmodetest::VAL_A4));
    if (row.fMediaSizeUnspecified) mediaSize.SetIsSpecified(false, false);
    // The copy under 477 starts with values of its own, 1000 by 1500. After Apply() they are
    // either still there or replaced by Legal's 2159 by 3556, which shows whether the copy took
    // place.
    Current().GetOptionFeatureFromContext(SettingIdentifier(477, 210, 168)).SetValue(ValueId(devmodetest::VAL_A4));
    Current().GetDimensionFeatureFromContext(SettingIdentifier(477, 210, 164, 172)).SetValue(Dimension(1000, 6));
    Current().GetDimensionFeatureFromContext(SettingIdentifier(477, 210, 164, 173)).SetValue(Dimension(1500, 6));
    SetPaper(*mapped.Dm(), DM_PAPERSIZE, DMPAPER_LEGAL, 0, 0, u"");
    Apply();
    EXPECT_EQ(CustomSize(SettingIdentifier(477, 210, 164, 172)), row.fCopied ? 2159 : 1000);
    EXPECT_EQ(CustomSize(SettingIdentifier(477, 210, 164, 173)), row.fCopied ? 3556 : 1500);
    // The second page size keeps its own value.
    EXPECT_EQ(OptionValue(Current(), SettingIdentifier(477, 210, 168)), ValueId(devmodetest::VAL_A4));
    // The specified state of the list under 477 must agree with that under 478 in each row,
    // including those where no dimensions are copied.
    EXPECT_EQ(Current().GetListOfFeaturesFromContext(SettingIdentifier(477, 210, 164)).IsSpecified(),
              Current().GetListOfFeaturesFromContext(SettingIdentifier(478, 210, 164)).IsSpecified());
  }
}

TEST_F(PaperMapping, DefaultsTakeTheDevmodesPaper) {
  // The devmode's paper goes into the defaults when the model integrates
  // the manager.
  MappedDevmode letter(devmodetest::PS_COLOR_PPD);
  // The paper has to be in the devmode before MakePopulatedModel(), because the defaults are taken
  // while the model is built. The fixture's model already exists at this point, hence the second
  // devmode.
  SetPaper(*letter.Dm(), DM_PAPERSIZE | DM_FORMNAME, DMPAPER_LETTER, 0, 0, u"Letter");
  auto letterModel = letter.MakePopulatedModel();
  EXPECT_EQ(letterModel->GetFeatureServices().GetOptionFeature(PAGE_SIZE).GetDefaultValue(),
            ValueId(devmodetest::VAL_LETTER));
}

TEST_F(PaperMapping, DataModelsPageSizeIntoTheDevmode) {
  struct Row {
    DWORD mode;
    int pageSize;
    SHORT expected;
  };
  const Row rows[] = {
      {0, devmodetest::VAL_LETTER, DMPAPER_LETTER},
      {1, devmodetest::VAL_LETTER, DMPAPER_LETTER},
      // Modes 2 and 3 write no paper.
      {2, devmodetest::VAL_LEGAL, DMPAPER_A4},
      {3, devmodetest::VAL_LEGAL, DMPAPER_A4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mode);
    // Each row starts from A4 again. For modes 2 and 3 the data model holds Legal, so an A4
    // afterwards means that the paper was not written.
    SetPaper(*mapped.Dm(), DM_PAPERSIZE | DM_FORMNAME, DMPAPER_A4, 0, 0, u"A4");
    Current().GetOptionFeatureFromContext(PAGE_SIZE).SetValue(ValueId(row.pageSize));
    mapped.manager.GetCurrentSettingsAndWriteToMsDevmode(Features(), row.mode, false);
    EXPECT_EQ(mapped.Dm()->dmPaperSize, row.expected);
  }
}

}  // namespace
