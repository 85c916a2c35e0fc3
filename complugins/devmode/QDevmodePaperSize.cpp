// QDevmode::NormalizeAndMakeDevmodePaperSizeSettingsValid: the public
// devmode's paper fields made to describe one page size of the printer.
//
// Applications fill the four paper fields (number, width, length, form
// name) in many ways and often leave them disagreeing. The repairs run in a
// fixed order: the form-id fall-back for one application's form indices,
// Tabloid as 11x17, width and length in portrait order, then a match by
// number, by form name or by dimensions, else the user's default size.
#include <cstring>
#include <limits>
#include <vector>

#include "complugins/capabilities/CapabilityRecords.h"
#include "complugins/devmode/QDevmode.h"
#include "outside/Brannel/CForms.h"
#include "outside/Brannel/DeviceSettingsManager.h"
#include "outside/Brannel/OperatingSystem.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/QelvoExceptionTypes.h"
#include "outside/Brannel/QelvoTrace.h"
#include "outside/Coldra/ApplicationFeatureServicesBase.h"

namespace {

constexpr SHORT PAPER_TABLOID = 3;
constexpr SHORT PAPER_11X17 = 17;
// The last standard paper number; larger ones are form indices.
constexpr SHORT PAPER_LAST = 118;
constexpr LONG FEATURE_FORM_ID_FALLBACK = 720;
constexpr int VAL_PAGE_SIZE_LETTER = 6430;
constexpr int VAL_PAGE_SIZE_A4 = 6436;
// The one application whose form indices the fall-back turns into paper.
constexpr const WCHAR* FORM_ID_FALLBACK_APPLICATION = u"excel.exe";

bool IsUserSizeWithDimensions(const DEVMODEW& dm) {
  return dm.dmPaperSize == DMPAPER_USER && (dm.dmFields & DM_PAPERLENGTH) != 0 &&
         (dm.dmFields & DM_PAPERWIDTH) != 0;
}

// A length of the data model as the devmode keeps it: tenths of a
// millimetre truncated toward zero to 16 bits. Lengths beyond the range of
// int are held at its ends first, as the conversion would be undefined.
SHORT ToDevmodeLength(const Dimension& length) {
  double value = length.GetDoubleValue(Dimension::UNITS_TENTHS_OF_MILLIMETER, 0, 0.499999);
  if (!(value > std::numeric_limits<int>::min())) value = std::numeric_limits<int>::min();
  if (value > std::numeric_limits<int>::max()) value = std::numeric_limits<int>::max();
  return static_cast<SHORT>(static_cast<int>(value));
}

Dimension FromDevmodeLength(SHORT length) { return Dimension(length, Dimension::UNITS_TENTHS_OF_MILLIMETER); }

// The page size's form name (its display string when it has none) into
// dmFormName: at most 31 units, cut on a code-point boundary, the rest zero.
void WriteFormName(DEVMODEW& dm, const PageSize& pageSize) {
  const CQString& name = pageSize.GetMsFormName().IsEmpty() ? pageSize.GetDisplayString() : pageSize.GetMsFormName();
  capabilities::WriteName(dm.dmFormName, name.View());
}

// The form-id fall-back: one application hands the spooler's form index as
// paper number; on printers that ask for it, a built-in or printer form
// becomes the user's default paper before matching.
void ApplyFormIdFallback(HANDLE hPrinter, DEVMODEW& dm) {
  DeviceSettingsManager deviceSettings(hPrinter);
  if (!deviceSettings.GetBooleanValueFromAttributeBytes(FEATURE_FORM_ID_FALLBACK)) return;
  Q_TRACE(DebugMessageCategory::INFO,
          u"QDevmode:: Entering FormID Fallback Mode Special Feature(FIDFM), the incoming formID is %i",
          static_cast<int>(dm.dmPaperSize));
  QDevmode application(&dm);
  CQString applicationName;
  application.GetStringItem(DEVMODE_KEY_CALLING_APPLICATION, applicationName);
  if (applicationName.Compare(FORM_ID_FALLBACK_APPLICATION) == 0) {
    Q_TRACE(DebugMessageCategory::INFO, u"++++ (FIDFM) Supported Application Detected");
    CForms forms(hPrinter, true);
    Q_TRACE(DebugMessageCategory::INFO, u"++++ (FIDFM) Retrieving Form Info");
    // GetFormW answers null for any number outside the table.
    if (const CForms::_QLV_FORM_INFO* form = forms.GetFormW(dm.dmPaperSize)) {
      Q_TRACE(DebugMessageCategory::INFO, u"++++ (FIDFM) Valid Form Detected");
      Q_TRACE(DebugMessageCategory::INFO, u"++++ (FIDFM) FormID = %i", static_cast<int>(dm.dmPaperSize));
      Q_TRACE(DebugMessageCategory::INFO, u"++++ (FIDFM) Form Name = %s", capabilities::ReadName(form->szName));
      Q_TRACE(DebugMessageCategory::INFO, u"++++ (FIDFM) Form Type = %lx", form->dwFlags);
      if (form->dwFlags != FORM_USER) {
        if (!OperatingSystem::IsMetricCountry()) {
          Q_TRACE(DebugMessageCategory::INFO, u"++++ (FIDFM) Changing outgoing formid to DMPAPER_LETTER");
          dm.dmPaperSize = DMPAPER_LETTER;
        } else {
          Q_TRACE(DebugMessageCategory::INFO, u"++++ (FIDFM) Changing outgoing formid to DMPAPER_A4");
          dm.dmPaperSize = DMPAPER_A4;
        }
      }
    }
  }
  Q_TRACE(DebugMessageCategory::INFO,
          u"QDevmode:: Exiting FormID Fallback Mode Special Feature(FIDFM), the outgoing formID is %i",
          static_cast<int>(dm.dmPaperSize));
}

std::vector<PageSize> FindPageSizes(DEVMODEW& dm, ApplicationFeatureServicesBase& services) {
  const bool fUserSizeWithDimensions = IsUserSizeWithDimensions(dm);
  const CQString formName = capabilities::ReadName(dm.dmFormName);
  std::vector<PageSize> found;
  if ((dm.dmFields & DM_PAPERSIZE) != 0 && !fUserSizeWithDimensions) {
    found = services.GetPageSizes(dm.dmPaperSize, false);
    if (found.empty() && !formName.IsEmpty()) found = services.GetPageSizes(formName);
  }
  if (found.empty() && (dm.dmFields & DM_FORMNAME) != 0 && !fUserSizeWithDimensions)
    found = services.GetPageSizes(formName);
  if (found.empty()) {
    if ((dm.dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH)) == 0) {
      Q_TRACE(DebugMessageCategory::INFO,
              u"QDevmode::NormalizeAndMakeDevmodePaperSizeSettingsValid() Match failed for ID and formname. dmFields "
              u"bits not set for dims, but trying dims as last resort.");
    }
    found = services.GetPageSizes(FromDevmodeLength(dm.dmPaperWidth), FromDevmodeLength(dm.dmPaperLength), true,
                                  true);
  }
  return found;
}

void ApplyDefaultPageSize(DEVMODEW& dm, ApplicationFeatureServicesBase& services) {
  const bool fEnglish = services.GetDefaultPageSizeUnits().GetValueEnum() == VAL_UNITS_ENGLISH;
  const PageSize oPageSize = services.GetPageSize(ValueId(fEnglish ? VAL_PAGE_SIZE_LETTER : VAL_PAGE_SIZE_A4));
  Q_ASSERT(oPageSize.GetMsId() != 0, u"MsId for default paper size is unexpectedly 0.");
  dm.dmPaperSize = static_cast<SHORT>(oPageSize.GetMsId());
  dm.dmPaperWidth = ToDevmodeLength(oPageSize.GetWidth());
  dm.dmPaperLength = ToDevmodeLength(oPageSize.GetLength());
  WriteFormName(dm, oPageSize);
  dm.dmFields &= ~(DM_PAPERLENGTH | DM_PAPERWIDTH | DM_FORMNAME);
  dm.dmFields |= DM_PAPERSIZE;
  Q_TRACE(DebugMessageCategory::INFO,
          u"++++NormalizeAndMakeDevmodePaperSizeSettingsValid() failed to match...reverting to default paper size.");
}

void ApplyMatch(DEVMODEW& dm, const PageSize& match) {
  if (Q_ASSERT(match.GetMsId() != 0, u"MsID returned from AppliacationFeatureServices is unexpectely zero! Leaving "
                                     u"dmPaperSize unchanged.")) {
    if (IsUserSizeWithDimensions(dm)) {
      dm.dmFields &= ~DM_PAPERSIZE;
    } else {
      dm.dmPaperSize = static_cast<SHORT>(match.GetMsId());
      dm.dmFields |= DM_PAPERSIZE;
    }
  }
  dm.dmPaperWidth = ToDevmodeLength(match.GetWidth());
  dm.dmPaperLength = ToDevmodeLength(match.GetLength());
  // Sizes that the devmode carries by their dimensions.
  const bool fByDimensions = match.GetType() == PAGE_SIZE_TYPE_CUSTOM || match.GetType() == PAGE_SIZE_TYPE_TRANSIENT;
  if (fByDimensions) dm.dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
  if (IsUserSizeWithDimensions(dm) || fByDimensions) {
    dm.dmFormName[0] = 0;
    dm.dmFields &= ~DM_FORMNAME;
  } else {
    WriteFormName(dm, match);
  }
  Q_TRACE(DebugMessageCategory::INFO,
          u"++++NormalizeAndMakeDevmodePaperSizeSettingsValid(): Found match and updated as necessary.");
}

}  // namespace

bool QDevmode::NormalizeAndMakeDevmodePaperSizeSettingsValid(HANDLE hPrinter, DEVMODEW* pDevmode,
                                                             ApplicationFeatureServicesBase* pServices) {
  if (pDevmode == nullptr) {
    Q_THROW(ExceptionInvalidArgumentNullPointer,
            u"NormalizeAndMakeDevmodePaperSizeSettingsValid(): Invalid argument, NULL pDevmode.");
  }
  DEVMODEW& dm = *pDevmode;
  if (dm.dmPaperSize > PAPER_LAST) ApplyFormIdFallback(hPrinter, dm);
  if (dm.dmPaperSize == PAPER_TABLOID) dm.dmPaperSize = PAPER_11X17;
  if (dm.dmPaperWidth > dm.dmPaperLength) {
    std::swap(dm.dmPaperWidth, dm.dmPaperLength);
    Q_TRACE(DebugMessageCategory::INFO,
            u"++++NormalizeAndMakeDevmodePaperSizeSettingsValid(): Width was > Length.  Swapped to fix.");
  }
  if (pServices == nullptr) return false;

  const std::vector<PageSize> found = FindPageSizes(dm, *pServices);
  if (found.empty()) {
    ApplyDefaultPageSize(dm, *pServices);
  } else {
    ApplyMatch(dm, found.front());
  }
  return true;
}
