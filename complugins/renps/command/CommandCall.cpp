// The steps of one command call (CommandCall.h).
#include "complugins/renps/command/CommandCall.h"

#include "complugins/devmode/DevmodeBuffer.h"
#include "complugins/devmode/MsDevmodeFeatureAndValueTables.h"
#include "complugins/devmode/MsFeatureManager.h"
#include "complugins/features/LanFaxVerticalFeature.h"
#include "complugins/insertion/QPdlInsertionData.h"
#include "complugins/pdev/PdevState.h"
#include "complugins/renps/command/MixedSizeNupPatch.h"
#include "complugins/renps/command/PageSizeCaptureAdapters.h"
#include "complugins/renps/command/PendingFeatureSteps.h"
#include "complugins/renps/command/PjlWrappedJob.h"
#include "complugins/renps/insertion/QPSInsertionCode.h"
#include "complugins/renps/object/RenPs.h"
#include "complugins/renps/pdev/QOemPdevPs.h"
#include "outside/Brannel/PrintDriver.h"
#include "outside/Brannel/Printer.h"
#include "outside/Brannel/ProductData.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/QelvoTrace.h"
#include "outside/WorkflowLibrary/WorkflowBase.h"
#include "platform/WinError.h"

namespace {

// EPS and PostScript-archive output (FEAT_MS_PS_OUTPUT_FORMAT).
constexpr DWORD kOutputFormatEps = 5162;
constexpr DWORD kOutputFormatArchive = 5163;
// The feature manager's access mode for every caller.
constexpr DWORD kFeatureManagerAccessMode = 3;
// The driver capability word of the job ticket and the negative image.
constexpr ULONGLONG kTicketCapabilityMask = 0x1800;
// The products whose generators write their own PJL wrapper.
constexpr DWORD kFamilyWrappedMorvane = 8431;
constexpr DWORD kFamilyWrappedHalvern = 8434;
constexpr DWORD kFamilySeparatorLumbra = 8430;
constexpr DWORD kFamilySeparatorTolvar = 8433;

// The text leaves the current printer language with the universal exit sequence (ESC %-12345X) and
// then ends the PJL job. The hex escape stops at 1b because % is not a hexadecimal digit.
constexpr std::string_view kSeparatorPageEndOfJob = "\r\n\x1b%-12345X@PJL EOJ\r\n";

// Letter case does not matter. The empty id that stands for missing product data matches none of
// the codes.
bool IsProduct(const CQString& productId, const WCHAR* code) { return productId.CompareNoCase(code) == 0; }

// Sets the flag that restricts printer-data reads for the validation and
// clears it again on every way out.
class RenderingRestriction {
 public:
  // The flag belongs to the Printer class, not to one object, and the destructor sets it to false
  // instead of restoring an earlier value. With two nested guards, the end of the inner one would
  // already lift the restriction.
  RenderingRestriction() { Printer::SetflagToRestrictPrinterDriverDataOnRendering(true); }
  ~RenderingRestriction() { Printer::SetflagToRestrictPrinterDriverDataOnRendering(false); }
  RenderingRestriction(const RenderingRestriction&) = delete;
  RenderingRestriction& operator=(const RenderingRestriction&) = delete;
};

// Ends an update of the insertion list also when a generator throws, so
// the next point finds the list in a state it can start from.
class ListUpdate {
 public:
  // Keeps a reference only, so the list must outlive the guard. Copying is deleted because a
  // second destructor would call UpdateDone twice for one StartUpdate.
  explicit ListUpdate(QPdlInsertionData& list) : m_list(list) { m_list.StartUpdate(); }
  ~ListUpdate() { m_list.UpdateDone(); }
  ListUpdate(const ListUpdate&) = delete;
  ListUpdate& operator=(const ListUpdate&) = delete;

 private:
  QPdlInsertionData& m_list;
};

}  // namespace

// The PDEV state must already exist and be a QOemPdevPs, since the cast is unchecked. The page
// number is read once here, and the list steps of this call use that value.
CommandCall::CommandCall(RenPs& plugin, PDEVOBJ pdevobj, DWORD dwIndex, PVOID pData, DWORD cbSize, DWORD& dwResult)
    : m_plugin(plugin),
      m_pdevobj(pdevobj),
      m_pdev(*static_cast<QOemPdevPs*>(PdevStateOf(pdevobj))),
      m_dwIndex(dwIndex),
      m_pData(pData),
      m_cbSize(cbSize),
      m_dwResult(dwResult),
      m_dwPage(m_pdev.m_dwPageNumber) {}

CommandCall::~CommandCall() {
  // The feature manager works on the view: it goes first.
  m_apFeatureManager.reset();
  m_oView.reset();
}

// The result word starts as ERROR_NOT_SUPPORTED and becomes ERROR_SUCCESS once step 11 has taken a
// record. A failed write replaces it at the end.
HRESULT CommandCall::Run() {
  // 1.
  m_dwResult = ERROR_NOT_SUPPORTED;
  // The answer can be ignored: GetItem empties m_devmode when the item is missing, and the next
  // line judges the bytes in either case.
  m_pdev.GetItem(QOEMPDEV_ITEM_JOB_DEVMODE, m_devmode);
  m_fDevmodeUsable = DevmodeBuffer::HoldsDevmodeInPlace(m_devmode);
  if (!m_fDevmodeUsable) {
    Q_TRACE(DebugMessageCategory::INFO,
            u"PS command callback - the job devmode does not hold itself; going on without it.");
  }
  // 2.
  if (m_dwIndex == PSINJECT_BEGINSTREAM) ValidateDevmodeAtStreamStart();
  // 3.
  if (PrinterHandle() == nullptr || PrinterHandle() == INVALID_HANDLE_VALUE) {
    Q_UNREACHABLE(
        u"pdevobj->hPrinter is unexpectedly 0x%p, which is invalid. Look back through the call stack to "
        u"determine where the bad handle originated. Aborting call but returning S_OK with *pdwReturn = "
        u"ERROR_NOT_SUPPORTED.",
        PrinterHandle());
    m_dwResult = ERROR_NOT_SUPPORTED;
    return S_OK;
  }
  // 4, 5.
  HRESULT hr = S_OK;
  // True means that the library has answered this point, so the call ends with its HRESULT before
  // a view is built or a record is written.
  if (OfferToWorkflowLibrary(hr)) return hr;
  // 6, 7.
  BuildView();
  // 8.
  if (m_fEmissionAllowed) UpdateInsertionList();
  // 9.
  if (m_dwIndex == PSINJECT_BEGINSTREAM && m_fWorkflow && m_fEmissionAllowed) WriteStreamStart();
  // 10.
  if (m_dwIndex == PSINJECT_BEGINSETUP && m_fEmissionAllowed && m_apFeatureManager) {
    // BuildView can leave the feature manager null while emission stays allowed, hence the
    // separate test before it is passed by reference.
    pendingsteps::FitToNewPaperSize(m_plugin.m_pOEMHelp, m_pdevobj, m_pdev, *m_apFeatureManager);
  }
  // 11.
  if (m_fEmissionAllowed && WriteRecordsOfPoint(m_dwIndex, m_dwIndex == PSINJECT_BEGINPAGESETUP)) {
    // Taking a record is enough for success, even if its text is empty and nothing was sent.
    m_dwResult = ERROR_SUCCESS;
  }
  // 12.
  hr = RunFixedHandler();
  // A failed write does not stop the steps; it is reported here and overrides the fixed handler's
  // HRESULT. A saved last error of 5 is returned as 5, while 0 becomes ERROR_WRITE_FAULT so that
  // the result word does not read as success.
  if (m_fWriteFailed) {
    m_dwResult = m_dwWriteError != ERROR_SUCCESS ? m_dwWriteError : ERROR_WRITE_FAULT;
    return E_FAIL;
  }
  // 13: the destructor.
  return hr;
}

void CommandCall::ValidateDevmodeAtStreamStart() {
  RenBase::ForceRenderPrintJobsOnClientComputersOn(PrinterHandle());
  // This state lives in the plug-in and outlasts the call. It is emptied before the first early
  // return, because BuildView would otherwise put an earlier stream's data into this job's view.
  m_plugin.m_MergedDevmodeState.clear();
  if (!m_fDevmodeUsable) return;
  // The validation works on a copy, so a failure leaves the job's own bytes.
  ByteBuffer merged = m_devmode;
  bool fDatamodelSucceeded = false;
  {
    // The inner block ends the restriction as soon as the validation returns, before the outcome
    // is checked and stored.
    RenderingRestriction restriction;
    fDatamodelSucceeded = m_plugin.InstantiateDataModelAndValidatePrintTimeDevmode(
        PrinterHandle(), reinterpret_cast<DEVMODEW*>(merged.getLpbyte()), m_plugin.m_pPrintCoreHelper);
  }
  // The validation gets a writable pointer into the copy, so the sizes are checked again before
  // the copy may replace the job's devmode.
  fDatamodelSucceeded = fDatamodelSucceeded && DevmodeBuffer::HoldsDevmodeInPlace(merged);
  // Q_ASSERT hands back its condition, so it serves as the test too. On failure m_devmode, item 1
  // and m_fMerged stay as they were.
  if (!Q_ASSERT(fDatamodelSucceeded,
                u"Failed to instantiate a full DataModel to merge and convert Devmode at rendering time.")) {
    return;
  }
  m_devmode = merged;
  // Storing item 1 also empties item 22, so a parse state saved for the old bytes is not applied
  // to the merged ones.
  m_pdev.SetItem(QOEMPDEV_ITEM_JOB_DEVMODE, m_devmode);
  m_fMerged = true;
}

// On false, hr is S_OK and the plug-in goes on with its own steps, possibly with another devmode
// in m_devmode. On true, hr is the library's final answer.
bool CommandCall::OfferToWorkflowLibrary(HRESULT& hr) {
  m_fWorkflow = m_plugin.m_oWorkflowWrapper.InitializeWorkflowIfNotAlreadyInitialized(PrinterHandle());
  if (!m_fWorkflow) return false;
  WorkflowBase* pWorkflow = m_plugin.m_oWorkflowWrapper.GetWorkflowPtr();
  hr = pWorkflow->Command(m_pdevobj, m_dwIndex, m_pData, m_cbSize, &m_pdev, m_plugin.m_pOEMHelp, &m_dwResult);
  // E_NOTIMPL alone passes the point on to the plug-in. Any other value, failures included, ends
  // the call.
  if (hr != E_NOTIMPL) return true;
  hr = S_OK;
  m_plugin.m_oWorkflowWrapper.SetDataSourceProviderPtr(static_cast<RenBase*>(&m_plugin));
  ByteBuffer libraryDevmode;
  // The library's devmode replaces m_devmode for this call and is not stored as item 1 here. Its
  // usability is judged anew, so a devmode that was usable before can now leave the later steps
  // without a view.
  if (pWorkflow->GetJobDevmode(&m_pdev, libraryDevmode) == S_OK) {
    m_devmode = libraryDevmode;
    m_fDevmodeUsable = DevmodeBuffer::HoldsDevmodeInPlace(m_devmode);
    if (!m_fDevmodeUsable) {
      Q_TRACE(DebugMessageCategory::INFO,
              u"PS command callback - the workflow's job devmode does not hold itself; going on without it.");
    }
  }
  // 5.
  if (m_fDevmodeUsable) {
    // Done after the possible replacement above, so that the services are asked for with the
    // devmode the view will use.
    m_plugin.m_oWorkflowWrapper.SetApplicationFeatureServicesBase(
        m_plugin.GetApplicationFeatureServices(PrinterHandle(), reinterpret_cast<DEVMODEW*>(m_devmode.getLpbyte())));
  }
  return false;
}

// The view is built on a raw pointer into m_devmode, so steps that replace those bytes have to
// come before this one. Without a usable devmode both the view and the feature manager stay empty,
// and later steps test for that.
void CommandCall::BuildView() {
  if (!m_fDevmodeUsable) return;
  // 6.
  m_oView.emplace(reinterpret_cast<DEVMODEW*>(m_devmode.getLpbyte()));
  // The merged data-model item travels through the plug-in between calls. The stream-start call
  // that merged it copies it out of the view; a later call, where m_fMerged is not set, stores it
  // into its own view and regenerates the binary form. This must precede the feature manager,
  // which is created on that view.
  if (m_fMerged) {
    m_oView->GetItem(DEVMODE_KEY_DATAMODEL_DATA, m_plugin.m_MergedDevmodeState);
  } else if (!m_plugin.m_MergedDevmodeState.isEmpty()) {
    m_oView->StoreItem(DEVMODE_KEY_DATAMODEL_DATA, m_plugin.m_MergedDevmodeState);
    m_oView->GenerateBinary();
  }
  // 7.
  m_apFeatureManager = MsFeatureManager::Create(PrinterHandle(), *m_oView, kFeatureManagerAccessMode,
                                                m_plugin.m_pPrintCoreHelper, nullptr, true);
  // Without a feature manager the output format cannot be read, and m_fEmissionAllowed keeps its
  // value.
  if (!m_apFeatureManager) return;
  const DWORD format = m_apFeatureManager->GetMsOptionFeatureValue(FEAT_MS_PS_OUTPUT_FORMAT);
  // For these two formats steps 8 to 11 of Run are skipped; the fixed handler still runs.
  if (format == kOutputFormatEps || format == kOutputFormatArchive) m_fEmissionAllowed = false;
}

void CommandCall::UpdateInsertionList() {
  QPdlInsertionData& list = m_pdev.m_oPdlInsertionData;
  // An up-to-date list is still rebuilt when it holds a page size captured for the current page,
  // because that size can change the records.
  if (list.GetState() == QPdlInsertionData::UPTODATE && !list.HasPageSizeCapture(m_dwPage)) return;
  if (!m_oView || !m_apFeatureManager) return;
  WorkflowBase* pWorkflow = m_fWorkflow ? m_plugin.m_oWorkflowWrapper.GetWorkflowPtr() : nullptr;
  // 8.1: a page size that the application announced for this page.
  DEVMODEW* pPublic = m_oView->GetPPublicDevmode();
  if (m_fWorkflow && pPublic != nullptr) {
    if (ApplicationFeatureServicesBase* pServices = m_plugin.GetApplicationFeatureServices(PrinterHandle(), pPublic)) {
      CustomPageSizeQuery query(*pServices);
      FeatureManagerPaperSizeSetter setter(*m_apFeatureManager);
      // The setter works on the same feature manager that GenerateRecords hands to the generator,
      // so the page size has to be settled before the records are made.
      list.UpdateDevmodePaperSizeFromPSInjection(query, pPublic->dmPaperSize, &setter, m_dwPage);
    }
  }
  // 8.2.
  ByteBuffer dataModel;
  // This exit lies before StartUpdate, so no update of the list is left open.
  if (!m_oView->GetItem(DEVMODE_KEY_DATAMODEL_DATA, dataModel) || dataModel.isEmpty()) {
    Q_TRACE(DebugMessageCategory::INFO,
            u"PS command callback - skipping device command generation-Devmode has no AttributeBytes data.");
    return;
  }
  GenerateRecords(pWorkflow);
}

void CommandCall::GenerateRecords(WorkflowBase* pWorkflow) {
  QPdlInsertionData& list = m_pdev.m_oPdlInsertionData;
  MsFeatureManager& mapper = *m_apFeatureManager;
  QDevmode& view = *m_oView;
  QPSInsertionCode generator(pWorkflow);
  // 8.3 to 8.6.
  ListUpdate update(list);
  // The copy count is set to 1 before Initialize receives the mapper, so the generator works with
  // one copy when m_fPdevHandlesCopies is set, whatever number the job asked for.
  if (m_pdev.m_fPdevHandlesCopies) mapper.SetMsIntegerFeatureValue(FEAT_MS_COPIES, 1);
  ProductData* pProduct = GetProductData();
  const CQString productId = pProduct != nullptr ? pProduct->GetPrinterProductUniqueId() : CQString();
  // Selects the form of the job begin and end markers and, in the wrapped branch, whether a PJL
  // job header is added.
  const bool fAlt = IsProduct(productId, u"M147") || IsProduct(productId, u"M148") ||
                    (pProduct != nullptr && pProduct->UsesZavovarAPI());
  bool fPrincipalNames = false;
  // Must run before Initialize, which takes both the name and the fPrincipalNames flag that this
  // call fills in.
  const CQString userName = RenBase::GetJobUserName(PrinterHandle(), m_pdev, view, &fPrincipalNames);
  ApplicationFeatureServicesBase* pServices =
      m_fWorkflow ? m_plugin.GetApplicationFeatureServices(PrinterHandle(), view.GetPPublicDevmode()) : nullptr;
  generator.Initialize(PrinterHandle(), m_pdev, view, mapper, list, userName, pServices, fPrincipalNames);
  // Read only after Initialize, since the choice of branch below depends on it.
  m_plugin.m_fPrintTicketPermitted = generator.m_fJobTicketRoad;

  LanFaxVerticalFeature* pLanFax = m_pdev.m_pLanFax.get();
  // The place of the fax records depends on the branch: before the PostScript strings in the first
  // two, after them in the last.
  auto addLanFaxRecords = [&] {
    if (pLanFax != nullptr) pendingsteps::AddLanFaxAttributeRecords(*pLanFax, PrinterHandle(), m_pdev, list, pProduct);
  };
  const DWORD family = generator.m_eControllerFamily;
  // This test comes first, so a product of a wrapped family that supports QCPT and may send a
  // ticket lands here and gets neither the PJL wrapper nor the job markers.
  if (pProduct != nullptr && pProduct->IsQCPTSupported() && m_plugin.m_fPrintTicketPermitted) {
    addLanFaxRecords();
    generator.GeneratePSStrings(PrinterHandle(), m_pdev, view, mapper, list);
  } else if (family == kFamilyWrappedMorvane || family == kFamilyWrappedHalvern || IsProduct(productId, u"M145")) {
    pjlwrapper::AddPjlWrapperRecords(generator, list);
    QPSInsertionCode::GenerateJobBeginMarker(list, fAlt);
    // A refused passcode is the generator's to act on (the job's output is
    // refused); the dispatcher goes on with the other records.
    if (fAlt) generator.GeneratePJLJobHeader(PrinterHandle(), m_pdev, view, mapper, list);
    addLanFaxRecords();
    generator.GeneratePSStrings(PrinterHandle(), m_pdev, view, mapper, list);
    // Closes the pair opened by GenerateJobBeginMarker and takes the same fAlt; it stays last so
    // that the records above are added between the two.
    QPSInsertionCode::GenerateJobEndMarker(list, fAlt);
  } else {
    generator.GeneratePSStrings(PrinterHandle(), m_pdev, view, mapper, list);
    addLanFaxRecords();
  }
}

void CommandCall::WriteStreamStart() {
  // 9.1.
  WriteRecordsOfPoint(PDL_POINT_PJL_HEADER, false);
  Q_TRACE(DebugMessageCategory::INFO, u"~~~Emitting PDL for insertion Point=%u", PDL_POINT_PJL_HEADER);
  // 9.2.
  if (m_pdev.GetItemNumber(QOEMPDEV_ITEM_WATERMARK_SIDE_JOB) == 0) {
    ProductData* pProduct = GetProductData();
    LanFaxVerticalFeature* pLanFax = m_pdev.m_pLanFax.get();
    // Comes before GenerateQpif, which receives the same fax object.
    if (pLanFax != nullptr) pendingsteps::RefreshLanFaxPrinterFacts(*pLanFax, PrinterHandle(), pProduct);
    if (m_oView) {
      ApplicationFeatureServicesBase* pServices =
          m_plugin.GetApplicationFeatureServices(PrinterHandle(), m_oView->GetPPublicDevmode());
      ByteBuffer ticket;
      if (m_plugin.GenerateQpif(PrinterHandle(), m_oView->GetPPublicDevmode(), &m_pdev, *m_oView, ticket,
                                m_pdev.m_uiDriverCapabilities,
                                PrintDriver::GetDriverCapability(PrinterHandle(), kTicketCapabilityMask), pProduct,
                                pServices, pLanFax)) {
        // The closing text is sent only if the product is below QCPT level 1.0, belongs to one of
        // the two separator families and has a separator page selected. Family 8430 without a
        // separator page, for example, gets the ticket alone.
        const DWORD family = pProduct != nullptr ? static_cast<DWORD>(pProduct->GetControllerFamily(true)) : 0;
        // The separator page's own PJL job is closed before the ticket.
        if (pProduct != nullptr && !pProduct->IsAcceptableMinimumQCPTLevel(1.0) &&
            (family == kFamilySeparatorLumbra || family == kFamilySeparatorTolvar) &&
            Printer(PrinterHandle()).IsMSSeparatorPageSelected()) {
          Write(kSeparatorPageEndOfJob);
        }
        Write(ticket);
      }
    }
  }
  // The validation's data-model object served the ticket only.
  delete m_plugin.m_apWorkflowWrapperWithRenderingDataModel;
  // The plug-in outlives this call, so the pointer is cleared: a second delete then meets null,
  // which does nothing, instead of a destroyed object.
  m_plugin.m_apWorkflowWrapperWithRenderingDataModel = nullptr;
}

bool CommandCall::WriteRecordsOfPoint(DWORD dwPoint, bool fWithMixedSizePatch) {
  QPdlInsertionData& list = m_pdev.m_oPdlInsertionData;
  MixedSizeNupPatch patch;
  // Worked out once for the whole loop; without a feature manager it is false and the patch is not
  // written.
  const bool fNup = m_apFeatureManager && m_apFeatureManager->GetMsOptionFeatureValue(FEAT_MS_INTERNAL_NUP) !=
                                              MixedSizeNupPatch::ONE_PAGE_PER_SHEET;
  bool fTaken = false;
  PdlInsertion record;
  while (list.GetNextItemToEmit(dwPoint, record, m_dwPage)) {
    Q_TRACE(DebugMessageCategory::INFO, u"Time to emit some PDL");
    // IsDueBefore is asked ahead of fNup, so at page setup the patch object sees each record
    // whether or not N-up is on. The patch text goes out directly before the record it is due for.
    if (fWithMixedSizePatch && patch.IsDueBefore(record, list, m_dwPage) && fNup) Write(MixedSizeNupPatch::TEXT);
    if (!record.oPdl.isEmpty()) Write(record.oPdl);
    fTaken = true;
  }
  return fTaken;
}

void CommandCall::Write(const BYTE* pBytes, DWORD cbBytes) {
  if (cbBytes == 0) return;
  IPrintOemDriverPS* pDriver = m_plugin.m_pOEMHelp;
  // Stays E_FAIL when there is no driver interface, so a missing interface counts as a failed
  // write.
  HRESULT hr = E_FAIL;
  if (pDriver != nullptr) {
    DWORD written = 0;
    hr = pDriver->DrvWriteSpoolBuf(m_pdevobj, const_cast<BYTE*>(pBytes), cbBytes, &written);
  }
  // Only the first failure is kept. Later writes are still attempted, but they change neither the
  // flag nor the saved error.
  if (SUCCEEDED(hr) || m_fWriteFailed) return;
  m_fWriteFailed = true;
  // Read before tracing, which could itself change the thread's last error.
  m_dwWriteError = GetLastError();
  Q_TRACE(DebugMessageCategory::INFO, u"PS command callback - the driver refused a write at point %u (0x%08x).",
          m_dwIndex, static_cast<unsigned>(hr));
}

// Meaningful only after step 4 has set m_fWorkflow. Callers must expect null, either because the
// library is not in use or because it has no product data.
ProductData* CommandCall::GetProductData() {
  if (!m_fWorkflow) return nullptr;
  WorkflowBase* pWorkflow = m_plugin.m_oWorkflowWrapper.GetWorkflowPtr();
  return pWorkflow != nullptr ? pWorkflow->GetProductDataObj() : nullptr;
}
