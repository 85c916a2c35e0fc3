// The driver's PDEV adjustments (paper margins, imageable origin and area,
// true colour), the fit-to-paper condition asked at the start of the prolog
// and the N-up patch written at the end of the setup section.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "complugins/booklet/QelvoPsBookletVerticalFeature.h"
#include "complugins/devmode/QDevmode.h"
#include "complugins/layout/LayoutFeatureManager.h"
#include "complugins/pdev/QOemPdev.h"
#include "outside/Brannel/AttributeBytesIndexedList.h"
#include "outside/Brannel/Dimension.h"
#include "outside/Brannel/PrintDriver.h"
#include "outside/Brannel/ProductData.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/QelvoTrace.h"
#include "outside/WorkflowLibrary/WorkflowBase.h"
#include "platform/DeviceObject.h"
#include "platform/Devmode.h"
#include "platform/PrinterDriverDescription.h"
#include "platform/PrinterPluginModel.h"

namespace {

// Setting identifiers for the getters of QDevmode and its collections; a changed number reads
// another setting. Three of them form one nested lookup in IsLayoutConditionMet: collection 477,
// inside it collection 210, inside that the option 168.
constexpr AttributeBytesFeatureId FEAT_JOB_TYPE = 36;
constexpr AttributeBytesFeatureId FEAT_SCALE_PERCENT = 160;
constexpr AttributeBytesFeatureId FEAT_MEDIA_SIZE = 168;
constexpr AttributeBytesFeatureId FEAT_MEDIA_COL = 210;
constexpr AttributeBytesFeatureId FEAT_NUP = 215;
constexpr AttributeBytesFeatureId FEAT_BOOKLET = 216;
constexpr AttributeBytesFeatureId FEAT_NUP_BORDERS = 217;
constexpr AttributeBytesFeatureId FEAT_FIT_LAYOUT = 219;
constexpr AttributeBytesFeatureId FEAT_USE_STANDARD_MARGINS = 311;
constexpr AttributeBytesFeatureId FEAT_EFFECTIVE_COL = 477;
constexpr AttributeBytesFeatureId FEAT_MEDIA_HANDLING = 751;

// Has its own meaning at each use: the paper margin handler takes it as standard margins,
// IsLayoutConditionMet takes it as one page per sheet for N-up and as no output paper for the
// media size.
constexpr LONG VAL_UNSPECIFIED = 5001;
constexpr LONG VAL_MEDIA_SIZE_NOT_AN_OUTPUT_PAPER = 6732;
constexpr LONG VAL_FIT_TO_OUTPUT_PAPER = 7260;
constexpr LONG VAL_SCALE_BY_PERCENT = 7262;
constexpr LONG VAL_NUP_MARGIN_PATCH = 7610;
constexpr LONG VAL_JOB_TYPE_FAX = 7894;
constexpr LONG VAL_MEDIA_HANDLING_OUTPUT_PAPER = 9685;
constexpr LONG UNSCALED_PERCENT = 100;

// The patch texts: the largest margin as the N-up layout's paper margin, or
// the N-up borders off.
constexpr char NUP_MARGIN_PATCH_FORMAT[] = "\r\n%%QLV Nup Margin Patch\r\n/papermarg_nup %u def\r\n";
// Copied byte for byte, so the comment sign stands once here, while the format above doubles it
// for snprintf; both texts reach the spooler with a single one.
constexpr char NUP_BORDERS_OFF[] = "\r\n%QLV Disable Nup Borders\r\n/framenup false def\r\n";
constexpr std::size_t NUP_PATCH_BUFFER = 255;

// The imageable origin and area buffer: origin x and y, width and length,
// four signed 32-bit values in device pixels.
struct ImageableArea {
  LONG x;
  LONG y;
  LONG cx;
  LONG cy;
};
// The handler compares cbBuffer with this size and copies the structure as raw bytes, so padding
// or an added field would break both.
static_assert(sizeof(ImageableArea) == 16);

// An edge moved inwards by a margin (towards the end of the axis for the
// left and top edges, towards its start for the right and bottom ones),
// held within the 32-bit range.
LONG Inset(LONG edge, LONG margin, bool fStartEdge) {
  // The sum is formed in 64 bits because a signed 32-bit overflow is undefined. With a margin of
  // 4230, a left edge of 0 becomes 4230 and a right edge of 210000 becomes 205770; a start edge of
  // 2147483000 moved by 1000 is held at 2147483647.
  const std::int64_t moved = fStartEdge ? std::int64_t{edge} + margin : std::int64_t{edge} - margin;
  return static_cast<LONG>(std::clamp<std::int64_t>(moved, std::numeric_limits<LONG>::min(),
                                                     std::numeric_limits<LONG>::max()));
}

}  // namespace

// Narrows the imageable area in the caller's buffer by the margins found for the paper. The buffer
// and the done flag change only on the path that runs to the end; each earlier return leaves both
// as they came.
HRESULT LayoutFeatureManager::Handle_GetPDEVAdjustment_PAPER_MARGIN(WorkflowBase& workflow, QDevmode& roQDm,
                                                                    DEVOBJ* pdevobj, PVOID pBuffer, DWORD cbBuffer,
                                                                    BOOL* pbAdjustmentDone) {
  // A buffer of another size is not an error here: the call succeeds and the flag stays unset.
  // This test must stay ahead of the cast below, which relies on the exact size.
  if (cbBuffer != sizeof(PDEV_ADJUST_PAPER_MARGIN) || pBuffer == nullptr) return S_OK;
  if (!Q_ASSERT(roQDm.GetPPublicDevmode(),
                u"LayoutFeatureManager::Handle_GetPDEVAdjustment_PAPER_MARGIN returning E_FAIL!")) {
    return E_FAIL;
  }
  const DEVMODEW& devmode = *roQDm.GetPPublicDevmode();
  const LONG standard = roQDm.GetOptionValueFromAttributeBytes(FEAT_USE_STANDARD_MARGINS);
  Q_TRACE(DebugMessageCategory::INFO, u"Handle_GetPDEVAdjustment_PAPER_MARGIN(): dmPaperSize=%u, UseStandardMargins=%u",
          static_cast<unsigned>(static_cast<WORD>(devmode.dmPaperSize)),
          static_cast<unsigned>(standard == VAL_STANDARD_MARGINS));
  // Standard margins and an unspecified setting go on; with any other value the driver's own area
  // stands.
  if (standard != VAL_STANDARD_MARGINS && standard != VAL_UNSPECIFIED) return S_OK;

  const ProductData* pProductData = workflow.GetProductDataObj();
  if (!Q_ASSERT(pProductData != nullptr)) return S_OK;
  RECTL& area = static_cast<PDEV_ADJUST_PAPER_MARGIN*>(pBuffer)->rcImageableArea;
  RECT margins{};
  // The rectangle is a copy taken before any edge moves, so the margins are worked out from the
  // driver's original area. They start at zero, so a margin left unset moves no edge. Area and
  // margins are both in micrometres and can be combined directly.
  GetMarginsForPaper(*pProductData, pdevobj != nullptr ? pdevobj->hPrinter : nullptr, devmode.dmPaperSize,
                     RECT{area.left, area.top, area.right, area.bottom}, margins, Dimension::UNITS_MICROMETERS);
  // Left and top grow, right and bottom shrink: the vertical axis runs downwards, with top the
  // smaller value.
  area.left = Inset(area.left, margins.left, true);
  area.top = Inset(area.top, margins.top, true);
  area.right = Inset(area.right, margins.right, false);
  area.bottom = Inset(area.bottom, margins.bottom, false);
  if (pbAdjustmentDone != nullptr) *pbAdjustmentDone = TRUE;
  return S_OK;
}

HRESULT LayoutFeatureManager::Handle_GetPDEVAdjustment_PDEV_ADJUST_IMAGEABLE_ORIGIN_AREA_TYPE(
    const ProductData* pProductData, QDevmode& roQDm, DEVOBJ* pdevobj, PVOID pBuffer, DWORD cbBuffer,
    BOOL* pbAdjustmentDone, bool* pfFound) {
  // Required here, unlike in the paper margin handler, because the flag is written below without
  // another null test.
  if (!Q_ASSERT(pbAdjustmentDone)) return S_OK;
  // Only a buffer that holds the whole answer is read or written.
  if (pBuffer == nullptr || cbBuffer != sizeof(ImageableArea)) return S_OK;
  const DEVMODEW* pDM = roQDm.GetPPublicDevmode();
  if (!Q_ASSERT(pDM, u"LayoutFeatureManager::Handle_GetPDEVAdjustment_PDEV_ADJUST_IMAGEABLE_ORIGIN_AREA_TYPE "
                     u"returning E_FAIL!")) {
    return E_FAIL;
  }
  // Read for the trace alone; the setting does not end this handler early as it does the paper
  // margin one.
  const LONG standard = roQDm.GetOptionValueFromAttributeBytes(FEAT_USE_STANDARD_MARGINS);
  Q_TRACE(DebugMessageCategory::INFO,
          u"Handle_GetPDEVAdjustment_PDEV_ADJUST_IMAGEABLE_ORIGIN_AREA_TYPE(): dmPaperSize=%u, UseStandardMargins=%u",
          static_cast<unsigned>(static_cast<WORD>(pDM->dmPaperSize)),
          static_cast<unsigned>(standard == VAL_STANDARD_MARGINS));
  if (pProductData == nullptr) return S_OK;

  const HANDLE hPrinter = pdevobj != nullptr ? pdevobj->hPrinter : nullptr;
  const ULONGLONG driverType = PrintDriver::GetDriverCapability(hPrinter, PrintDriver::CAPABILITY_PDL_MASK);
  // The bytes are copied out and back rather than cast, as an untyped buffer promises no alignment
  // for the structure. The incoming values seed origin and size, which GetUnidrvPaperSizeData
  // receives along with the devmode.
  ImageableArea area{};
  std::memcpy(&area, pBuffer, sizeof area);
  POINT origin{area.x, area.y};
  SIZE size{area.cx, area.cy};
  const int answered = GetUnidrvPaperSizeData(*pProductData, hPrinter, driverType, *pDM, origin, size, pfFound);
  // Only a nonzero answer raises the flag; zero leaves it as the caller set it. Origin and size
  // are copied back in either case.
  if (answered != 0) *pbAdjustmentDone = TRUE;
  area = ImageableArea{origin.x, origin.y, size.cx, size.cy};
  std::memcpy(pBuffer, &area, sizeof area);
  return S_OK;
}

// Turns true colour off for a booklet job whose devmode asks for monochrome. It never turns colour
// on, and jobs without booklet are left alone. A wrong buffer gives E_FAIL here, where the two
// handlers above return S_OK.
HRESULT LayoutFeatureManager::Handle_PSCRIPT_GetPDEVAdjustment_PDEV_USE_TRUE_COLOR_TYPE(DEVOBJ* pdevobj,
                                                                                       QDevmode& qDevmode,
                                                                                       PVOID pBuffer, DWORD cbBuffer,
                                                                                       BOOL* pbAdjustmentDone) {
  if (cbBuffer != sizeof(PDEV_USE_TRUE_COLOR) || pBuffer == nullptr) return E_FAIL;
  if (pdevobj == nullptr || pdevobj->pOEMDM == nullptr || qDevmode.GetPPublicDevmode() == nullptr) return S_OK;
  if (!qDevmode.GetBooleanValueFromAttributeBytes(FEAT_BOOKLET)) return S_OK;
  auto* pTrueColour = static_cast<PDEV_USE_TRUE_COLOR*>(pBuffer);
  if (qDevmode.GetPPublicDevmode()->dmColor == DMCOLOR_MONOCHROME) {
    // The adjustment is reported only when the value really changes; a buffer already FALSE leaves
    // the flag untouched.
    if (pTrueColour->bUseTrueColor) {
      Q_TRACE(DebugMessageCategory::INFO, u"GetPDEVAdjustment() Switching to mono per devmode for Booklet job.");
      pTrueColour->bUseTrueColor = FALSE;
      if (pbAdjustmentDone != nullptr) *pbAdjustmentDone = TRUE;
    } else {
      Q_TRACE(DebugMessageCategory::INFO, u"GetPDEVAdjustment() Already mono. for booklet job");
    }
    return S_OK;
  }
  Q_TRACE(DebugMessageCategory::INFO, u"GetPDEVAdjustment() Leaving color enabled for booklet job, per devmode.");
  return S_OK;
}

// True when the job is to be fitted to an output paper or scaled by a percentage, and is also a
// PostScript job without booklet and with one page per sheet.
bool LayoutFeatureManager::IsLayoutConditionMet(HANDLE hPrinter, QDevmode& qDevmode, QOemPdev& pdev) {
  const LONG mediaHandling = qDevmode.GetOptionValueFromAttributeBytes(FEAT_MEDIA_HANDLING);
  const LONG fitLayout = qDevmode.GetOptionValueFromAttributeBytes(FEAT_FIT_LAYOUT);
  const LONG percent = qDevmode.GetIntegerValueFromAttributeBytes(FEAT_SCALE_PERCENT);
  const LONG nup = qDevmode.GetOptionValueFromAttributeBytes(FEAT_NUP);
  const LONG jobType = qDevmode.GetOptionValueFromAttributeBytes(FEAT_JOB_TYPE);
  // Stays unspecified when either collection is absent, which rules out the media handling branch
  // of the fit test below.
  LONG outputPaper = VAL_UNSPECIFIED;
  AttributeBytesIndexedList effective;
  AttributeBytesIndexedList media;
  if (qDevmode.GetCollectionFromAttributeBytes(FEAT_EFFECTIVE_COL, effective) &&
      effective.GetCollection(FEAT_MEDIA_COL, media)) {
    CQString newIdText;
    outputPaper = media.GetOptionValueOrNewId(FEAT_MEDIA_SIZE, newIdText);
  }

  // Fit holds by the layout option alone, or by media handling together with a real output paper.
  // The fax test covers this condition only, not the scaling one.
  const bool fFitToOutputPaper =
      jobType != VAL_JOB_TYPE_FAX &&
      (fitLayout == VAL_FIT_TO_OUTPUT_PAPER ||
       (mediaHandling == VAL_MEDIA_HANDLING_OUTPUT_PAPER && outputPaper != VAL_UNSPECIFIED &&
        outputPaper != VAL_MEDIA_SIZE_NOT_AN_OUTPUT_PAPER));
  // The percentage counts only under the scaling option: 7262 with 80 is scaled, 7262 with 100 is
  // not, and 80 under another option is ignored.
  const bool fScaled = fitLayout == VAL_SCALE_BY_PERCENT && percent != UNSCALED_PERCENT;
  if (!fFitToOutputPaper && !fScaled) return false;

  // Asked last, so jobs with neither fit nor scaling return without a driver query. The answer is
  // a bit mask, hence the test of a single bit.
  const ULONGLONG driverType = PrintDriver::GetDriverCapability(hPrinter, PrintDriver::CAPABILITY_PDL_MASK);
  return (driverType & platform::kDriverPdlPostScript) != 0 && QelvoPsBookletVerticalFeature::IsBookletJob(pdev) == 0 &&
         (nup == VAL_ONE_PAGE_PER_SHEET || nup == VAL_UNSPECIFIED);
}

// Writes one of two PostScript patches into the spool data: a paper margin for N-up, or N-up
// borders off. Other languages and one page per sheet get nothing.
void LayoutFeatureManager::Handle_PSINJECT_ENDSETUP(QDevmode& qDevmode, DEVOBJ* pdevobj, IPrintOemDriverPS* pOEMHelp,
                                                    const ProductData& productData) {
  if (pdevobj == nullptr || pOEMHelp == nullptr) {
    Q_THROW(ExceptionInvalidArgumentNullPointer,
            u"LayoutFeatureManager::Handle_PSINJECT_ENDSETUP():  Invalid argument, NULL pdevobj and/or pOEMHelp.");
  }
  // Must stay after the null check, which guards pdevobj, and before the reads of m_ullDriverType,
  // m_eNup and m_eUseStandardMargins below.
  Initialize(pdevobj->hPrinter, qDevmode);
  if ((m_ullDriverType & platform::kDriverPdlPostScript) == 0 || m_eNup == VAL_ONE_PAGE_PER_SHEET) return;

  char text[NUP_PATCH_BUFFER + 1] = {};
  DWORD length = 0;
  if (qDevmode.GetOptionValueFromAttributeBytes(FEAT_NUP_BORDERS) == VAL_NUP_MARGIN_PATCH) {
    // With standard margins switched off this branch writes nothing at all; it does not fall back
    // to the borders text.
    if (m_eUseStandardMargins == VAL_NO_STANDARD_MARGINS) return;
    const DEVMODEW* pDevmode = qDevmode.GetPPublicDevmode();
    if (pDevmode == nullptr) return;
    // The paper in micrometres from the devmode's tenths of a millimetre.
    const RECT paper{0, 0, LONG{pDevmode->dmPaperWidth} * 100, LONG{pDevmode->dmPaperLength} * 100};
    RECT margins{};
    // The paper goes in as micrometres, but the margins are asked for in points, the default unit
    // of PostScript. A devmode size of 2100 by 2970 is passed as 210000 by 297000.
    GetMarginsForPaper(productData, pdevobj->hPrinter, pDevmode->dmPaperSize, paper, margins,
                       Dimension::UNITS_POINTS);
    // The patch defines a single number for all four sides, so the largest is taken to cover each:
    // margins of 12, 12, 18 and 14 give "/papermarg_nup 18 def".
    const LONG largest = std::max({margins.left, margins.top, margins.right, margins.bottom});
    // A negative margin means no margin: printed unsigned it would read as
    // a margin of about four thousand million points.
    const unsigned int patchMargin = largest > 0 ? static_cast<unsigned int>(largest) : 0u;
    const int written = std::snprintf(text, NUP_PATCH_BUFFER, NUP_MARGIN_PATCH_FORMAT, patchMargin);
    if (written <= 0) return;
    // snprintf returns the length the full text would need, not what it stored. With a size of 255
    // it stores at most 254 characters and a zero, so the count is capped at 254.
    length = static_cast<DWORD>(std::min<std::size_t>(static_cast<std::size_t>(written), NUP_PATCH_BUFFER - 1));
  } else {
    // The size of the array includes its closing zero, which must not reach the spooler.
    length = static_cast<DWORD>(sizeof NUP_BORDERS_OFF - 1);
    std::memcpy(text, NUP_BORDERS_OFF, length);
  }
  DWORD dwWritten = 0;
  // What the driver answers changes nothing: the setup goes on either way.
  (void)pOEMHelp->DrvWriteSpoolBuf(pdevobj, text, length, &dwWritten);
}
