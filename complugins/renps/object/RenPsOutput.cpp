// The output and adjustment callbacks of the plug-in object: every buffer
// the driver writes, the job's first-buffer decisions, the adjustments of a
// device context, and the post-processing of a redirected job.
#include "complugins/booklet/QelvoPsBookletVerticalFeature.h"
#include "complugins/devmode/QDevmode.h"
#include "complugins/featureservices/ApplicationFeatureServices.h"
#include "complugins/layout/LayoutFeatureManager.h"
#include "complugins/output/OutputRoadSink.h"
#include "complugins/pdev/PdevState.h"
#include "complugins/renps/object/PrinterHandleCheck.h"
#include "complugins/renps/object/RenPsBookletServices.h"
#include "complugins/renps/object/RenPs.h"
#include "complugins/renps/pdev/QOemPdevPs.h"
#include "complugins/tracing/ModuleTiming.h"
#include "outside/Brannel/ExceptionGuard.h"
#include "outside/Brannel/Printer.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/QelvoTrace.h"

namespace {

}  // namespace

// Looks up whether the end-of-job mark is already stored for this PDEV, then passes the buffer on.
// The flag is what GetItem returns, not the number it reads into present; without a PDEV or a
// state it stays false.
HRESULT STDMETHODCALLTYPE RenPs::WritePrinter(PDEVOBJ pdevobj, PVOID pBuf, DWORD cbBuffer, PDWORD pcbWritten) {
  bool fEndOfJob = false;
  if (pdevobj != nullptr) {
    // The JPEG pass, which would hold a page's output in its page file, is
    // not part of the plug-in yet: every buffer takes the road.
    QOemPdev* pPdev = PdevStateOf(pdevobj);
    if (pPdev != nullptr) {
      DWORD present = 0;
      fEndOfJob = pPdev->GetItem(QOEMPDEV_ITEM_END_OF_JOB_SENT, present);
    }
  }
  // When the filter has an owner, that object handles the buffer, with its own first-buffer flag;
  // otherwise this object does.
  RenPs* pOwner = m_oPdlFilter.GetOwner();
  return (pOwner != nullptr ? pOwner : this)->HandleWritePrinterForPs(pdevobj, pBuf, cbBuffer, pcbWritten, fEndOfJob);
}

HRESULT RenPs::HandleWritePrinterForPs(PDEVOBJ pdevobj, PVOID pBuf, DWORD cbBuffer, PDWORD pcbWritten,
                                       bool fEndOfJob) {
  // A null or empty buffer does not use up the decisions. With calls of 0, 512 and 4096 bytes they
  // are taken at the 512-byte call, and the 4096-byte one goes straight to the road.
  if (pBuf != nullptr && cbBuffer != 0 && !m_fFirstBufferHandled) {
    QOemPdev* pPdev = PdevStateOf(pdevobj);
    if (pPdev != nullptr) {
      const DWORD sideJob = pPdev->GetItemNumber(QOEMPDEV_ITEM_WATERMARK_SIDE_JOB);
      // Set in both directions: a side-job number of 0 turns the bypass off explicitly, any other
      // number turns it on.
      outputroad::SetEncryptionBypass(*pPdev, sideJob != 0);
      if (sideJob != 0) {
        Q_TRACE(DebugMessageCategory::INFO,
                u"Skipping post-processing because this is a Watermark side job, not the main job.");
      } else if (QelvoPsBookletVerticalFeature::IsBookletJob(*pPdev) != 0 ||
                 QelvoPsBookletVerticalFeature::IsBookletJobAlternate(*pPdev) != 0) {
        // The mark must be on the state before HandleWritePrinter below gets this same buffer;
        // otherwise the start of the job would enter the road unmarked.
        pPdev->SetItem(QOEMPDEV_ITEM_REDIRECT_JOB, DWORD{1});
      }
    }
    // Set even when there was no PDEV state, so a later buffer does not take the decisions in the
    // middle of a job.
    m_fFirstBufferHandled = true;
  }
  return HandleWritePrinter(pdevobj, pBuf, cbBuffer, pcbWritten, fEndOfJob);
}

// Returns S_FALSE for an adjustment type not handled here and when an exception ends the call. A
// null PDEV, a rejected printer handle or, for paper margins, a missing workflow gives E_FAIL.
HRESULT STDMETHODCALLTYPE RenPs::GetPDEVAdjustment(PDEVOBJ pdevobj, DWORD dwAdjustType, PVOID pBuf, DWORD cbBuffer,
                                                   BOOL* pbAdjustmentDone) {
  HRESULT hr = S_FALSE;
  const bool fCompleted = QelvoReports::RunGuarded(Q_REPORT_SITE(), [&] {
    ScopedModuleTiming timing(u"RenPs::GetPDEVAdjustment", __LINE__);
    if (pdevobj == nullptr) {
      hr = E_FAIL;
      return;
    }
    if (!CheckPrinterHandleForCallback(pdevobj->hPrinter)) {
      hr = E_FAIL;
      return;
    }
    QDevmode devmode(pdevobj->pPublicDM);
    switch (dwAdjustType) {
      case PDEV_ADJUST_PAPER_MARGIN_TYPE:
        // Only the margin adjustment works on the workflow, so only this case creates it and fails
        // without it.
        m_oWorkflowWrapper.InitializeWorkflowIfNotAlreadyInitialized(pdevobj->hPrinter);
        if (!m_oWorkflowWrapper.IsWorkflowInitialized()) {
          Q_ASSERT(m_oWorkflowWrapper.IsWorkflowInitialized(),
                   u"Unable to get a workflow object in RenPs::GetPDEVAdjustment()...");
          hr = E_FAIL;
          return;
        }
        hr = LayoutFeatureManager::Handle_GetPDEVAdjustment_PAPER_MARGIN(
            *m_oWorkflowWrapper.GetWorkflowPtr(), devmode, pdevobj, pBuf, cbBuffer, pbAdjustmentDone);
        return;
      case PDEV_USE_TRUE_COLOR_TYPE:
        hr = LayoutFeatureManager::Handle_PSCRIPT_GetPDEVAdjustment_PDEV_USE_TRUE_COLOR_TYPE(pdevobj, devmode, pBuf,
                                                                                            cbBuffer, pbAdjustmentDone);
        return;
      default:
        hr = S_FALSE;
        return;
    }
  });
  // After an exception hr may still hold a value from before the failure, so it is not used.
  return fCompleted ? hr : S_FALSE;
}

// Every path returns S_OK, so the caller cannot tell from the result whether the job was imposed.
HRESULT RenPs::ProcessVerticalFeaturesRequiringJobRedirection(PDEVOBJ pdevobj, QOemPdev*, const CQString& path) {
  Q_TRACE(DebugMessageCategory::INFO, u"PostScript plug-in has opportunity to handle redirected print job");
  m_oWorkflowWrapper.InitializeWorkflowIfNotAlreadyInitialized(pdevobj != nullptr ? pdevobj->hPrinter : nullptr);
  // Without a workflow there is no product data to impose by: the redirect
  // file then goes on as the driver wrote it.
  if (!Q_ASSERT(m_oWorkflowWrapper.IsWorkflowInitialized(),
                u"Unable to get a workflow object in RenPs::ProcessVerticalFeaturesRequiringJobRedirection()...")) {
    return S_OK;
  }
  const ProductData* pProductData = m_oWorkflowWrapper.GetProductDataObj();
  if (pProductData == nullptr) return S_OK;
  // A failure leaves the job file as it was; the road sends it unimposed.
  QelvoReports::RunGuarded(Q_REPORT_SITE(), [&] {
    // Lives on the stack and is passed by reference, so the booklet feature may use it only during
    // this call.
    RenPsBookletServices services;
    QelvoPsBookletVerticalFeature::PostProcessAndRespoolPSAdvLayoutJob(*pProductData, pdevobj, path, services);
  });
  return S_OK;
}

// Takes the product data and string loader from the workflow again at each call, so the shared
// services are given the current pointers along with this call's devmode and printer handle.
ApplicationFeatureServicesBase* RenPs::GetApplicationFeatureServices(HANDLE hPrinter, DEVMODEW* pDevmode) {
  ProductData* pProductData = nullptr;
  ProductStringLoader* poProductStringLoader = nullptr;
  if (m_oWorkflowWrapper.InitializeWorkflowIfNotAlreadyInitialized(hPrinter)) {
    if (WorkflowBase* pWorkflow = m_oWorkflowWrapper.GetWorkflowPtr()) {
      pProductData = pWorkflow->GetProductDataObj();
      poProductStringLoader = pWorkflow->GetProductStringLoader();
    }
  }
  Q_ASSERT(poProductStringLoader != 0);
  return m_oFeatureServices.Get(pProductData, poProductStringLoader, pDevmode, hPrinter, m_dwOwnerThreadId);
}
