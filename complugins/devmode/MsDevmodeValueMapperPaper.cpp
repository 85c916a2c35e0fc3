// The paper operations of MsDevmodeValueMapper: a paper size written into
// the public devmode, the devmode's paper fields normalised, the devmode's
// paper matched to a data-model page size, and the data model's page size
// written back.
#include <cstring>
#include <vector>

#include "complugins/capabilities/CapabilityRecords.h"
#include "complugins/devmode/MsDevmodeValueMapper.h"
#include "complugins/devmode/QDevmode.h"
#include "outside/Brannel/Number.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/QelvoExceptionTypes.h"
#include "outside/Brannel/QelvoTrace.h"
#include "outside/Coldra/ApplicationFeatureServicesBase.h"
#include "outside/Coldra/FeatureServices.h"
#include "outside/Coldra/MediaHandler.h"

namespace {

// While the page size option holds this value, ApplyPaperSettings does not overwrite the option
// and WritePaperFromDataModel leaves the devmode alone.
constexpr int VAL_PAGE_SIZE_KEPT = 6732;
constexpr int VAL_SECOND_COPY = 7261;
constexpr int FEAT_SECOND_COPY = 219;
constexpr int FEAT_MEDIA = 478;
constexpr int FEAT_EFFECTIVE_MEDIA = 477;
constexpr int FEAT_MEDIA_COL = 210;
constexpr int FEAT_MEDIA_SIZE = 168;
constexpr int FEAT_CUSTOM_SIZE = 164;
constexpr int FEAT_CUSTOM_WIDTH = 172;
constexpr int FEAT_CUSTOM_LENGTH = 173;
// Highest paper id that ApplyPaperSettings lets win over a form name or a pair of dimensions; 118
// itself still counts.
constexpr SHORT PAPER_LAST = 118;
constexpr int SETTINGS_DEFAULTS = 23003;

unsigned Bit(const DEVMODEW& dm, DWORD bit) { return (dm.dmFields & bit) != 0 ? 1 : 0; }

// The paper fields before or after a write.
void TracePaper(bool fAfter, const DEVMODEW& dm) {
  // The devmode fields are signed, so they pass through WORD first. A width of 40000 is stored as
  // -25536 and would otherwise be traced as a number above four billion.
  const auto paperSize = static_cast<unsigned>(static_cast<WORD>(dm.dmPaperSize));
  const auto width = static_cast<unsigned>(static_cast<WORD>(dm.dmPaperWidth));
  const auto length = static_cast<unsigned>(static_cast<WORD>(dm.dmPaperLength));
  const CQString formName = capabilities::ReadName(dm.dmFormName);
  if (fAfter) {
    Q_TRACE(DebugMessageCategory::INFO,
            u"++++SetMsPaperSize: AFTER DataModel: dmPaperSize=%u [%u x %u], FormName=%s, dmFields Bits=%u %u %u %u",
            paperSize, width, length, formName, Bit(dm, DM_PAPERSIZE), Bit(dm, DM_PAPERWIDTH), Bit(dm, DM_PAPERLENGTH),
            Bit(dm, DM_FORMNAME));
  } else {
    Q_TRACE(DebugMessageCategory::INFO,
            u"++++SetMsPaperSize: BEFORE DataModel: dmPaperSize=%u [%u x %u], FormName=%s, dmFields Bits=%u %u %u %u",
            paperSize, width, length, formName, Bit(dm, DM_PAPERSIZE), Bit(dm, DM_PAPERWIDTH), Bit(dm, DM_PAPERLENGTH),
            Bit(dm, DM_FORMNAME));
  }
}

bool Equivalent(const Dimension& a, const Dimension& b) {
  // The scoring loop and the check of the data model's own size in ApplyPaperSettings both use
  // this comparison, so they agree on when two sizes are the same. A changed tolerance shifts both
  // decisions.
  return Dimension::IsEquivalent(a, b, Dimension::UNITS_MILLIMETERS, 0, 0.499999);
}

// Reads of a settings list: defaults for the default settings, else values.
struct PaperReads {
  // Only a reference is held, so a PaperReads must not outlive the settings list it was made from.
  const ListOfFeaturesRef& settings;
  bool fDefaults;

  ValueId Option(const SettingIdentifier& setting) const {
    // Starts as unspecified because callers test the result with IsUnspecified or compare its
    // enum, and the read is asked to stay quiet about unsupported features.
    ValueId value(VAL_UNSPECIFIED);
    const OptionFeatureRef option = settings.GetOptionFeatureFromContext(setting);
    if (fDefaults)
      option.GetDefaultValue(value, QUIET_IF_UNSUPPORTED);
    else
      option.GetValue(value, QUIET_IF_UNSUPPORTED);
    return value;
  }
  Dimension Length(const SettingIdentifier& setting) const {
    Dimension value;
    const DimensionFeatureRef dimension = settings.GetDimensionFeatureFromContext(setting);
    if (fDefaults)
      dimension.GetDefaultValue(value, ASSERT_IF_UNSUPPORTED);
    else
      dimension.GetValue(value, QUIET_IF_UNSUPPORTED);
    return value;
  }
};

}  // namespace

void MsDevmodeValueMapper::SetMsPaperSizeFeaturesCurrentValues(DWORD dwPageSizeType, WORD wPaperSize, WORD wWidth,
                                                               WORD wLength, CQString formName) {
  // Callers of this overload get the normalising pass as well; the one below lets them choose.
  SetMsPaperSizeFeaturesCurrentValues(dwPageSizeType, wPaperSize, wWidth, wLength, formName, true);
}

// Checks its arguments before the first write, so a call rejected by an exception leaves the
// devmode as it was. After that the paper is stored either as a bare pair of dimensions or under
// its id, and dmFields is adjusted to say which of the paper fields count.
void MsDevmodeValueMapper::SetMsPaperSizeFeaturesCurrentValues(DWORD dwPageSizeType, WORD wPaperSize, WORD wWidth,
                                                               WORD wLength, const CQString& formName,
                                                               bool fNormalize) {
  // Without an id both dimensions are needed: id 0 with 2100 x 2970 passes, id 0 with 2100 x 0
  // throws.
  if (wPaperSize == 0 && (wWidth == 0 || wLength == 0)) {
    Q_THROW(ExceptionInvalidPaperSizeData,
            u"SetMsPaperSizeFeaturesCurrentValues() called with illegal combination of arguments set to zero: Paper "
            u"Size ID=%u, Paper Length=%u, PaperWidth=%u",
            0u, static_cast<unsigned>(wLength), static_cast<unsigned>(wWidth));
  }
  // With an id the dimensions may both be zero, but not just one: id 9 with 0 x 0 passes, id 9
  // with 2100 x 0 throws.
  if (wPaperSize != 0 && (wWidth == 0) != (wLength == 0)) {
    Q_THROW(ExceptionInvalidPaperSizeData,
            u"SetMsPaperSizeFeaturesCurrentValues() called with invalid dimensions.  One dimension is zero and one "
            u"non-zero: Paper Size ID=%u, Paper Length=%u, PaperWidth=%u",
            static_cast<unsigned>(wPaperSize), static_cast<unsigned>(wLength), static_cast<unsigned>(wWidth));
  }
  // CCHFORMNAME is 32 and counts the terminating null, so a name of 31 characters passes and one
  // of 32 throws.
  if (formName.GetLength() >= CCHFORMNAME) {
    Q_THROW(ExceptionInvalidFormName, u"SetMsPaperSizeFeaturesCurrentValues() called with FormName > 31 char limit.");
  }
  DEVMODEW* pDm = m_rMsDevmode.GetDevmode();
  if (pDm == nullptr) {
    Q_THROW(ExceptionInvalidArgumentNullPointer, u"SetMsPaperSizeFeaturesCurrentValues(): no public devmode.");
  }
  DEVMODEW& dm = *pDm;
  TracePaper(false, dm);

  // DMPAPER_USER together with both dimension bits means that the devmode already describes its
  // paper by measurements. It then stays in that form whatever page size type and id are passed
  // in.
  const bool fUserSizeWithDimensions = dm.dmPaperSize == DMPAPER_USER && (dm.dmFields & DM_PAPERLENGTH) != 0 &&
                                       (dm.dmFields & DM_PAPERWIDTH) != 0;
  if (fUserSizeWithDimensions || dwPageSizeType == PAGE_SIZE_TYPE_TRANSIENT) {
    dm.dmPaperSize = DMPAPER_USER;
    dm.dmPaperWidth = static_cast<SHORT>(wWidth);
    dm.dmPaperLength = static_cast<SHORT>(wLength);
    dm.dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
    dm.dmFormName[0] = 0;
    // The id 256 stays in dmPaperSize but its bit is cleared along with the name's, leaving width
    // and length as the valid description. In this state ApplyPaperSettings finds neither an id
    // nor a name bit and selects by dimensions.
    dm.dmFields &= ~(DM_FORMNAME | DM_PAPERSIZE);
    Q_TRACE(DebugMessageCategory::INFO,
            u"MsDevmodeValueMapper::SetMsPaperSizeFeaturesCurrentValues(): Writing transient size to dm as MsID 256 "
            u"for app. compatiblity.");
  } else {
    // A devmode with id 256 gets here only when a dimension bit is missing and the type is not
    // transient; replacing its id with a different one is then reported.
    Q_ASSERT(dm.dmPaperSize != DMPAPER_USER || static_cast<WORD>(dm.dmPaperSize) == wPaperSize,
             u"MsDevmodeValueMapper::SetMsPaperSizeFeaturesCurrentValues() ID of 256 unexpectedly being overwritten "
             u"with %u. \n\nNew assert added 17-DEC-10 but not enabled until later.",
             static_cast<unsigned>(wPaperSize));
    Q_ASSERT(wPaperSize != 0,
             u"MsDevmodeValueMapper::SetMsPaperSizeFeaturesCurrentValues(): 0 is not a valid value to be written to "
             u"dmPaperSize unless an application passed it in when specifying paper by dimensions.");
    // Kept before the overwrite, because the name and the dimension bits are only reworked when
    // the id really changes.
    const SHORT oldPaperSize = dm.dmPaperSize;
    dm.dmPaperSize = static_cast<SHORT>(wPaperSize);
    dm.dmFields |= DM_PAPERSIZE;
    dm.dmPaperLength = static_cast<SHORT>(wLength);
    dm.dmPaperWidth = static_cast<SHORT>(wWidth);
    const bool fChanged = oldPaperSize != dm.dmPaperSize;
    if (dwPageSizeType == PAGE_SIZE_TYPE_CUSTOM) {
      dm.dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
      if (fChanged) {
        // The old name belonged to the previous paper id. The whole buffer is cleared, not just
        // its first character, so no remainder of it stays in the devmode.
        std::memset(dm.dmFormName, 0, sizeof dm.dmFormName);
        dm.dmFields &= ~DM_FORMNAME;
      }
    } else if (fChanged) {
      // Going from id 1 to id 9, for example, drops both dimension bits and sets the name bit, so
      // that id and name describe the paper. The width and length written above stay in their
      // fields but no longer count. With an unchanged id, the name and these bits are left alone.
      dm.dmFields &= ~(DM_PAPERLENGTH | DM_PAPERWIDTH);
      capabilities::WriteName(dm.dmFormName, formName.View());
      dm.dmFields |= DM_FORMNAME;
    }
  }
  // Runs before the closing trace, so the AFTER line shows the normalised fields and not the raw
  // ones written above.
  if (fNormalize) NormalizeDevmodePaperSize();
  TracePaper(true, dm);
}

// Passes the public devmode through a temporary QDevmode and turns its success flag into 1 or 0.
// The callers here and in MsFeatureManager ignore that result.
DWORD MsDevmodeValueMapper::NormalizeDevmodePaperSize() {
  DEVMODEW* pDm = m_rMsDevmode.GetDevmode();
  QDevmode temporary(pDm);
  return temporary.NormalizeAndMakeDevmodePaperSizeSettingsValid(m_rMsDevmode.GetPrinterHandle(), pDm,
                                                                 m_pApplicationFeatureServices)
             ? 1
             : 0;
}

// Decides which devmode field identifies the paper, asks the media handler for candidates on that
// basis, scores them, and writes the chosen size into the settings list. Leaving early, for want
// of a devmode, paper bits or candidates, changes nothing in the list.
void MsDevmodeValueMapper::ApplyPaperSettings(const ListOfFeaturesRef& settings, MediaHandler& mediaHandler) {
  // The same code serves the default settings and other lists; for the defaults, comparisons must
  // use default values instead of current ones.
  const PaperReads reads{settings, settings.GetSettingsInstanceId().GetSettingsEnum() == SETTINGS_DEFAULTS};
  DEVMODEW* pDm = m_rMsDevmode.GetDevmode();
  if (pDm == nullptr) return;
  // As a SHORT, an id above 32767 turns negative and fails the range test below, so a name or
  // dimensions are preferred to it.
  const auto paperSize = static_cast<SHORT>(GetMsIntegerFeatureValue(FEAT_MS_INTERNAL_PAPER_SIZE));
  const auto width = static_cast<WORD>(GetMsIntegerFeatureValue(FEAT_MS_INTERNAL_PAPER_WIDTH));
  const auto length = static_cast<WORD>(GetMsIntegerFeatureValue(FEAT_MS_INTERNAL_PAPER_LENGTH));
  const CQString formName = capabilities::ReadName(pDm->dmFormName);
  const DWORD fields = pDm->dmFields;

  enum class Source { ById, ByName, ByDimensions };
  Source source;
  // The order is the priority. Id 9 wins even when a name is present; id 256 gives way to a form
  // name, then to a full pair of dimensions, and is looked up as an id only when neither is there.
  if ((fields & DM_PAPERSIZE) != 0 && paperSize >= 1 && paperSize <= PAPER_LAST) {
    source = Source::ById;
  } else if ((fields & DM_FORMNAME) != 0) {
    source = Source::ByName;
  } else if ((fields & DM_PAPERLENGTH) != 0 && (fields & DM_PAPERWIDTH) != 0) {
    source = Source::ByDimensions;
  } else if ((fields & DM_PAPERSIZE) != 0) {
    source = Source::ById;
  } else {
    Q_TRACE(DebugMessageCategory::INFO, u"No paper size information found in Devmode...leaving Data Model default size.");
    return;
  }

  const Dimension w(width, Dimension::UNITS_TENTHS_OF_MILLIMETER);
  const Dimension l(length, Dimension::UNITS_TENTHS_OF_MILLIMETER);
  std::vector<PageSize> candidates;
  switch (source) {
    case Source::ById:
      candidates = mediaHandler.GetPageSizes(paperSize, false);
      break;
    case Source::ByDimensions:
      candidates = mediaHandler.GetPageSizes(w, l, true, true);
      break;
    case Source::ByName:
      candidates = mediaHandler.GetPageSizes(formName);
      break;
  }
  if (candidates.empty()) return;

  const PageSize* best = nullptr;
  int bestPoints = 0;
  for (const PageSize& candidate : candidates) {
    // One point each for a matching id, matching size and, when selecting by name, matching name.
    // With id 1 and 2159 x 2794 in the devmode, a candidate with that id and size scores 2, one
    // with the id alone scores 1.
    int points = candidate.GetMsId() == paperSize ? 1 : 0;
    if (Equivalent(candidate.GetWidth(), w) && Equivalent(candidate.GetLength(), l)) ++points;
    if (source == Source::ByName && candidate.GetMsFormName().Compare(formName) == 0) ++points;
    // The strict comparison keeps the first of equally scored candidates, and one with no points
    // never becomes best, which leaves the choice to the fallbacks below.
    if (points > bestPoints) {
      best = &candidate;
      bestPoints = points;
    }
  }

  const SettingIdentifier pageSizeSetting(FEAT_MEDIA, FEAT_MEDIA_COL, FEAT_MEDIA_SIZE);
  const SettingIdentifier customWidth(FEAT_MEDIA, FEAT_MEDIA_COL, FEAT_CUSTOM_SIZE, FEAT_CUSTOM_WIDTH);
  const SettingIdentifier customLength(FEAT_MEDIA, FEAT_MEDIA_COL, FEAT_CUSTOM_SIZE, FEAT_CUSTOM_LENGTH);
  PageSize chosen;
  if (best != nullptr) {
    // Copied out because best points into the candidates vector.
    chosen = *best;
  } else if (Equivalent(reads.Length(customWidth), w) && Equivalent(reads.Length(customLength), l)) {
    // The data model's own choice has the devmode's size: it stays.
    chosen = mediaHandler.GetPageSize(reads.Option(pageSizeSetting));
  } else {
    chosen = mediaHandler.GetBestMatchPageSize(w, l, ValueId(VAL_UNSPECIFIED), true, candidates);
  }

  // Width and length are written whatever kind of size was chosen; the fallback above reads these
  // same settings to learn the size now in force.
  settings.GetDimensionFeatureFromContext(customWidth).SetValue(chosen.GetWidth());
  settings.GetDimensionFeatureFromContext(customLength).SetValue(chosen.GetLength());
  ListOfFeaturesRef customSize =
      settings.GetListOfFeaturesFromContext(SettingIdentifier(FEAT_MEDIA, FEAT_MEDIA_COL, FEAT_CUSTOM_SIZE));
  if (reads.Option(pageSizeSetting).GetValueEnum() == VAL_PAGE_SIZE_KEPT) {
    customSize.SetIsSpecified(false, false);
  } else {
    settings.GetOptionFeatureFromContext(pageSizeSetting).SetValue(chosen.GetValueId(), true, false);
  }

  // The effective media gets the same dimensions only if both conditions hold. Its page size
  // option is written back with its own value, not with the chosen one.
  if (reads.Option(SettingIdentifier(FEAT_SECOND_COPY)).GetValueEnum() == VAL_SECOND_COPY &&
      reads.Option(SettingIdentifier(FEAT_MEDIA_COL, FEAT_MEDIA_SIZE)).IsUnspecified()) {
    const SettingIdentifier secondPageSize(FEAT_EFFECTIVE_MEDIA, FEAT_MEDIA_COL, FEAT_MEDIA_SIZE);
    settings.GetOptionFeatureFromContext(secondPageSize).SetValue(reads.Option(secondPageSize), true, false);
    settings
        .GetDimensionFeatureFromContext(
            SettingIdentifier(FEAT_EFFECTIVE_MEDIA, FEAT_MEDIA_COL, FEAT_CUSTOM_SIZE, FEAT_CUSTOM_WIDTH))
        .SetValue(chosen.GetWidth());
    settings
        .GetDimensionFeatureFromContext(
            SettingIdentifier(FEAT_EFFECTIVE_MEDIA, FEAT_MEDIA_COL, FEAT_CUSTOM_SIZE, FEAT_CUSTOM_LENGTH))
        .SetValue(chosen.GetLength());
    // Copies the flag of the main custom size, so it has to come after the branch that may have
    // cleared that flag.
    settings.GetListOfFeaturesFromContext(SettingIdentifier(FEAT_EFFECTIVE_MEDIA, FEAT_MEDIA_COL, FEAT_CUSTOM_SIZE))
        .SetIsSpecified(customSize.IsSpecified(), false);
  }
}

void MsDevmodeValueMapper::WritePaperFromDataModel(FeatureServices& featureServices) {
  ValueId value(VAL_UNSPECIFIED);
  featureServices.GetFeatures()
      .GetListOfFeatures(FeatureId(FEAT_MEDIA))
      .GetListOfFeatures(FeatureId(FEAT_MEDIA_COL))
      .GetOptionFeature(FeatureId(FEAT_MEDIA_SIZE))
      .GetValue(value, QUIET_IF_UNSUPPORTED);
  // Without a definite page size there is nothing to convert, and the devmode keeps its paper.
  if (value.IsUnspecified() || value.GetValueEnum() == VAL_PAGE_SIZE_KEPT) return;
  const PageSize pageSize = featureServices.GetMediaHandlerRef().GetPageSize(value);
  // dmPaperWidth and dmPaperLength count tenths of a millimetre, so 215.9 mm becomes 2159.
  const int width = pageSize.GetWidth().GetValue(Dimension::UNITS_TENTHS_OF_MILLIMETER).GetIntValue(0.499999);
  const int length = pageSize.GetLength().GetValue(Dimension::UNITS_TENTHS_OF_MILLIMETER).GetIntValue(0.499999);
  DEVMODEW* pDm = m_rMsDevmode.GetDevmode();
  const CQString formName = pDm != nullptr ? capabilities::ReadName(pDm->dmFormName) : CQString();
  SetMsPaperSizeFeaturesCurrentValues(static_cast<DWORD>(pageSize.GetType()), static_cast<WORD>(pageSize.GetMsId()),
                                      static_cast<WORD>(width), static_cast<WORD>(length), formName);
}
