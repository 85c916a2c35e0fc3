// The fixed handler of each injection point, run after the point's records
// (CommandCall.h), and the table that names them. Points the dispatcher
// knows but has nothing for answer S_OK and leave the result code; any
// other point is traced and answers E_NOTIMPL with the result code 50.
#include <array>
#include <string>

#include "complugins/devmode/MsDevmodeFeatureAndValueTables.h"
#include "complugins/devmode/MsFeatureManager.h"
#include "complugins/features/LanFaxVerticalFeature.h"
#include "complugins/features/WatermarkVerticalFeature.h"
#include "complugins/layout/LayoutFeatureManager.h"
#include "complugins/renps/command/CommandCall.h"
#include "complugins/renps/command/PageSetupDiagnosticLine.h"
#include "complugins/renps/command/PendingFeatureSteps.h"
#include "complugins/renps/insertion/QPSInsertionCode.h"
#include "complugins/renps/jpeg/PSJpeg.h"
#include "complugins/renps/object/RenPs.h"
#include "complugins/renps/pdev/QOemPdevPs.h"
#include "outside/Brannel/PrintDriver.h"
#include "outside/Brannel/ProductData.h"
#include "outside/Brannel/QelvoTrace.h"
#include "outside/Brannel/QelvoUtilitiesPrinting.h"
#include "outside/WorkflowLibrary/WorkflowBase.h"
#include "platform/WinError.h"

namespace {

using Handler = HRESULT (CommandCall::*)();

// The handler is a pointer to member, called on the running CommandCall, so one static table
// serves every call and holds no state of a job.
struct FixedHandler {
  DWORD dwIndex;
  Handler handler;
};

// The end-of-job byte of a redirected job.
constexpr BYTE kEndOfJobByte = 0x04;
// The "where" test runs the procedure only if the name is defined. It leaves the dictionary it
// found on the stack, which the "pop" removes. With the name undefined the line does nothing, so
// the page stays valid PostScript.
constexpr std::string_view kFitToPageLine = "%%QLVFitToPage\r\n/QlvQuFtpPage where {pop QlvQuFtpPage} if\r\n";
// Paints white from -720000 to 12240000 on both axes (-720000 + 12960000). The gsave and grestore
// pair keeps the gray level set here from reaching the page's own marks.
constexpr std::string_view kNegativeImageFill =
    "gsave 1 setgray -720000 -720000 12960000 12960000 rectfill grestore\r\n";
// Covers bits 0x1000 and 0x0800 in one query; the handler below tests only 0x1000.
constexpr ULONGLONG kTicketCapabilityMask = 0x1800;
constexpr ULONGLONG kNegativeImageCapability = 0x1000;
constexpr DWORD kNegativeImageOn = 5201;
// The diagnostic line's kind and the wait it allows the monitor.
constexpr DWORD kDiagnosticKind = 24;
constexpr DWORD kDiagnosticWaitMilliseconds = 1000;

}  // namespace

// Searches the table for the call's point and returns what its handler returns. The array count
// must match the rows: spare rows of a larger count would be zero-filled and carry a null handler.
HRESULT CommandCall::RunFixedHandler() {
  static constexpr std::array<FixedHandler, 29> kHandlers{{
      {PSINJECT_BEGINSTREAM, &CommandCall::HandleBeginStream},
      {PSINJECT_PSADOBE, &CommandCall::HandleNothing},
      {PSINJECT_PAGESATEND, &CommandCall::HandleNothing},
      {PSINJECT_PAGES, &CommandCall::HandleNothing},
      {PSINJECT_DOCNEEDEDRES, &CommandCall::HandleNothing},
      {PSINJECT_DOCSUPPLIEDRES, &CommandCall::HandleNothing},
      {PSINJECT_PAGEORDER, &CommandCall::HandleNothing},
      {PSINJECT_ORIENTATION, &CommandCall::HandleNothing},
      {PSINJECT_BOUNDINGBOX, &CommandCall::HandleNothing},
      {PSINJECT_DOCUMENTPROCESSCOLORS, &CommandCall::HandleNothing},
      {PSINJECT_COMMENTS, &CommandCall::HandleNothing},
      {PSINJECT_BEGINDEFAULTS, &CommandCall::HandleNothing},
      {PSINJECT_ENDDEFAULTS, &CommandCall::HandleNothing},
      {PSINJECT_BEGINPROLOG, &CommandCall::HandleBeginProlog},
      {PSINJECT_ENDPROLOG, &CommandCall::HandleNothing},
      {PSINJECT_BEGINSETUP, &CommandCall::HandleBeginSetup},
      {PSINJECT_ENDSETUP, &CommandCall::HandleEndSetup},
      {PSINJECT_TRAILER, &CommandCall::HandleNothing},
      {PSINJECT_EOF, &CommandCall::HandleNothing},
      {PSINJECT_ENDSTREAM, &CommandCall::HandleEndStream},
      {PSINJECT_DOCUMENTPROCESSCOLORSATEND, &CommandCall::HandleNothing},
      {PSINJECT_PAGENUMBER, &CommandCall::HandleNothing},
      {PSINJECT_BEGINPAGESETUP, &CommandCall::HandleBeginPageSetup},
      {PSINJECT_ENDPAGESETUP, &CommandCall::HandleEndPageSetup},
      {PSINJECT_PAGETRAILER, &CommandCall::HandleNothing},
      {PSINJECT_PLATECOLOR, &CommandCall::HandleNothing},
      {PSINJECT_SHOWPAGE, &CommandCall::HandleShowPage},
      {PSINJECT_PAGEBBOX, &CommandCall::HandleNothing},
      {PSINJECT_ENDPAGECOMMENTS, &CommandCall::HandleNothing},
  }};
  // These two points have no row in the table, but are known: they answer S_OK here and do not
  // fall through to the undefined branch.
  static constexpr std::array<DWORD, 2> kVmPoints{PSINJECT_VMSAVE, PSINJECT_VMRESTORE};
  for (const FixedHandler& entry : kHandlers) {
    if (entry.dwIndex == m_dwIndex) return (this->*entry.handler)();
  }
  for (DWORD point : kVmPoints) {
    if (point == m_dwIndex) return HandleNothing();
  }
  Q_TRACE(DebugMessageCategory::INFO, u"Undefined PSCommand %d!", static_cast<int>(m_dwIndex));
  // Set again because a record written earlier at this point may already have turned the result
  // code to 0.
  m_dwResult = ERROR_NOT_SUPPORTED;
  return E_NOTIMPL;
}

HRESULT CommandCall::HandleNothing() { return S_OK; }

// Writes the product's own start-of-stream command after the point's records. Without product
// data, or when GetPDLCommand answers false, nothing is written. The result code keeps what the
// records left in it.
HRESULT CommandCall::HandleBeginStream() {
  ProductData* pProduct = GetProductData();
  ByteBuffer command;
  if (pProduct != nullptr &&
      pProduct->GetPDLCommand(CQString(u"BeginStream"), CQString(), ProductData::PDL_TYPE_POSTSCRIPT, command, nullptr,
                              CQString(), true)) {
    Write(command);
  }
  return S_OK;
}

// Does two independent jobs: the fax cover sheet, then the fit-to-page procedure set. A failed
// cover sheet does not stop the second job; its HRESULT is kept and returned at the end.
HRESULT CommandCall::HandleBeginProlog() {
  HRESULT hr = S_OK;
  if (m_fEmissionAllowed) {
    if (LanFaxVerticalFeature* pLanFax = m_pdev.m_pLanFax.get()) {
      // The cover sheet is marked due before the pending output is written, and fHeld is read
      // before that write, so it tells what the write started with.
      pLanFax->SetCoverSheetDue();
      // Only a cover sheet that is held is written; with none, nothing
      // failed and the point still succeeds.
      const bool fHeld = pLanFax->GetCoverSheet() != nullptr;
      const HRESULT hrCover = pLanFax->WritePendingOutput(m_pdevobj, &m_pdev);
      if (fHeld) hr = hrCover;
    }
    if (m_pdev.GetItemNumber(QOEMPDEV_ITEM_WATERMARK_SIDE_JOB) == 0) {
      // The layout test gets its own view, cached in the PDEV, and so does not depend on m_oView
      // being present.
      QDevmode cached = QDevmode::QDevmodeWithCachingInPdev(m_pdevobj, &m_pdev);
      if (LayoutFeatureManager::IsLayoutConditionMet(PrinterHandle(), cached, m_pdev)) {
        const ByteBuffer procset = pendingsteps::LoadFitToPageProcset();
        Write(procset);
        // HandleEndPageSetup reads this item and writes the fit-to-page line on each page while it
        // is 1. It is set even when the procedure set came back empty; the "where" test in that
        // line covers an undefined name.
        m_pdev.SetItem(QOEMPDEV_ITEM_FIT_TO_PAGE_ACTIVE, DWORD{1});
      }
    }
  }
  m_dwResult = ERROR_SUCCESS;
  if (FAILED(hr)) {
    const DWORD error = GetLastError();
    // A failure must not carry result code 0, which would read as success. With a last error of 5
    // the code is 5; with a last error of 0 it is 29.
    m_dwResult = error != ERROR_SUCCESS ? error : ERROR_WRITE_FAULT;
  }
  return hr;
}

// Writes nothing, but unlike HandleNothing it sets the result code to 0, so the point reports
// success even when no record was due.
HRESULT CommandCall::HandleBeginSetup() {
  m_dwResult = ERROR_SUCCESS;
  return S_OK;
}

// The layout step needs the view, the product data and the driver's help interface together; if
// one is missing, only that step is skipped and the watermark still gets its turn.
HRESULT CommandCall::HandleEndSetup() {
  ProductData* pProduct = GetProductData();
  if (m_oView && pProduct != nullptr && m_plugin.m_pOEMHelp != nullptr) {
    LayoutFeatureManager layout;
    layout.Handle_PSINJECT_ENDSETUP(*m_oView, m_pdevobj, m_plugin.m_pOEMHelp, *pProduct);
  }
  if (WatermarkVerticalFeature* pWatermark = m_pdev.m_pWatermark.get()) {
    pWatermark->CommandHandler_PSINJECT_ENDSETUP(m_pdevobj);
  }
  m_dwResult = ERROR_SUCCESS;
  return S_OK;
}

HRESULT CommandCall::HandleEndStream() {
  DWORD present = 0;
  const bool fJpegPass = m_pdev.m_oJpeg && m_pdev.m_oJpeg->IsEnabled();
  // Both tests use GetItem's return value, not the number it puts in "present".
  if (!fJpegPass && m_pdev.GetItem(QOEMPDEV_ITEM_REDIRECT_JOB, present) &&
      !m_pdev.GetItem(QOEMPDEV_ITEM_END_OF_JOB_SENT, present)) {
    // Marked before the write, so a repeated ENDSTREAM on the same PDEV cannot send a second
    // end-of-job byte, even if the first write was refused.
    m_pdev.SetItem(QOEMPDEV_ITEM_END_OF_JOB_SENT, DWORD{1});
    Write(&kEndOfJobByte, 1);
  }
  return S_OK;
}

// One generator serves both steps and lives for this call only. It gets the workflow library's
// pointer only when this call has the library; otherwise it gets null.
HRESULT CommandCall::HandleBeginPageSetup() {
  if (!m_oView) return S_OK;
  QPSInsertionCode generator(m_fWorkflow ? m_plugin.m_oWorkflowWrapper.GetWorkflowPtr() : nullptr);
  if (QelvoUtilities::ProcmonDiagnosticMessagesEnabled()) SendPageSetupDiagnosticLine(generator);
  std::string fill;
  generator.GetBackgroundFillForHighlightColor(fill, *m_oView);
  Write(fill);
  return S_OK;
}

// Must be called only with m_oView set, since it is dereferenced without a test;
// HandleBeginPageSetup returns early when there is no view.
void CommandCall::SendPageSetupDiagnosticLine(QPSInsertionCode& generator) {
  if (!m_fWorkflow || !m_apFeatureManager) return;
  ApplicationFeatureServicesBase* pServices =
      m_plugin.GetApplicationFeatureServices(PrinterHandle(), m_oView->GetPPublicDevmode());
  if (pServices == nullptr) return;
  // Has to come before the facts are filled: tray, media type and media colour are read from the
  // generator's fields after this call.
  generator.GetTrayAndMediaTypeFromTraySelection(PrinterHandle(), m_pdev, *m_oView, *m_apFeatureManager);
  PageSetupDiagnosticFacts facts;
  facts.dwPage = m_dwPage;
  facts.fResetDC = m_pdev.m_fResetDC != 0;
  facts.eTray = generator.m_eTray;
  facts.eMediaType = generator.m_eMediaType;
  facts.eMediaColor = generator.m_eMediaColor;
  const CQString line =
      BuildPageSetupDiagnosticLine(facts, *pServices, *m_apFeatureManager, m_oView->GetPPublicDevmode());
  QelvoUtilities::ProcmonDiagnosticMessage(PrinterHandle(), kDiagnosticKind, line, m_dwPage == 1,
                                           kDiagnosticWaitMilliseconds);
}

// m_fEmissionAllowed holds back only the fit-to-page line; the watermark and the negative-image
// fill are handled regardless.
HRESULT CommandCall::HandleEndPageSetup() {
  if (m_fEmissionAllowed && m_pdev.GetItemNumber(QOEMPDEV_ITEM_FIT_TO_PAGE_ACTIVE) == 1) Write(kFitToPageLine);
  if (WatermarkVerticalFeature* pWatermark = m_pdev.m_pWatermark.get()) {
    pWatermark->CommandHandler_PSINJECT_ENDPAGESETUP(m_pdevobj, &m_pdev);
  }
  const ULONGLONG capabilities = PrintDriver::GetDriverCapability(PrinterHandle(), kTicketCapabilityMask);
  // Every condition must hold, tested left to right, so the feature manager is not touched when it
  // is null. Capabilities of 0x0800 give 0 against 0x1000 and end the test; 0x1800 passes on to
  // the feature's own setting.
  if ((capabilities & kNegativeImageCapability) != 0 && m_apFeatureManager &&
      m_apFeatureManager->IsMsFeatureSupported(FEAT_MS_PS_NEGATIVE_IMAGE) &&
      m_apFeatureManager->GetMsOptionFeatureValue(FEAT_MS_PS_NEGATIVE_IMAGE) == kNegativeImageOn) {
    Write(kNegativeImageFill);
  }
  m_dwResult = ERROR_SUCCESS;
  return S_OK;
}

// Like BEGINSETUP, has no text of its own but reports success with result code 0.
HRESULT CommandCall::HandleShowPage() {
  m_dwResult = ERROR_SUCCESS;
  return S_OK;
}
