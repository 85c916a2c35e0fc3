/*
 * Builds one PostScript block per call from the job's settings, the spooler's page counts and the
 * client job data, and hands it to the driver's spool buffer. The gates run first: a job that
 * wants no annotation costs no spooler call, and a page that gets none costs no read of the client
 * data. Paper size, margins and pad are then brought to whole points and combined into a
 * placement, from which the block is formatted. The write comes last, so an early return leaves
 * the page stream and status untouched.
 */
#include "complugins/renps/hooks/ProcessAnnotation.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "complugins/devmode/MsDevmodeFeatureAndValueTables.h"
#include "complugins/devmode/MsFeatureManager.h"
#include "complugins/devmode/QDevmode.h"
#include "complugins/layout/LayoutFeatureManager.h"
#include "complugins/pdev/QOemPdevItemId.h"
#include "complugins/renps/hooks/AnnotationBlock.h"
#include "complugins/renps/hooks/AnnotationBox.h"
#include "complugins/renps/hooks/AnnotationGate.h"
#include "complugins/renps/hooks/AnnotationText.h"
#include "complugins/renps/hooks/HookContext.h"
#include "complugins/renps/pdev/QOemPdevPs.h"
#include "outside/Brannel/AttributeBytesIndexedList.h"
#include "outside/Brannel/ClientJobDataReaderWriter.h"
#include "outside/Brannel/CodePageConversion.h"
#include "outside/Brannel/Dimension.h"
#include "outside/Brannel/DriverLoadedContext.h"
#include "outside/Brannel/Number.h"
#include "outside/Brannel/PrintJob.h"
#include "outside/Brannel/ProductData.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/QelvoExceptionTypes.h"
#include "outside/Brannel/QelvoTrace.h"
#include "platform/Devmode.h"
#include "platform/SpoolerJobs.h"

namespace {

// Data-model features of the job read here.
constexpr AttributeBytesFeatureId FEAT_JOB_IDENTIFICATION = 931;
constexpr AttributeBytesFeatureId FEAT_NUP = 215;
constexpr AttributeBytesFeatureId FEAT_BOOKLET = 216;
constexpr AttributeBytesFeatureId FEAT_STANDARD_MARGINS = 311;
constexpr AttributeBytesFeatureId FEAT_ANNOTATION_MARGIN = 717;
constexpr AttributeBytesFeatureId FEAT_PAPER_SOURCE_KIND = 751;
constexpr AttributeBytesFeatureId FEAT_MEDIA_SIZE = 164;
constexpr AttributeBytesFeatureId FEAT_MEDIA_COL = 210;
constexpr AttributeBytesFeatureId FEAT_EFFECTIVE_COL = 477;
constexpr LONG VAL_WIDE_ANNOTATION_MARGIN = 9621;
constexpr LONG VAL_NO_STANDARD_MARGINS = 8011;
constexpr LONG VAL_OVERRIDE_MEDIA = 9685;
constexpr DWORD VAL_PORTRAIT = 5010;

// Client job parameters of the annotation.
constexpr LONG PARAMETER_TEXT = 42;
constexpr LONG PARAMETER_BOX = 43;

constexpr DWORD MAPPING_ACCESS_MODE = 3;
constexpr double ROUND_TO_NEAREST = 0.499999;

// Page geometry below is integer arithmetic in points: an A4 width of 210 mm is 595.28 points and
// becomes 595.
LONG WholePoints(const Dimension& length) {
  return length.GetValue(Dimension::UNITS_POINTS).GetLongValue(ROUND_TO_NEAREST);
}

// The spooler's page counts of the job; none when it cannot describe it.
std::optional<std::pair<DWORD, DWORD>> SpoolerPageCounts(HANDLE hPrinter, DWORD jobId) {
  // Only a printer failure is turned into "no counts"; any other exception passes through to the
  // caller. The two numbers are copied into the pair before the PrintJob goes out of scope, so
  // nothing refers to its buffer afterwards.
  try {
    PrintJob job(hPrinter, jobId);
    const auto* pInfo = reinterpret_cast<const JOB_INFO_2W*>(job.GetJobInfo(2));
    if (pInfo == nullptr) return std::nullopt;
    return std::make_pair(pInfo->TotalPages, pInfo->PagesPrinted);
  } catch (const ExceptionPrinterFailure&) {
    return std::nullopt;
  }
}

// The paper: the job's effective media size when the job takes its media
// from there (feature 751 at 9685) and has one, else the devmode's.
void PaperSize(QDevmode& job, MsFeatureManager& mapper, Dimension& width, Dimension& length) {
  // Each lookup depends on the one before it, and if one fails the devmode's size below overwrites
  // both dimensions, so a width and a length from different sources are never mixed.
  if (job.GetOptionValueFromAttributeBytes(FEAT_PAPER_SOURCE_KIND) == VAL_OVERRIDE_MEDIA) {
    AttributeBytesIndexedList effective;
    AttributeBytesIndexedList media;
    if (job.GetCollectionFromAttributeBytes(FEAT_EFFECTIVE_COL, effective) &&
        effective.GetCollection(FEAT_MEDIA_COL, media) && media.GetPaperSizeValues(FEAT_MEDIA_SIZE, width, length)) {
      return;
    }
  }
  width = Dimension(static_cast<LONG>(mapper.GetMsIntegerFeatureValue(FEAT_MS_INTERNAL_PAPER_WIDTH)),
                    Dimension::UNITS_TENTHS_OF_MILLIMETER);
  length = Dimension(static_cast<LONG>(mapper.GetMsIntegerFeatureValue(FEAT_MS_INTERNAL_PAPER_LENGTH)),
                     Dimension::UNITS_TENTHS_OF_MILLIMETER);
}

}  // namespace

bool ProcessAnnotation(PDEVOBJ pdevobj, HRESULT& status, QOemPdevPs& state) {
  if (pdevobj == nullptr || pdevobj->pPublicDM == nullptr) return true;
  const HANDLE hPrinter = pdevobj->hPrinter;
  QDevmode job(pdevobj->pPublicDM);
  const LONG eJobIdentification = job.GetOptionValueFromAttributeBytes(FEAT_JOB_IDENTIFICATION);
  if (!annotation::IsAnnotationWanted(eJobIdentification)) return true;

  annotation::AnnotationPageFacts facts;
  facts.eJobIdentification = eJobIdentification;
  facts.eNup = job.GetOptionValueFromAttributeBytes(FEAT_NUP);
  // The same job id selects the spooler record here and the client job data further down, so both
  // describe one job.
  const DWORD jobId = state.GetItemNumber(QOEMPDEV_ITEM_JOB_ID);
  const auto counts = SpoolerPageCounts(hPrinter, jobId);
  if (!counts) return true;
  facts.dwTotalPages = counts->first;
  facts.dwPagesPrinted = counts->second;
  facts.fSpooler = DriverLoadedContext::IsSpoolerContext();
  facts.dwPage = state.m_dwPageNumber;
  bool fBookletFound = false;
  // A booklet value counts only when the feature was really found; a job without the feature is
  // treated as no booklet, whatever value the getter returned.
  facts.fBooklet = job.GetBooleanValueFromAttributeBytes(FEAT_BOOKLET, &fBookletFound) && fBookletFound;
  if (!annotation::IsAnnotationPage(facts)) return true;

  const ClientJobDataReaderWriter parameters(hPrinter, jobId);
  CQString text;
  ByteBuffer boxBytes;
  std::optional<annotation::AnnotationBox> box;
  // The box stays empty when the text is missing, when the box bytes are missing or when they are
  // rejected, so the single test below covers all three cases.
  if (parameters.GetStringFromParameterList(PARAMETER_TEXT, text) &&
      parameters.GetByteBufferFromParameterList(PARAMETER_BOX, boxBytes)) {
    box = annotation::ReadAnnotationBox(boxBytes);
  }
  if (!box) {
    Q_TRACE(DebugMessageCategory::INFO, u"Annotation data not found in Job Info, not able to process further");
    return false;
  }

  const std::unique_ptr<MsFeatureManager> mapper =
      MsFeatureManager::Create(hPrinter, job, MAPPING_ACCESS_MODE, state.m_pPrintCoreHelper, nullptr, true);
  const bool fPortrait = mapper->GetMsOptionFeatureValue(FEAT_MS_ORIENTATION) == VAL_PORTRAIT;

  // The pad between the printable area's corner and the box.
  const bool fStandardMargins = job.GetOptionValueFromAttributeBytes(FEAT_STANDARD_MARGINS) != VAL_NO_STANDARD_MARGINS;
  // Only a job that is not portrait can get the wide pad; for portrait the setting is not even
  // read.
  const bool fWideMargin = !fPortrait && job.GetOptionValueFromAttributeBytes(FEAT_ANNOTATION_MARGIN) ==
                                             VAL_WIDE_ANNOTATION_MARGIN;
  // The wide setting wins over the margin setting: 4 mm with it, otherwise 1 mm with standard
  // margins and 2 mm without. In the last case the margins below stay 0, so the pad alone keeps
  // the box off the paper's edge.
  const int padMillimetres = fWideMargin ? 4 : (fStandardMargins ? 1 : 2);

  Dimension width;
  Dimension length;
  PaperSize(job, *mapper, width, length);
  const LONG widthPoints = WholePoints(width);
  const LONG lengthPoints = WholePoints(length);

  // These zeros remain in force without standard margins or without product data; the origin is
  // then the corner of the paper itself.
  RECT margins{0, 0, 0, 0};
  const ProductData* pProduct = state.m_pProductData;
  if (fStandardMargins && pProduct != nullptr) {
    // The paper goes in as micrometres (A4 is 210000 by 297000) while the margins are requested in
    // points, the unit of the page size they are subtracted from below.
    const RECT paper{0, 0, width.GetValue(Dimension::UNITS_MICROMETERS).GetLongValue(ROUND_TO_NEAREST),
                     length.GetValue(Dimension::UNITS_MICROMETERS).GetLongValue(ROUND_TO_NEAREST)};
    LayoutFeatureManager::GetMarginsForPaper(*pProduct, hPrinter, pdevobj->pPublicDM->dmPaperSize, paper, margins,
                                             Dimension::UNITS_POINTS);
  }

  annotation::AnnotationPlacement placement;
  placement.box = *box;
  placement.lPad = WholePoints(Dimension(padMillimetres, Dimension::UNITS_MILLIMETERS));
  // A landscape job with several pages per sheet and no booklet is not turned and takes the same
  // origin as portrait.
  placement.fTurned = !fPortrait && (facts.eNup == annotation::NUP_1 || facts.fBooklet);
  if (placement.fTurned) {
    // PostScript's y axis runs upwards from the bottom edge. On a 595 by 842 page with left and
    // top margins of 12, the unturned origin is (12, 830), the upper left; turned by 180 degrees
    // the same corner lies at (583, 12), the lower right. Widening before the subtraction keeps
    // extreme sizes from overflowing LONG.
    placement.llOriginX = static_cast<long long>(widthPoints) - margins.left;
    placement.llOriginY = margins.top;
  } else {
    placement.llOriginX = margins.left;
    placement.llOriginY = static_cast<long long>(lengthPoints) - margins.top;
  }
  // Which rotation check applies depends on the product, so without product data the placement
  // keeps its initial value.
  if (pProduct != nullptr) {
    placement.fUndoDeviceTurn =
        pProduct->IsQCPTSupported()
            ? LayoutFeatureManager::IsInternalRotate180NeededForKWRTDevices(*pProduct, job, *mapper, state, hPrinter,
                                                                            false)
            : LayoutFeatureManager::IsInternalRotate180Needed(*pProduct, job, *mapper, state, hPrinter, false);
  }
  // Integer division drops an odd point: 595 gives 297, 842 gives 421.
  placement.llHalfWidth = widthPoints / 2;
  placement.llHalfLength = lengthPoints / 2;

  // The text in the system's ANSI code page, escaped after the conversion.
  const std::string textBytes = annotation::AnnotationTextBytes(text.View(), brannel::CP_ACP_VALUE);
  // Escaping works on the converted bytes because a double-byte code page can produce 0x5C, the
  // backslash, as the second byte of a character, and PostScript would read that as the start of
  // an escape.
  const std::string block =
      annotation::FormatAnnotationBlock(placement, annotation::EscapePostScriptString(textBytes));
  if (state.m_pOemDriverPS == nullptr) {
    Q_UNREACHABLE(u"ProcessAnnotation: the PDEV has no driver interface to write the annotation through.");
    return true;
  }
  DWORD written = 0;
  const HRESULT hResult = state.m_pOemDriverPS->DrvWriteSpoolBuf(pdevobj, const_cast<char*>(block.data()),
                                                                 static_cast<DWORD>(block.size()), &written);
  // Set before the result is tested, so the caller learns of a failed write from status although
  // the answer is still true. The test is for S_OK exactly; another success code is reported too.
  status = hResult;
  if (hResult != S_OK) {
    ddihook::ReportHookAssertion("hResult == ((HRESULT)0L)", ddihook::HookSite(__LINE__, "ProcessAnnotation"),
                                 CQString(u"DrvWriteSpoolBuf failed while writing annotation into job stream"));
  }
  return true;
}
