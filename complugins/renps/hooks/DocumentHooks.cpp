// The document and page hooks: StartDoc, EndDoc, StartPage and SendPage.
//
// Each finds the device context of its surface and the plug-in's state of
// it (HookContext.h), does the plug-in's part of the driver function and
// calls the core driver's own function with the same arguments; the core
// function's answer is the hook's. The plug-in's work is guarded: an
// exception gives one report naming the hook and skips the rest of its
// guarded part only, and the core function is called in a guard of its own.
//
// StartDoc keeps the job id (item 16) and the job name (item 7), masking
// the name in the spooler's queue where the user's name made it; a StartDoc
// with job id 0 (after a ResetDC) only sets the ResetDC flag. StartPage
// counts the page, takes the page-start decisions, copies the job's client
// job data and lets the layout decide booklet mode and the 2-up flag; it
// clears the ResetDC flag at its end. SendPage records the last page drawn
// on (item 48) and writes the page's watermark and annotation. EndDoc ends
// the watermark, writes the trailer an Excel job started after a ResetDC
// needs, ends the JPEG pass, sends the end-of-job byte of a redirected job,
// sends the job's telemetry (not for an aborted document) and resets the
// state for the next document, keeping the job's devmode (item 1).
#include <memory>

#include "complugins/clientjobdata/ClientJobDataVerticalFeature.h"
#include "complugins/devmode/MsFeatureManager.h"
#include "complugins/devmode/QDevmode.h"
#include "complugins/features/WatermarkVerticalFeature.h"
#include "complugins/jobnames/RenderingHelper.h"
#include "complugins/pagestart/PageStartDecisions.h"
#include "complugins/renps/hooks/DdiHooks.h"
#include "complugins/renps/hooks/HookContext.h"
#include "complugins/renps/hooks/ProcessAnnotation.h"
#include "complugins/renps/jpeg/PSJpeg.h"
#include "outside/Brannel/ExceptionGuard.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/QelvoTrace.h"

using ddihook::CoreFunction;
using ddihook::FindHookContext;
using ddihook::HookSite;

namespace {

constexpr DWORD MS_FEATURE_ACCESS_MODE = 3;
// The end of an Excel job started after a ResetDC: Excel leaves the
// driver's procedure set open and its job unended.
constexpr char EXCEL_TRAILER[] = "finalpage\rPscript_WinNT_Incr dup /terminate get exec\rehsave restore\r";
constexpr char EXCEL_END_OF_JOB[] = "\x1b%-12345X@PJL EOJ\r\x1b%-12345X";
constexpr const WCHAR* EXCEL_APPLICATION = u"excel.exe";
// The byte that ends a job on the device; the output road takes it as the
// end of a redirected job.
constexpr BYTE END_OF_JOB_BYTE = 0x04;

void ReportMissingDevmode(const QelvoReportSite& site) { ddihook::ReportHookAssertion("pdevobj->pPublicDM", site); }

void WriteToDevice(PDEVOBJ pdevobj, QOemPdevPs& state, const char* text, DWORD cbText) {
  if (state.m_pOemDriverPS == nullptr) return;
  DWORD written = 0;
  state.m_pOemDriverPS->DrvWriteSpoolBuf(pdevobj, const_cast<char*>(text), cbText, &written);
}

// The Excel trailer when the calling application (devmode item 2) is Excel
// and the document began after a ResetDC.
void WriteExcelTrailer(PDEVOBJ pdevobj, QOemPdevPs& state) {
  if (!state.m_fResetDC || pdevobj->pPublicDM == nullptr) return;
  QDevmode devmode(pdevobj->pPublicDM);
  CQString application;
  devmode.GetStringItem(DEVMODE_KEY_CALLING_APPLICATION, application);
  if (application.CompareNoCase(EXCEL_APPLICATION) != 0) return;
  WriteToDevice(pdevobj, state, EXCEL_TRAILER, sizeof EXCEL_TRAILER - 1);
  WriteToDevice(pdevobj, state, EXCEL_END_OF_JOB, sizeof EXCEL_END_OF_JOB - 1);
}

// The JPEG pass's last flush, the pass ended for the PDEV's life, and the
// end-of-job byte of a redirected job that the end of the stream did not
// send already.
void EndPassAndJob(PDEVOBJ pdevobj, QOemPdevPs& state) {
  PSJpeg* pJpeg = state.m_oJpeg.get();
  if (pJpeg != nullptr) {
    if (pJpeg->IsEnabled()) pJpeg->ProcessAndSendBufferedPageData(pdevobj, true);
    pJpeg->EndPass();
  }
  ByteBuffer present;
  if (!state.GetItem(QOEMPDEV_ITEM_REDIRECT_JOB, present) || state.GetItem(QOEMPDEV_ITEM_END_OF_JOB_SENT, present)) {
    return;
  }
  state.SetItem(QOEMPDEV_ITEM_END_OF_JOB_SENT, DWORD{1});
  if (pJpeg != nullptr) pJpeg->WriteDirect(pdevobj, &END_OF_JOB_BYTE, 1);
}

// The next document on this PDEV starts clean but for the job's devmode.
void ResetForNextDocument(QOemPdevPs& state) {
  ByteBuffer devmode;
  const bool fDevmode = state.GetItem(QOEMPDEV_ITEM_JOB_DEVMODE, devmode);
  state.ClearItems();
  if (fDevmode) state.SetItem(QOEMPDEV_ITEM_JOB_DEVMODE, devmode);
  state.m_oPdlInsertionData.ResetForNextDocument();
  state.m_dwPageNumber = 0;
  state.m_dwPageCounterBase = 0;
  state.m_fResetDC = 0;
}

}  // namespace

BOOL OEMStartDoc(SURFOBJ* pso, PWSTR pwszDocName, DWORD dwJobId) {
  PDEVOBJ pdevobj = nullptr;
  QOemPdevPs* pState = nullptr;
  if (!FindHookContext(pso, HookSite(__LINE__, "OEMStartDoc"), pdevobj, pState)) return FALSE;
  QOemPdevPs& state = *pState;
  QelvoReports::RunGuarded(HookSite(__LINE__, "OEMStartDoc"), [&] {
    state.m_dwPageCounterBase = 0;
    // The JPEG pass is never enabled, so it has no page file to open here.
    if (state.m_oJpeg) state.m_oJpeg->m_fInPage = 1;
    if (dwJobId == 0) {
      // A new document after a ResetDC: the job keeps its id and name.
      state.m_fResetDC = 1;
      return;
    }
    state.SetItem(QOEMPDEV_ITEM_JOB_ID, dwJobId);
    QDevmode devmode = QDevmode::QDevmodeWithCachingInPdev(pdevobj, &state);
    const CQString jobName = RenderingHelper::GetJobName(devmode, pdevobj->hPrinter, CQString(pwszDocName));
    Q_TRACE(DebugMessageCategory::INFO, u"Storing the document name: %s", jobName);
    RenderingHelper::MaskJobName(devmode, pdevobj->hPrinter, dwJobId, jobName);
    state.SetItem(QOEMPDEV_ITEM_DOCUMENT_NAME, jobName);
  });
  BOOL result = FALSE;
  const QelvoReportSite coreSite = HookSite(__LINE__, "OEMStartDoc");
  QelvoReports::RunGuarded(coreSite, [&] {
    auto* pfnStartDoc = CoreFunction<decltype(OEMStartDoc)>(state, DDI_HOOK_STARTDOC, coreSite);
    if (pfnStartDoc != nullptr) result = pfnStartDoc(pso, pwszDocName, dwJobId);
  });
  return result;
}

BOOL OEMEndDoc(SURFOBJ* pso, FLONG fl) {
  PDEVOBJ pdevobj = nullptr;
  QOemPdevPs* pState = nullptr;
  if (!FindHookContext(pso, HookSite(__LINE__, "OEMEndDoc"), pdevobj, pState)) return FALSE;
  QOemPdevPs& state = *pState;
  QelvoReports::RunGuarded(HookSite(__LINE__, "OEMEndDoc"), [&] {
    if (state.m_pWatermark) state.m_pWatermark->HandleEndDoc(pdevobj);
  });
  const bool fTrailerWritten =
      QelvoReports::RunGuarded(HookSite(__LINE__, "OEMEndDoc"), [&] { WriteExcelTrailer(pdevobj, state); });
  BOOL result = FALSE;
  const QelvoReportSite coreSite = HookSite(__LINE__, "OEMEndDoc");
  QelvoReports::RunGuarded(coreSite, [&] {
    auto* pfnEndDoc = CoreFunction<decltype(OEMEndDoc)>(state, DDI_HOOK_ENDDOC, coreSite);
    if (pfnEndDoc != nullptr) result = pfnEndDoc(pso, fl);
  });
  // The trailer's part goes on with the end of the pass and of the job
  // unless the trailer failed.
  if (fTrailerWritten) {
    QelvoReports::RunGuarded(HookSite(__LINE__, "OEMEndDoc"), [&] { EndPassAndJob(pdevobj, state); });
  }
  QelvoReports::RunGuarded(HookSite(__LINE__, "OEMEndDoc"), [&] {
    if ((fl & ED_ABORTDOC) == 0) state.SendTelemetry(pdevobj->hPrinter);
    ResetForNextDocument(state);
  });
  return result;
}

BOOL OEMStartPage(SURFOBJ* pso) {
  PDEVOBJ pdevobj = nullptr;
  QOemPdevPs* pState = nullptr;
  if (!FindHookContext(pso, HookSite(__LINE__, "OEMStartPage"), pdevobj, pState)) return FALSE;
  QOemPdevPs& state = *pState;
  BOOL result = FALSE;
  const QelvoReportSite site = HookSite(__LINE__, "OEMStartPage");
  QelvoReports::RunGuarded(site, [&] {
    ++state.m_dwPageNumber;
    ++state.m_dwPageCounterBase;
    if (PSJpeg* pJpeg = state.m_oJpeg.get(); pJpeg != nullptr) {
      if (pJpeg->IsEnabled()) pJpeg->ProcessAndSendBufferedPageData(pdevobj, false);
      pJpeg->m_iProcessingGraphicsCallRef = 0;
      pJpeg->m_fInPage = 1;
    }
    const HANDLE hPrinter = pdevobj->hPrinter;
    DEVMODEW* pPublicDevmode = pdevobj->pPublicDM;
    if (pPublicDevmode != nullptr) {
      QDevmode devmode(pPublicDevmode);
      std::unique_ptr<MsFeatureManager> features =
          MsFeatureManager::Create(hPrinter, devmode, MS_FEATURE_ACCESS_MODE, state.m_pPrintCoreHelper, nullptr, true);
      pagestart::DecideJobAndPageSets(hPrinter, state, state.m_fResetDC != 0, pPublicDevmode, devmode, *features);
    } else {
      // The job's decisions need its settings; the page still prints.
      ReportMissingDevmode(site);
    }
    state.SetItem(QOEMPDEV_ITEM_CURRENT_PAGE, state.m_dwPageNumber);
    ClientJobDataVerticalFeature::Handle_STARTPAGE(pdevobj, state, state.GetItemNumber(QOEMPDEV_ITEM_JOB_ID),
                                                   state.m_dwPageNumber);
    if (pPublicDevmode == nullptr) {
      Q_TRACE(DebugMessageCategory::INFO,
              u"OEMStartPage: NULL Devmode pointer from DEVMODE_PDEV_ID - Expected for latter pages of EPS jobs, an "
              u"error for any other!");
    } else {
      pagestart::DecideLayout(hPrinter, state, state.m_oPdlInsertionData, pPublicDevmode);
    }
    auto* pfnStartPage = CoreFunction<decltype(OEMStartPage)>(state, DDI_HOOK_STARTPAGE, site);
    if (pfnStartPage != nullptr) result = pfnStartPage(pso);
  });
  // The ResetDC flag was for this page's decisions only.
  state.m_fResetDC = 0;
  return result;
}

BOOL OEMSendPage(SURFOBJ* pso) {
  PDEVOBJ pdevobj = nullptr;
  QOemPdevPs* pState = nullptr;
  if (!FindHookContext(pso, HookSite(__LINE__, "OEMSendPage"), pdevobj, pState)) return FALSE;
  QOemPdevPs& state = *pState;
  QelvoReports::RunGuarded(HookSite(__LINE__, "OEMSendPage"), [&] {
    // The last page on which something was drawn.
    state.SetItem(QOEMPDEV_ITEM_PAGE_COUNT, static_cast<DWORD>(state.m_dwPageNumber - state.m_dwPageCounterBase));
    if (state.m_pWatermark) state.m_pWatermark->CommandHandler_PSINJECT_SHOWPAGE(pdevobj, &state);
    // Neither the annotation's answer nor its status changes the page.
    HRESULT annotationStatus = S_OK;
    ProcessAnnotation(pdevobj, annotationStatus, state);
  });
  BOOL result = FALSE;
  const QelvoReportSite coreSite = HookSite(__LINE__, "OEMSendPage");
  QelvoReports::RunGuarded(coreSite, [&] {
    auto* pfnSendPage = CoreFunction<decltype(OEMSendPage)>(state, DDI_HOOK_SENDPAGE, coreSite);
    if (pfnSendPage != nullptr) result = pfnSendPage(pso);
  });
  QelvoReports::RunGuarded(HookSite(__LINE__, "OEMSendPage"), [&] {
    if (state.m_oJpeg && state.m_oJpeg->IsEnabled()) state.m_oJpeg->ProcessAndSendBufferedPageData(pdevobj, false);
  });
  return result;
}
