/*
 * Answers the plug-in's calls for one printer from that printer's stored settings and its model
 * file. SetPrinterHandle has to come first: it keeps the handle that the calls without a printer
 * argument read through, and loads the product data behind the strings and the help location.
 * EnablePDEV and Command run the item script on the store they are handed, and GetJobDevmode reads
 * from such a store. Settings are looked up anew on each call, so a changed printer setting takes
 * effect without a new object.
 */
#include "outside/WorkflowLibrary/PrinterWorkflow.h"

#include "outside/Brannel/ByteBuffer.h"
#include "outside/Brannel/Printer.h"
#include "outside/Brannel/DebugMessageCategories.h"
#include "outside/Brannel/QelvoException.h"
#include "outside/Brannel/QelvoTrace.h"
#include "outside/WorkflowLibrary/PdevItemStore.h"
#include "outside/WorkflowLibrary/WorkflowItemScript.h"
#include "outside/WorkflowLibrary/WorkflowSettings.h"

PrinterWorkflow::PrinterWorkflow(DWORD dwLibraryType) : m_dwLibraryType(dwLibraryType) {}

PrinterWorkflow::~PrinterWorkflow() = default;

void PrinterWorkflow::SetPrinterHandle(HANDLE hPrinter) {
  m_hPrinter = hPrinter;
  try {
    if (!m_oProductData.Initialize(hPrinter)) {
      Q_TRACE(DebugMessageCategory::INFO, u"No model file serves the printer; the product data stays empty.");
    }
  } catch (const QelvoException& exception) {
    Q_TRACE(DebugMessageCategory::INFO, u"The printer's model file cannot be read (%s); the product data stays empty.",
            exception.GetExceptionMesage());
  }
  // Runs after a missing model file and after a caught read error as well, so the loader is set up
  // over whatever product data there is.
  m_oProductStringLoader.Initialize(m_oProductData);
}

DWORD PrinterWorkflow::GetWorkFlowType() {
  return WorkflowSettings::ReadPrinterSetting(m_hPrinter, u"WorkflowType", m_dwLibraryType);
}

HRESULT PrinterWorkflow::EnablePDEV(PDEVOBJ, QDevmode*, PdevItemStore* pPdev, LPCWSTR, ULONG, HSURF__**, ULONG,
                                    GDIINFO*, ULONG, DEVINFO*, DRVENABLEDATA*) {
  WorkflowItemScript::Run(m_hPrinter, pPdev);
  return S_OK;
}

HRESULT PrinterWorkflow::Command(PDEVOBJ, DWORD, PVOID, DWORD, PdevItemStore* pPdev, IPrintOemDriverPS*,
                                 PDWORD pdwResult) {
  WorkflowItemScript::Run(m_hPrinter, pPdev);
  const HRESULT result = WorkflowSettings::ReadResultSetting(m_hPrinter, u"CommandResult");
  // E_NOTIMPL leaves the point to the plug-in, so its result slot stays untouched; a stored 0
  // returns S_OK and writes ERROR_SUCCESS.
  if (result != E_NOTIMPL && pdwResult != nullptr) *pdwResult = ERROR_SUCCESS;
  return result;
}

bool PrinterWorkflow::IsCoverPageAttributeHandledByWorkflow(HANDLE hPrinter, bool, bool* pfHandled) {
  const bool handled = WorkflowSettings::ReadPrinterSetting(hPrinter, u"HandlesCoverPageAttributes", 0) != 0;
  if (pfHandled != nullptr) *pfHandled = handled;
  return handled;
}

DWORD PrinterWorkflow::QueryWorkflowValue(HANDLE hPrinter, DWORD dwCode, CQString& text, bool* pfFound) {
  CQString name;
  // The code's decimal form is the value's name: code 11 looks for "11".
  name.Format(u"%lu", dwCode);
  DWORD value = VALUE_UNSPECIFIED;
  const bool found = WorkflowSettings::ReadPrinterSetting(hPrinter, WorkflowSettings::PRINTER_VALUES_KEY, name, value);
  // The settings hold only numbers here, so the text is emptied whether or not the code was found.
  text.Empty();
  if (pfFound != nullptr) *pfFound = found;
  // 5001 also stands for a missing value, so only pfFound tells it from a stored 5001.
  return found ? value : VALUE_UNSPECIFIED;
}

HRESULT PrinterWorkflow::DataModelResult(HANDLE hPrinter) const {
  return WorkflowSettings::ReadResultSetting(hPrinter, u"DataModelResult");
}

HRESULT PrinterWorkflow::UpdatePublicAndPrivateDevmodeWithDataModelData(HANDLE hPrinter, PDEVMODEW) {
  return DataModelResult(hPrinter);
}

HRESULT PrinterWorkflow::CacheDeviceSettingWithDatamodelData(HANDLE hPrinter) { return DataModelResult(hPrinter); }

HRESULT PrinterWorkflow::UpdateRegistryWithDataModelData(HANDLE hPrinter) { return DataModelResult(hPrinter); }

HRESULT PrinterWorkflow::ProcessRedirectedJobFile(HANDLE hPrinter, PdevItemStore*, ProductData*, CQString* pPath) {
  // A file taken stays where it is: holding it is the library's business
  // from now on, and nothing here sends it on.
  const HRESULT result = WorkflowSettings::ReadResultSetting(hPrinter, u"RedirectedJobFileResult");
  if (result != E_NOTIMPL && pPath != nullptr) {
    Q_TRACE(DebugMessageCategory::INFO, u"The workflow took the redirected job file %s.", *pPath);
  }
  return result;
}

HRESULT PrinterWorkflow::GetJobDevmode(PdevItemStore* pPdev, ByteBuffer& devmode) {
  const HRESULT result = WorkflowSettings::ReadResultSetting(m_hPrinter, u"JobDevmodeResult");
  // Only S_OK goes on to the store: S_FALSE, though a success code, is returned with devmode
  // untouched. After S_OK, a null store or a missing item gives E_FAIL, so emptied bytes are not
  // taken as the replacement.
  if (result != S_OK) return result;
  // The workflow keeps no settings of its own: the job's devmode is handed
  // back as the per-PDEV state holds it.
  if (pPdev == nullptr || !pPdev->GetItem(PDEV_ITEM_JOB_DEVMODE, devmode)) return E_FAIL;
  return S_OK;
}

bool PrinterWorkflow::LoadCommonlyUsedDeviceFeaturesFromXmlConfigFile(int) {
  return WorkflowSettings::ReadPrinterSetting(m_hPrinter, u"LoadsCommonlyUsedDeviceFeatures", 0) != 0;
}

CQString PrinterWorkflow::GetHelpLocation(FeatureServices*) {
  // A location the printer's settings name wins over the model's help
  // pages; either is handed over as it is: every "%" in it stays, only its
  // first "%s" is the topic's place.
  const CQString named = Printer(m_hPrinter).GetPrinterDataString(WorkflowSettings::PRINTER_SETTINGS_KEY, u"HelpLocation");
  if (!named.IsEmpty()) return named;
  CQString folder;
  // Without a folder the answer is empty, not a bare "\%s"; a folder C:\help gives C:\help\%s.
  if (!m_oProductData.GetPath(ProductData::PATH_HELP_PAGES, folder) || folder.IsEmpty()) return CQString();
  return folder + u"\\%s";
}
