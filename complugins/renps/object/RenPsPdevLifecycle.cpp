// The device-context callbacks of the plug-in object: EnablePDEV builds the
// per-PDEV state and takes the job's first decisions (EMF journaling,
// collation, device fonts), ResetPDEV moves the job from the old state to
// the new one, DisablePDEV ends the state.
#include <memory>

#include "complugins/devmode/MsDevmodeFeatureAndValueTables.h"
#include "complugins/devmode/MsFeatureManager.h"
#include "complugins/devmode/QDevmode.h"
#include "complugins/features/FinishingVerticalFeature.h"
#include "complugins/features/LanFaxVerticalFeature.h"
#include "complugins/features/WatermarkVerticalFeature.h"
#include "complugins/output/OutputRoadSink.h"
#include "complugins/pdev/PdevState.h"
#include "complugins/renps/entry/ModuleState.h"
#include "complugins/renps/hooks/DdiHookTable.h"
#include "complugins/renps/jpeg/PSJpeg.h"
#include "complugins/renps/object/PrinterHandleCheck.h"
#include "complugins/renps/object/RenPs.h"
#include "complugins/renps/pdev/QOemPdevPs.h"
#include "complugins/tracing/ModuleTiming.h"
#include "outside/Brannel/Application.h"
#include "outside/Brannel/AttributeBytesIndexedList.h"
#include "outside/Brannel/DeviceSettingsManager.h"
#include "outside/Brannel/ExceptionGuard.h"
#include "outside/Brannel/Printer.h"
#include "outside/Brannel/ProductData.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/QelvoTrace.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "platform/Spooler.h"

namespace {

// Data-model numbers of EnablePDEV's decisions.
constexpr AttributeBytesFeatureId FEAT_COLLATION = 45;
constexpr AttributeBytesFeatureId FEAT_PRINT_QUALITY_MODE = 50;
constexpr LONG VAL_PASSTHROUGH_BLOCKING_MODE = 8120;
constexpr AttributeBytesFeatureId FEAT_PAGES_PER_SHEET = 215;
constexpr LONG VAL_ONE_PAGE_PER_SHEET = 7240;
constexpr AttributeBytesFeatureId FEAT_BOOKLET = 216;
constexpr AttributeBytesFeatureId OPTION_DEVICE_COLLATION = 270;
constexpr LONG VAL_DEVICE_COLLATION_ON = 7858;
constexpr LONG VAL_FAMILY_WITHOUT_ACROBAT_RULE = 8432;
constexpr DWORD VAL_OUTPUT_FORMAT_EPS = 5162;
constexpr DWORD VAL_OUTPUT_FORMAT_ARCHIVE = 5163;
constexpr DWORD VAL_ADV_PRINTING_FEATURES_ON = 5150;
constexpr DWORD VAL_COLLATE_ON = 5410;
constexpr DWORD VAL_TRUE_TYPE_AS_OUTLINE = 5051;
constexpr DWORD VAL_TRUE_TYPE_DOWNLOAD_OUTLINE = 5213;
// The data model's value for a setting without a choice. The rules below do not treat it alike:
// the Acrobat rule and the rule that allows journaling again exclude it, while the multiple-copies
// rule counts it as different from one page per sheet.
constexpr LONG VALUE_UNSPECIFIED = 5001;
// The private devmode items that ResetPDEV carries into the new devmode.
constexpr WORD DM_ITEMS_CARRIED_OVER_RESET[] = {14, 15, 16, 18};
constexpr DWORD WORKFLOW_TYPE_WALK_UP = 2;
constexpr DWORD MAPPING_ACCESS_MODE = 3;
constexpr DWORD INSERTION_LIST_STATE_AFTER_RESET = 4;


// The devmode as the driver gave it: public part and private parts.
ByteBuffer DevmodeBytes(const DEVMODEW* pDevmode) {
  // The length is the sum of both parts: dmSize 220 with dmDriverExtra 7000 gives 7220 bytes. The
  // pointer must not be null; both callers check it first.
  return ByteBuffer(reinterpret_cast<const BYTE*>(pDevmode),
                    static_cast<DWORD>(pDevmode->dmSize) + pDevmode->dmDriverExtra);
}

// For each hooked function, the core driver's function of the same number
// (the first entry that has it), or null.
void SaveCoreDriverFunctions(QOemPdevPs& state, const DRVENABLEDATA* pded) {
  // A slot is numbered by its place in the hook table, not by the function number. If hook 3 has
  // iFunc 17 and the driver lists 17 in its entry 9, slot 3 receives the pointer of entry 9.
  const DRVFN* pHooks = GetDdiHookTable();
  for (ULONG hook = 0; hook < DDI_HOOK_COUNT; ++hook) {
    state.m_apfnCoreDriverFunctions[hook] = nullptr;
    // Without a driver table the loop still runs through, so that every slot is set to null.
    if (pded == nullptr || pded->pdrvfn == nullptr) continue;
    for (ULONG entry = 0; entry < pded->c; ++entry) {
      if (pded->pdrvfn[entry].iFunc == pHooks[hook].iFunc) {
        state.m_apfnCoreDriverFunctions[hook] = pded->pdrvfn[entry].pfn;
        break;
      }
    }
  }
}

// Leaves value untouched when the item is missing or empty, so the caller's starting value stands.
bool ReadItemNumber(QDevmode& devmode, WORD id, DWORD& value) {
  ByteBuffer bytes;
  if (!devmode.GetItem(id, bytes) || bytes.isEmpty()) return false;
  value = static_cast<DWORD>(bytes.getAsLongValue());
  return true;
}

// Prefers the handle it is given. Without a usable one it opens the printer by name and closes
// that handle again itself; if that fails too, the texts are left as they are and no error is
// reported.
void InitializeTexts(HANDLE hPrinter, PWSTR pPrinterName) {
  if (hPrinter != nullptr && hPrinter != INVALID_HANDLE_VALUE) {
    TextResourceLoader::Initialize(hPrinter, false);
    return;
  }
  HANDLE hOwn = nullptr;
  if (pPrinterName != nullptr && OpenPrinterW(pPrinterName, &hOwn, nullptr) && hOwn != nullptr) {
    TextResourceLoader::Initialize(hOwn, false);
    ClosePrinter(hOwn);
  }
}

}  // namespace

HRESULT STDMETHODCALLTYPE RenPs::EnablePDEV(PDEVOBJ pdevobj, PWSTR pPrinterName, ULONG cPatterns,
                                            HSURF* phsurfPatterns, ULONG cjGdiInfo, GDIINFO* pGdiInfo,
                                            ULONG cjDevInfo, DEVINFO* pDevInfo, DRVENABLEDATA* pded,
                                            PDEVOEM* pDevOem) {
  // Stays E_FAIL until the last statement of the guarded block, so an early return or an exception
  // reports failure without an extra check at the end.
  HRESULT hr = E_FAIL;
  QelvoReports::RunGuarded(Q_REPORT_SITE(), [&] {
    ScopedModuleTiming timing(u"RenPs::EnablePDEV", __LINE__);
    if (pdevobj == nullptr || pDevOem == nullptr) return;
    const HANDLE hPrinter = pdevobj->hPrinter;
    if (!CheckPrinterHandleForCallback(hPrinter)) {
      return;
    }
    // Without the job's devmode no decision can be taken: no state is built.
    if (pdevobj->pPublicDM == nullptr) {
      Q_ASSERT(pdevobj->pPublicDM);
      return;
    }
    // Stands in when the driver passes no DEVINFO, so the steps below can set flags without null
    // checks. What they write to it is dropped on return, but m_fEmfDisabled still records the
    // outcome.
    DEVINFO localDevInfo{};
    DEVINFO& devInfo = pDevInfo != nullptr ? *pDevInfo : localDevInfo;

    // The unique_ptr owns the state until it is released into pDevOem at the end; each exit before
    // that deletes it and leaves pDevOem unwritten.
    auto apoQOemPdevPs = std::make_unique<QOemPdevPs>();
    QOemPdevPs& state = *apoQOemPdevPs;
    state.m_pFinishing = MakePdevOwned<FinishingVerticalFeature>();
    state.m_pWatermark = MakePdevOwned<WatermarkVerticalFeature>();
    state.m_pLanFax = MakePdevOwned<LanFaxVerticalFeature>();
    state.m_oJpeg = MakePdevOwned<PSJpeg>();
    QDevmode devmode(pdevobj->pPublicDM);
    std::unique_ptr<MsFeatureManager> apoMapping =
        MsFeatureManager::Create(hPrinter, devmode, MAPPING_ACCESS_MODE, m_pPrintCoreHelper, nullptr, true);

    m_oWorkflowWrapper.InitializeWorkflowIfNotAlreadyInitialized(hPrinter);
    Q_ASSERT(m_oWorkflowWrapper.IsWorkflowInitialized(), u"Unable to get a workflow object in RenPs::EnablePDEV()...");
    // Throws the workflow's not-initialised exception without a library.
    ProductData* pProductData = m_oWorkflowWrapper.GetProductDataObj();
    state.m_pProductData = pProductData;
    state.m_pPrintCoreHelper = m_pPrintCoreHelper;
    state.m_eControllerFamily = static_cast<DWORD>(pProductData->GetControllerFamily(true));
    Q_ASSERT((state.m_eControllerFamily != static_cast<DWORD>(VALUE_UNSPECIFIED)),
             u"RenPS::EnablePDEV - The controller family is unspecified!");
    SaveCoreDriverFunctions(state, pded);
    // ResetPDEV later reads this item to find the private devmode items that must outlive a reset.
    state.SetItem(QOEMPDEV_ITEM_JOB_DEVMODE, DevmodeBytes(pdevobj->pPublicDM));

    // Raw PostScript from the application is refused for some jobs.
    state.m_fPassthroughDisabled = 0;
    bool fAcrobat = false;
    // With an empty list this whole step is skipped: passthrough stays allowed for now, and
    // fAcrobat stays false, which also switches off the Acrobat journaling rule further down.
    if (!devmode.IsAttributeBytesListEmpty()) {
      bool fDisabled = devmode.GetOptionValueFromAttributeBytes(FEAT_PRINT_QUALITY_MODE) == VAL_PASSTHROUGH_BLOCKING_MODE;
      CQString application;
      devmode.GetStringItem(DEVMODE_KEY_CALLING_APPLICATION, application);
      fAcrobat = Application::IsApplicationFromAdobeAcrobatFamily(application);
      if (fAcrobat && pProductData->GetControllerFamily(true) != VAL_FAMILY_WITHOUT_ACROBAT_RULE) {
        // For these Acrobat jobs, 7240 (one page) and 5001 (unspecified) leave fDisabled as the
        // quality mode set it. A different value sets it to true, unless the booklet feature is
        // on.
        const LONG pagesPerSheet = devmode.GetOptionValueFromAttributeBytes(FEAT_PAGES_PER_SHEET);
        fDisabled = fDisabled || (pagesPerSheet != VAL_ONE_PAGE_PER_SHEET && pagesPerSheet != VALUE_UNSPECIFIED &&
                                  !devmode.GetBooleanValueFromAttributeBytes(FEAT_BOOKLET));
      }
      state.m_fPassthroughDisabled = fDisabled ? 1 : 0;
    }

    // The JPEG pass stays off; its direct write goes to this plug-in.
    state.m_oJpeg->ProcessEnablePDEV(this);
    state.m_ullPdlCapabilities = PRINTDRIVER_CAPABILITY_PS;
    state.m_fWalkUp = m_oWorkflowWrapper.GetWorkFlowType() == WORKFLOW_TYPE_WALK_UP ? 1 : 0;
    // A walk-up job is never journaled and never takes raw PostScript. It also skips the collation
    // branch, so neither m_fDriverCollation nor m_fCollationWanted is set here.
    if (state.m_fWalkUp) {
      devInfo.flGraphicsCaps |= GCAPS_DONTJOURNAL;
      state.m_fPassthroughDisabled = 1;
    } else if (pProductData->IsDriverCollationSupported()) {
      state.m_fDriverCollation = 1;
      DeviceSettingsManager deviceSettings(hPrinter);
      AttributeBytesIndexedList collection;
      deviceSettings.GetCollectionFromAttributeBytes(DeviceSettingsManager::DEVICE_SETTINGS_COLLECTION, collection);
      const LONG deviceCollation = collection.GetOptionValue(OPTION_DEVICE_COLLATION);
      const LONG jobCollation = devmode.GetOptionValueFromAttributeBytes(FEAT_COLLATION);
      const DWORD outputFormat = apoMapping->GetMsOptionFeatureValue(FEAT_MS_PS_OUTPUT_FORMAT);
      // The three values read are kept in the state whether or not collation turns out to be
      // wanted.
      state.m_adwJobSettings[JOB_SETTING_DEVICE_COLLATION] = static_cast<DWORD>(deviceCollation);
      state.m_adwJobSettings[JOB_SETTING_JOB_COLLATION] = static_cast<DWORD>(jobCollation);
      state.m_adwJobSettings[JOB_SETTING_OUTPUT_FORMAT] = outputFormat;
      // A job collation other than 5001 always gives false. With job 5001, device 5001 gives true
      // for every output format; device 7858 gives true except for formats 5162 and 5163; other
      // device values give false.
      const bool fWanted =
          (deviceCollation == VALUE_UNSPECIFIED && jobCollation == VALUE_UNSPECIFIED) ||
          (deviceCollation == VAL_DEVICE_COLLATION_ON && jobCollation == VALUE_UNSPECIFIED &&
           outputFormat != VAL_OUTPUT_FORMAT_EPS && outputFormat != VAL_OUTPUT_FORMAT_ARCHIVE);
      state.m_fCollationWanted = fWanted ? 1 : 0;
      // Wanted collation turns off both journaling and raw PostScript. The rule further down may
      // allow journaling again, but it leaves m_fPassthroughDisabled at 1.
      if (fWanted) {
        devInfo.flGraphicsCaps |= GCAPS_DONTJOURNAL;
        state.m_fPassthroughDisabled = 1;
      }
    }

    // The workflow gets the state and DEVINFO with the decisions taken so far. It is given the
    // local reference, so its pointer is valid even when the driver passed no DEVINFO.
    if (m_oWorkflowWrapper.IsWorkflowInitialized()) {
      m_oWorkflowWrapper.GetWorkflowPtr()->EnablePDEV(pdevobj, &devmode, &state, pPrinterName, cPatterns,
                                                      phsurfPatterns, cjGdiInfo, pGdiInfo, cjDevInfo, &devInfo, pded);
    }
    InitializeTexts(hPrinter, pPrinterName);
    // A plain pointer copy without a reference of its own: the state relies on this object to keep
    // the driver interface alive.
    state.m_pOemDriverPS = m_pOEMHelp;
    state.m_fResetDC = 0;
    // The watermark and LAN fax handlers receive the DEVINFO by pointer, so they have to run
    // before the journaling rules, which read and change its capability flags.
    if (state.m_pWatermark) {
      state.m_pWatermark->EnablePDEVHandler(pdevobj, devmode, &devInfo, m_pOEMHelp, state.m_uiDriverCapabilities);
    }
    if (state.m_pLanFax) {
      state.m_pLanFax->EnablePDEVHandler(pdevobj, devmode, &devInfo, m_pOEMHelp, state.m_uiDriverCapabilities,
                                         state.m_eControllerFamily);
    }
    if (state.m_pFinishing) state.m_pFinishing->SetPrinterHandle(hPrinter);

    // May the engine journal the job as EMF?
    const LONG pagesPerSheet = devmode.GetOptionValueFromAttributeBytes(FEAT_PAGES_PER_SHEET);
    bool fBookletFound = false;
    const bool fBooklet = devmode.GetBooleanValueFromAttributeBytes(FEAT_BOOKLET, &fBookletFound);
    DWORD photoWizardMark = 0;
    const bool fPhotoWizard = Application::IsCallingApplicationUsingPhotoWizDll() &&
                              ReadItemNumber(devmode, DEVMODE_KEY_PHOTO_WIZARD_COLLATION, photoWizardMark) && photoWizardMark == 1;
    const bool fDriverCollationRequired = pProductData->IsModelRequireDriverCollation();
    // The signed comparison keeps a count such as 0xFFFF, which reads as -1, from passing as many
    // copies. A job from the photo wizard with its mark set to 1 is exempt.
    if (static_cast<SHORT>(pdevobj->pPublicDM->dmCopies) > 1 && !fPhotoWizard) {
      // With 3 copies, 5001 (unspecified) differs from 7240 and so turns journaling off, unless
      // the model requires driver collation.
      if (pagesPerSheet != VAL_ONE_PAGE_PER_SHEET && !fDriverCollationRequired) {
        devInfo.flGraphicsCaps |= GCAPS_DONTJOURNAL;
      }
      // Unlike the rule above, this one also holds for models that require driver collation. The
      // value counts only when the feature was found in the attribute bytes.
      if (fBookletFound && fBooklet) devInfo.flGraphicsCaps |= GCAPS_DONTJOURNAL;
    }
    MsDevmodeBase& access = apoMapping->GetAccessObject();
    // The first test needs a capability bit other than GCAPS_DONTJOURNAL. With flags of 0, or with
    // that bit alone, the rule does not apply.
    if ((devInfo.flGraphicsCaps & ~GCAPS_DONTJOURNAL) != 0 && access.IsMsFeatureSupported(FEAT_MS_ADV_PRINTING_FEATURES) &&
        apoMapping->GetMsOptionFeatureValue(FEAT_MS_ADV_PRINTING_FEATURES) == VAL_ADV_PRINTING_FEATURES_ON &&
        !fPhotoWizard) {
      devInfo.flGraphicsCaps |= GCAPS_DONTJOURNAL;
    }
    if (fAcrobat) devInfo.flGraphicsCaps |= GCAPS_DONTJOURNAL;
    const DWORD copies = apoMapping->GetMsIntegerFeatureValue(FEAT_MS_COPIES);
    const DWORD collation = apoMapping->GetMsOptionFeatureValue(FEAT_MS_COLLATION);
    // The one place here that clears the bit, no matter which rule above set it, so it must stay
    // after them and before m_fEmfDisabled is derived. For example, 2 copies with collation 5410
    // and a pages-per-sheet value other than 7240 and 5001 are journaled again.
    if (pProductData->IsDriverCollationSupported() &&
        Application::IsApplicationFromApchaeOfficeFamily(Application::GetCallingApplicationFilename()) &&
        copies > 1 && pagesPerSheet != VAL_ONE_PAGE_PER_SHEET && pagesPerSheet != VALUE_UNSPECIFIED &&
        collation == VAL_COLLATE_ON && (devInfo.flGraphicsCaps & GCAPS_DONTJOURNAL) != 0) {
      devInfo.flGraphicsCaps &= ~GCAPS_DONTJOURNAL;
    }
    // Taken from the final flags, so the state and the DEVINFO agree. A rule that changes the bit
    // has to be placed above this line.
    state.m_fEmfDisabled = (devInfo.flGraphicsCaps & GCAPS_DONTJOURNAL) != 0 ? 1 : 0;
    if (state.m_fEmfDisabled) {
      Q_TRACE(DebugMessageCategory::INFO, u">>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>");
      Q_TRACE(DebugMessageCategory::INFO, u">>>>>>> EMF Disabled in OEMEnablePdev() >>>>>>>");
      Q_TRACE(DebugMessageCategory::INFO, u">>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>");
    }

    // With cFonts at 0 GDI sees no device fonts, and the two driver options are switched to
    // outlines to match.
    if (!pProductData->SupportsDeviceFonts()) {
      devInfo.cFonts = 0;
      apoMapping->SetMsOptionFeatureValue(FEAT_MS_TRUE_TYPE_OPTION, VAL_TRUE_TYPE_AS_OUTLINE);
      apoMapping->SetMsOptionFeatureValue(FEAT_MS_PS_TRUE_TYPE_DOWNLOAD_OPTION, VAL_TRUE_TYPE_DOWNLOAD_OUTLINE);
    }

    // Tracking starts only once the state is complete and still owned by the unique_ptr, so an
    // exception here still deletes it. From the release on, the PDEV handle is what leads to the
    // state, and DisablePDEV deletes it.
    PluginModule::GetQOemPdevPsTracker().StartTrackingThisObject(&state);
    *pDevOem = PdevHandleOf(apoQOemPdevPs.release());
    hr = S_OK;
  });
  return hr;
}

// Both PDEVs must already have a state from EnablePDEV; otherwise the result is E_FAIL and nothing
// is moved. The old state is emptied of its job but not deleted, which is left to its own
// DisablePDEV.
HRESULT STDMETHODCALLTYPE RenPs::ResetPDEV(PDEVOBJ pdevobjOld, PDEVOBJ pdevobjNew) {
  HRESULT hr = E_FAIL;
  QelvoReports::RunGuarded(Q_REPORT_SITE(), [&] {
    ScopedModuleTiming timing(u"RenPs::ResetPDEV", __LINE__);
    auto* pOld = static_cast<QOemPdevPs*>(PdevStateOf(pdevobjOld));
    auto* pNew = static_cast<QOemPdevPs*>(PdevStateOf(pdevobjNew));
    if (pOld == nullptr || pNew == nullptr) return;
    // Without the new devmode nothing is moved: the job stays whole in the
    // old state.
    if (pdevobjNew->pPublicDM == nullptr) {
      Q_ASSERT(pdevobjNew->pPublicDM);
      return;
    }
    QOemPdevPs& oldState = *pOld;
    QOemPdevPs& newState = *pNew;

    // Has to come first: the old job's devmode is read below from the new state, where this call
    // has put it.
    newState.TakeOverJobFrom(oldState);
    newState.m_oPdlInsertionData.TakeOverRecordsFrom(oldState.m_oPdlInsertionData);
    newState.m_eSavedMediaType = oldState.m_eSavedMediaType;

    // The job's devmode: the new one, with the old one's private items
    // that must survive the reset.
    ByteBuffer newDevmodeBytes = DevmodeBytes(pdevobjNew->pPublicDM);
    ByteBuffer oldDevmodeBytes;
    newState.GetItem(QOEMPDEV_ITEM_JOB_DEVMODE, oldDevmodeBytes);
    // A missing item leaves the buffer at 0 bytes, less than the 220 of a DEVMODEW. Nothing is
    // then carried over, and the new devmode is stored as it came.
    if (oldDevmodeBytes.size() >= sizeof(DEVMODEW)) {
      QDevmode oldDevmode(reinterpret_cast<DEVMODEW*>(oldDevmodeBytes.getLpbyte()));
      // Laid over the memory of newDevmodeBytes, the same buffer that is stored as the job's
      // devmode below.
      QDevmode newDevmode(reinterpret_cast<DEVMODEW*>(newDevmodeBytes.getLpbyte()));
      for (WORD id : DM_ITEMS_CARRIED_OVER_RESET) {
        ByteBuffer value;
        // An item that the old devmode lacks or holds empty does not overwrite the new devmode's
        // own value.
        if (oldDevmode.GetItem(id, value) && !value.isEmpty()) {
          newDevmode.StoreItem(id, value);
          newDevmode.GenerateBinary();
        }
      }
    }
    // The data moves only when both states have the feature object; otherwise the new state's
    // object keeps what EnablePDEV gave it.
    if (newState.m_pWatermark && oldState.m_pWatermark) newState.m_pWatermark->TakeDataFrom(*oldState.m_pWatermark);
    if (newState.m_pLanFax && oldState.m_pLanFax) newState.m_pLanFax->TakeDataFrom(*oldState.m_pLanFax);
    // Replaces the old job's devmode, which came over with the job, by the merged one. Without
    // this the state would go on with the settings from before the reset.
    newState.SetItem(QOEMPDEV_ITEM_JOB_DEVMODE, newDevmodeBytes);
    hr = S_OK;
  });
  return hr;
}

HRESULT STDMETHODCALLTYPE RenPs::DisablePDEV(PDEVOBJ pdevobj) {
  HRESULT hr = E_FAIL;
  // Fetched outside the guarded block because the deletion below needs it even when the block ends
  // in an exception.
  QOemPdevPs* pState = static_cast<QOemPdevPs*>(PdevStateOf(pdevobj));
  const bool fCompleted = QelvoReports::RunGuarded(Q_REPORT_SITE(), [&] {
    ScopedModuleTiming timing(u"RenPs::DisablePDEV", __LINE__);
    // A PDEV without a state has nothing to finish and counts as success.
    hr = S_OK;
    if (pState == nullptr) return;
    if (pState->m_pWatermark) pState->m_pWatermark->ReleaseData();
    if (pState->m_pLanFax) pState->m_pLanFax->ReleaseData();
    // Nothing held is lost: at the latest here the cipher stream ends and
    // what the encryption state holds goes to the printer.
    hr = outputroad::FinishJobThroughEncryption(*pState, pdevobj->hPrinter, false);
  });
  // Runs after success, failure and exception alike. Tracking stops before the delete so the
  // tracker does not keep a dead pointer, and pdevOEM is cleared so a later callback does not find
  // the deleted state.
  if (pState != nullptr) {
    PluginModule::GetQOemPdevPsTracker().StopTrackingThisObject(pState);
    delete pState;
    pdevobj->pdevOEM = nullptr;
  }
  // hr may still be the S_OK set at the start when an exception cut the work short, so that case
  // is reported as E_FAIL.
  return fCompleted ? hr : E_FAIL;
}
