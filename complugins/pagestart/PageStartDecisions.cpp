/*
 * Settles at the start of a page how a job is redirected, collated and copied, and whether its
 * layout needs the insertion list rebuilt. DecideJobAndPageSets makes the job's decisions on page
 * 1 and stores them in the PDEV; later pages only read them there. When the plug-in makes the
 * copies itself, each page is also compared with the one before, and a change of paper, tray,
 * weight or media type starts a new page set. DecideLayout is a separate entry that runs the
 * layout features on the public devmode.
 */
#include "complugins/pagestart/PageStartDecisions.h"

#include <filesystem>
#include <system_error>

#include "complugins/devmode/MsDevmodeFeatureAndValueTables.h"
#include "complugins/devmode/MsFeatureManager.h"
#include "complugins/devmode/PagesPerSheet.h"
#include "complugins/devmode/QDevmode.h"
#include "complugins/insertion/QPdlInsertionData.h"
#include "complugins/layout/LayoutFeatureManager.h"
#include "complugins/output/RedirectFiles.h"
#include "complugins/pdev/QOemPdev.h"
#include "outside/Brannel/Application.h"
#include "outside/Brannel/AttributeBytesIndexedList.h"
#include "outside/Brannel/ProductData.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/QelvoTrace.h"
#include "platform/Files.h"
#include "platform/HandleTable.h"
#include "platform/MachineDirectory.h"

namespace pagestart {

namespace {

constexpr AttributeBytesFeatureId FEAT_JOB_TYPE = 36;
constexpr AttributeBytesFeatureId FEAT_COLLATION = 45;
constexpr AttributeBytesFeatureId FEAT_SCALE = 160;
constexpr AttributeBytesFeatureId FEAT_MEDIA_SIZE = 168;
constexpr AttributeBytesFeatureId FEAT_MEDIA_TYPE = 174;
constexpr AttributeBytesFeatureId FEAT_MEDIA_WEIGHT = 175;
constexpr AttributeBytesFeatureId FEAT_MEDIA_SOURCE = 193;
constexpr AttributeBytesFeatureId FEAT_MEDIA_COL = 210;
constexpr AttributeBytesFeatureId FEAT_NUP = 215;
constexpr AttributeBytesFeatureId FEAT_BOOKLET = 216;
constexpr AttributeBytesFeatureId FEAT_BOOKLET_LAYOUT = 219;
constexpr AttributeBytesFeatureId FEAT_DOCUMENT_MEDIA = 477;
constexpr AttributeBytesFeatureId FEAT_MEDIA_HANDLING = 751;

// This value has two roles: the collection helpers below answer it when a collection is missing,
// and the collation and N-up tests compare with it as a setting.
constexpr DWORD VAL_UNSPECIFIED = 5001;
constexpr DWORD VAL_COLLATED = 5410;
constexpr DWORD VAL_ONE_SIDED = 5420;
constexpr DWORD VAL_OUTPUT_FORMAT_EPS = 5162;
constexpr DWORD VAL_OUTPUT_FORMAT_ARCHIVE = 5163;
constexpr DWORD VAL_ONE_PAGE_PER_SHEET = 7240;
constexpr DWORD VAL_BOOKLET_LAYOUT_MODE_2 = 7260;
constexpr DWORD VAL_BOOKLET_LAYOUT_SCALED = 7262;
constexpr DWORD VAL_DEVICE_COLLATION_ON = 7858;
constexpr DWORD VAL_JOB_TYPE_FAX = 7894;
constexpr DWORD VAL_MEDIA_HANDLING_MODE_2 = 9685;
constexpr DWORD VAL_MEDIA_SIZE_EXCLUDED_FROM_MODE_2 = 6732;
constexpr DWORD VAL_FULL_SCALE = 100;
constexpr int FAMILY_ALWAYS_COLLATES = 11322;

DWORD Option(QDevmode& devmode, AttributeBytesFeatureId feature) {
  return static_cast<DWORD>(devmode.GetOptionValueFromAttributeBytes(feature));
}

// Feature 168 or 175 of the media collection inside the document-media
// collection; unspecified when either collection is missing.
DWORD DocumentMediaOption(QDevmode& devmode, AttributeBytesFeatureId feature) {
  AttributeBytesIndexedList documentMedia;
  AttributeBytesIndexedList media;
  // The media collection is nested in the document-media one, so the outer must be fetched before
  // the inner is looked up in it.
  if (!devmode.GetCollectionFromAttributeBytes(FEAT_DOCUMENT_MEDIA, documentMedia) ||
      !documentMedia.GetCollection(FEAT_MEDIA_COL, media)) {
    return VAL_UNSPECIFIED;
  }
  return static_cast<DWORD>(media.GetOptionValue(feature));
}

// A feature of the job's media collection; unspecified without it.
DWORD MediaOption(QDevmode& devmode, AttributeBytesFeatureId feature) {
  AttributeBytesIndexedList media;
  if (!devmode.GetCollectionFromAttributeBytes(FEAT_MEDIA_COL, media)) return VAL_UNSPECIFIED;
  return static_cast<DWORD>(media.GetOptionValue(feature));
}

// The walk-up job's port: a redirect file unless the port is the NUL port
// or an existing file; then the walk-up collation from items 57 and 56.
void DecideWalkUp(QOemPdev& pdev, QDevmode& devmode, MsFeatureManager& features) {
  CQString port;
  pdev.GetItem(QOEMPDEV_ITEM_WALKUP_PORT, port);
  // A blank port is ruled out before the file system is asked. A port that contains
  // DEVICE_PORT_NAME or names no existing file goes on to the NUL test and, failing that, is
  // redirected.
  if (!port.IsBlank() && port.Find(DEVICE_PORT_NAME) < 0 && PortNamesExistingFile(port)) {
    Q_ASSERT(false,
             u"The Travenor Driver has detected you are printing to a file (see below for full path).  If this is "
             u"correct, please click 'No' below.  If this is not correct, please report this issue to Orrindal or "
             u"Kessvar.\n\n\t %s",
             port);
  } else if (port.CompareNoCase(CQString(u"NUL")) == 0) {
    Q_TRACE(DebugMessageCategory::INFO,
            u"TVR is connected to NUL port - bypassing Qelvo Spooler. Output will be discarded.");
  } else {
    // Set before the file is created, so the job counts as redirected even when the path stored
    // below is empty.
    pdev.SetItem(QOEMPDEV_ITEM_REDIRECT_JOB, DWORD{1});
    // A new private file of the output road; when none can be made the road
    // makes one at the job's first write.
    const CQString redirectName = outputroad::CreateRedirectFile();
    pdev.SetItem(QOEMPDEV_ITEM_REDIRECT_FILE_PATH, redirectName);
    Q_TRACE(DebugMessageCategory::INFO, u"Walkup Workflow sDevRedirectJobName is %s", redirectName);
  }

  // The flag is only ever raised here; an item of 0 leaves it as it was.
  if (pdev.GetItemNumber(QOEMPDEV_ITEM_DRIVER_COLLATION) != 0) pdev.m_fDriverCollation = 1;
  const DWORD jobCollation = Option(devmode, FEAT_COLLATION);
  const DWORD outputFormat = features.GetMsOptionFeatureValue(FEAT_MS_PS_OUTPUT_FORMAT);
  const DWORD deviceCollation = pdev.GetItemNumber(QOEMPDEV_ITEM_COLLATION_SETTING);
  // The three inputs are kept in the PDEV beside the decision. DecideDriverCollation runs next
  // and, for a product that supports or requires driver collation, replaces them and
  // m_fCollationWanted with its own.
  pdev.m_adwJobSettings[JOB_SETTING_JOB_COLLATION] = jobCollation;
  pdev.m_adwJobSettings[JOB_SETTING_OUTPUT_FORMAT] = outputFormat;
  pdev.m_adwJobSettings[JOB_SETTING_DEVICE_COLLATION] = deviceCollation;
  // A job collation other than 5001 always gives false. With 5001, a device collation of 5001
  // gives true whatever the output format, while 7858 gives true only if the format is neither
  // 5162 nor 5163.
  const bool fWanted = (deviceCollation == VAL_UNSPECIFIED && jobCollation == VAL_UNSPECIFIED) ||
                       (deviceCollation == VAL_DEVICE_COLLATION_ON && jobCollation == VAL_UNSPECIFIED &&
                        outputFormat != VAL_OUTPUT_FORMAT_EPS && outputFormat != VAL_OUTPUT_FORMAT_ARCHIVE);
  pdev.m_fCollationWanted = fWanted ? 1 : 0;
}

// Whether the plug-in makes the job's copies itself; when it does, the core
// driver makes one copy and the job is redirected.
void DecideDriverCollation(QOemPdev& pdev, QDevmode& devmode, MsFeatureManager& features) {
  const ProductData* product = pdev.m_pProductData;
  if (product == nullptr) return;
  const bool fRequired = product->IsModelRequireDriverCollation();
  // Without a product, or with one that neither requires nor supports driver collation, the PDEV
  // keeps what DecideWalkUp set.
  if (!fRequired && !product->IsDriverCollationSupported()) return;

  const bool fBooklet = devmode.GetBooleanValueFromAttributeBytes(FEAT_BOOKLET);
  CQString application;
  devmode.GetStringItem(DEVMODE_KEY_CALLING_APPLICATION, application);
  const bool fAcrobat = Application::IsApplicationFromAdobeAcrobatFamily(application);
  const DWORD jobCollation = Option(devmode, FEAT_COLLATION);
  const DWORD outputFormat = features.GetMsOptionFeatureValue(FEAT_MS_PS_OUTPUT_FORMAT);
  pdev.m_adwJobSettings[JOB_SETTING_OUTPUT_FORMAT] = outputFormat;
  pdev.m_adwJobSettings[JOB_SETTING_DEVICE_COLLATION] = VAL_UNSPECIFIED;
  bool fWanted = true;
  // For this family fWanted stays true whatever the job says, and the job collation is recorded as
  // unspecified to match.
  if (product->GetControllerFamily(true) == FAMILY_ALWAYS_COLLATES) {
    pdev.m_adwJobSettings[JOB_SETTING_JOB_COLLATION] = VAL_UNSPECIFIED;
  } else {
    pdev.m_adwJobSettings[JOB_SETTING_JOB_COLLATION] = jobCollation;
    // A job with a collation value of its own still qualifies when the model requires driver
    // collation, the job is no booklet and it comes from the Acrobat family.
    fWanted = jobCollation == VAL_UNSPECIFIED || (fRequired && !fBooklet && fAcrobat);
  }
  pdev.m_fCollationWanted = fWanted ? 1 : 0;
  if (!fWanted) return;

  const DWORD copies = features.GetMsIntegerFeatureValue(FEAT_MS_COPIES);
  const DWORD collate = features.GetMsOptionFeatureValue(FEAT_MS_COLLATION);
  pdev.m_dwJobCopies = copies;
  pdev.m_adwJobSettings[JOB_SETTING_COLLATE] = collate;
  // Three copies with collate 5410 set the flag. One copy, or three with another collate value,
  // clear it, and the job is then neither tracked nor redirected by this function.
  pdev.m_fPdevHandlesCopies = copies > 1 && collate == VAL_COLLATED ? 1 : 0;
  if (!pdev.m_fPdevHandlesCopies) return;

  // These values are recorded on page 1 only. PaperCheckSkipped reads them for the pages that
  // follow, so they must be in place before TrackPageSets first runs.
  pdev.m_dwTrackedNup = Option(devmode, FEAT_NUP);
  pdev.m_fTrackedBooklet = fBooklet ? 1 : 0;
  pdev.m_dwTrackedSidesImaged = features.GetMsOptionFeatureValue(FEAT_MS_INTERNAL_SIDES_IMAGED);
  pdev.m_adwJobSettings[JOB_SETTING_TRACKED_MEDIA_SIZE] = DocumentMediaOption(devmode, FEAT_MEDIA_SIZE);
  pdev.m_adwTrackedJobFeatures[0] = Option(devmode, FEAT_JOB_TYPE);
  pdev.m_adwTrackedJobFeatures[1] = Option(devmode, FEAT_BOOKLET_LAYOUT);
  pdev.m_adwTrackedJobFeatures[2] = Option(devmode, FEAT_MEDIA_HANDLING);
  pdev.m_dwTrackedFeature160 = static_cast<DWORD>(devmode.GetIntegerValueFromAttributeBytes(FEAT_SCALE));
  // The count was saved in m_dwJobCopies above; this must not move ahead of that read, or the
  // saved count would be 1. Left at 3, the core driver would multiply the copies the plug-in
  // makes.
  features.SetMsIntegerFeatureValue(FEAT_MS_COPIES, 1);
  pdev.SetItem(QOEMPDEV_ITEM_REDIRECT_JOB, DWORD{1});
}

// Whether the job's settings leave the paper of a sheet alone: layouts that
// place pages by rules of their own, one-sided or booklet jobs, one page
// per sheet.
bool PaperCheckSkipped(const QOemPdev& pdev) {
  const DWORD jobType = pdev.m_adwTrackedJobFeatures[0];
  const DWORD bookletLayout = pdev.m_adwTrackedJobFeatures[1];
  const DWORD mediaHandling = pdev.m_adwTrackedJobFeatures[2];
  const DWORD mediaSize = pdev.m_adwJobSettings[JOB_SETTING_TRACKED_MEDIA_SIZE];
  // The fax exception covers only the first group. A fax job with booklet layout 7260 is not
  // skipped for that reason, but it is still skipped when it is one-sided, a booklet or has N-up
  // 7240.
  return (jobType != VAL_JOB_TYPE_FAX &&
          (bookletLayout == VAL_BOOKLET_LAYOUT_MODE_2 ||
           (mediaHandling == VAL_MEDIA_HANDLING_MODE_2 && mediaSize != VAL_UNSPECIFIED &&
            mediaSize != VAL_MEDIA_SIZE_EXCLUDED_FROM_MODE_2))) ||
         (bookletLayout == VAL_BOOKLET_LAYOUT_SCALED && pdev.m_dwTrackedFeature160 != VAL_FULL_SCALE) ||
         pdev.m_dwTrackedSidesImaged == VAL_ONE_SIDED || pdev.m_fTrackedBooklet != 0 ||
         pdev.m_dwTrackedNup == VAL_UNSPECIFIED || pdev.m_dwTrackedNup == VAL_ONE_PAGE_PER_SHEET;
}

// After a ResetDC: whether the first page of a sheet comes on another paper.
bool PaperChanged(QOemPdev& pdev, const DEVMODEW& publicDevmode) {
  bool fChanged = false;
  const LONG size = publicDevmode.dmPaperSize;
  const LONG length = publicDevmode.dmPaperLength;
  const LONG width = publicDevmode.dmPaperWidth;
  // m_dwPagesCounted does not yet include this page, hence the + 1. With four pages per sheet,
  // counts of 0 and 4 give remainder 1 and so mark the first page of a sheet, while a count of 2
  // gives 3 and is passed over. The skip test comes first, so GetPagesPerSheet is not asked about
  // an unspecified N-up.
  if (!PaperCheckSkipped(pdev) && (pdev.m_dwPagesCounted + 1) % GetPagesPerSheet(pdev.m_dwTrackedNup) == 1) {
    const bool fCustom = (publicDevmode.dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH)) != 0;
    if (fCustom) {
      // Custom paper is the same only if the last paper was custom too and both length and width
      // match; dmPaperSize is not consulted.
      fChanged = !(pdev.m_fLastPaperCustom && pdev.m_lLastPaperLength == length && pdev.m_lLastPaperWidth == width);
    } else {
      fChanged = pdev.m_lLastPaperSize != size;
    }
    // Remembered only for pages that begin a sheet, so a paper change in the middle of a sheet is
    // judged when the next sheet begins, against the paper of the last sheet checked.
    pdev.m_fLastPaperCustom = fCustom ? 1 : 0;
    pdev.m_lLastPaperSize = size;
    pdev.m_lLastPaperLength = length;
    pdev.m_lLastPaperWidth = width;
  }
  // This flag is apart from the return value: it follows dmPaperSize on every call, also when the
  // sheet check is skipped. While the previous size is -1 it stays 0; going from 9 to 1 sets it.
  pdev.m_wPaperChanged = pdev.m_lPreviousPaperSize != -1 && pdev.m_lPreviousPaperSize != size ? 1 : 0;
  pdev.m_lPreviousPaperSize = size;
  return fChanged;
}

// The page sets of a job whose copies the plug-in makes.
void TrackPageSets(QOemPdev& pdev, bool fResetDC, const DEVMODEW* pPublicDevmode, QDevmode& devmode,
                   MsFeatureManager& features) {
  const DWORD jobType = Option(devmode, FEAT_JOB_TYPE);
  const DWORD weight = DocumentMediaOption(devmode, FEAT_MEDIA_WEIGHT);
  const DWORD mediaType = MediaOption(devmode, FEAT_MEDIA_TYPE);
  DWORD tray = VAL_UNSPECIFIED;
  // A fax job takes its tray from the job's media collection; other jobs take the input bin of the
  // Microsoft features, mapped to the same kind of value so that both can be compared with the
  // last page's.
  if (jobType == VAL_JOB_TYPE_FAX) {
    tray = MediaOption(devmode, FEAT_MEDIA_SOURCE);
  } else {
    const DWORD bin = features.GetAccessObject().GetMsFeatureValue(FEAT_MS_INTERNAL_INPUT_TRAY_DEFSOURCE, false);
    tray = static_cast<DWORD>(features.GetValuEnumFromMsInputBinId(bin));
  }

  // PaperChanged also updates the remembered paper, so it must run before the page is counted
  // below, and only after a ResetDC that brought a devmode.
  const bool fPaperChanged = fResetDC && pPublicDevmode != nullptr && PaperChanged(pdev, *pPublicDevmode);
  bool fTrayChanged = false;
  // One difference is enough, and then all three values are replaced, so the next page is compared
  // with this one.
  if (tray != pdev.m_adwLastPageValues[0] || weight != pdev.m_adwLastPageValues[1] ||
      mediaType != pdev.m_adwLastPageValues[2]) {
    pdev.m_adwLastPageValues[0] = tray;
    pdev.m_adwLastPageValues[1] = weight;
    pdev.m_adwLastPageValues[2] = mediaType;
    fTrayChanged = true;
  }
  // The reset comes before the increments, so the page that brings the change is the first of its
  // set. If pages 1 to 3 match and page 4 uses another tray, page 4 ends with 4 pages counted and
  // 1 in the set.
  if (fPaperChanged || fTrayChanged) pdev.m_dwPagesInSet = 0;
  ++pdev.m_dwPagesCounted;
  ++pdev.m_dwPagesInSet;
}

}  // namespace

bool PortNamesExistingFile(const CQString& port) {
  std::error_code error;
  const std::filesystem::path path = platform::NativePath(port.View());
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  // A folder does not count as a file to print to, nor does a path whose status cannot be had.
  if (error || !std::filesystem::exists(status) || std::filesystem::is_directory(status)) return false;
  // A device or pipe is a file the spooler prints to; it is not opened,
  // which could wait on it.
  if (!std::filesystem::is_regular_file(status)) return true;
  // OPEN_EXISTING keeps the test from creating the file, and full sharing keeps it from clashing
  // with others that have it open. A file that cannot be opened for reading counts as not there.
  const HANDLE file = CreateFileW(port, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

void DecideJobAndPageSets(HANDLE /*hPrinter*/, QOemPdev& pdev, bool fResetDC, const DEVMODEW* pPublicDevmode,
                          QDevmode& devmode, MsFeatureManager& features) {
  // The walk-up decision comes first because the driver collation decision may overwrite its
  // results. Both come before the tracking below, so page 1 is itself counted as soon as it turns
  // m_fPdevHandlesCopies on.
  if (pdev.m_dwPageNumber == 1) {
    if (pdev.m_fWalkUp) DecideWalkUp(pdev, devmode, features);
    DecideDriverCollation(pdev, devmode, features);
  }
  if (pdev.m_fPdevHandlesCopies) TrackPageSets(pdev, fResetDC, pPublicDevmode, devmode, features);
}

void DecideLayout(HANDLE hPrinter, QOemPdev& pdev, QPdlInsertionData& list, DEVMODEW* pPublicDevmode) {
  // Without a public devmode there are no settings to lay out from, and the insertion list is left
  // alone.
  if (pPublicDevmode == nullptr) return;
  QDevmode devmode(pPublicDevmode);
  LayoutFeatureManager layout;
  layout.Initialize(hPrinter, devmode);
  layout.Handle_STARTPAGE(devmode, pdev);
  // The items are read after Handle_STARTPAGE has run on the same PDEV, and either one being
  // nonzero is enough to ask for the rebuild.
  if (pdev.GetItemNumber(QOEMPDEV_ITEM_REBUILD_INSERTIONS) != 0 ||
      pdev.GetItemNumber(QOEMPDEV_ITEM_ROTATION_REBUILD) != 0) {
    list.RequestRebuild();
  }
}

}  // namespace pagestart
