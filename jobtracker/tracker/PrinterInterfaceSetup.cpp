// TrackerDlg::OpenPrinterInterface: the printer, its workflow library, the
// feature services, the data model populated from the device and the
// user's preferences, the notification switch, and the hidden tracker
// window.
#include <exception>

#include "complugins/featureservices/ApplicationFeatureServices.h"
#include "complugins/module/ModuleInstance.h"
#include "jobtracker/startup/Master.h"
#include "jobtracker/tracker/TrackerDlg.h"
#include "outside/Brannel/DataSource.h"
#include "outside/Brannel/DebugMessageCategories.h"
#include "outside/Brannel/DeviceSettingsManager.h"
#include "outside/Brannel/PrintDriver.h"
#include "outside/Brannel/Printer.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/QelvoExceptionTypes.h"
#include "outside/Brannel/QelvoTrace.h"
#include "outside/Coldra/DataModelManager.h"
#include "outside/Coldra/DeviceInterface.h"
#include "outside/Coldra/FeatureServices.h"
#include "outside/Mivrel/PrintingDevice.h"
#include "outside/WorkflowLibrary/WorkflowBase.h"
#include "platform/SpoolerPrinters.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Resources.h"

namespace {

constexpr AttributeBytesFeatureId kDeviceSetting259 = 259;
constexpr AttributeBytesFeatureId kDeviceSetting260 = 260;
constexpr int kNotificationFeature = 1043;
constexpr int kNotificationsOn = 11001;
constexpr LONG kUnspecified = 5001;

// Stands in for the user's stored preferences until their data source
// comes: it brings nothing to the data model.
class PlaceholderPreferenceSource : public DataSource {
 public:
  void IntegrateSourceData(SourceDataIntegratorInterfaces& /*integrator*/) override {}
};

}  // namespace

bool TrackerDlg::OpenPrinterInterface(const CQString& printerName, const CQString& deviceAddress) {
  HANDLE printer = nullptr;
  if (!OpenPrinterW(printerName.GetString(), &printer, nullptr) || printer == nullptr ||
      printer == INVALID_HANDLE_VALUE)
    return false;
  if (m_hPrinter != nullptr) ClosePrinter(m_hPrinter);
  m_hPrinter = printer;
  m_strPrinterName = printerName;

  if (m_pDataModel == nullptr) {
    try {
      // The workflow libraries lie beside the program, as they lie beside
      // the plug-in in the driver's folder.
      if (ghInstance == nullptr) ghInstance = g_hInstance;
      m_WorkflowObject.InitializeWorkflowIfNotAlreadyInitialized(m_hPrinter);
      WorkflowBase* workflow = m_WorkflowObject.GetWorkflowPtr();
      m_pProductStringLoader = workflow->GetProductStringLoader();
      Q_ASSERT(m_pProductStringLoader != 0);

      m_pAppFeatureServices = std::make_unique<ApplicationFeatureServices>(
          &m_ProductData, m_pProductStringLoader, nullptr, m_hPrinter, CapabilityBuild::JobTracker);
      m_WorkflowObject.SetApplicationFeatureServicesBase(m_pAppFeatureServices.get());

      m_strDeviceAddress = deviceAddress;
      if (m_strDeviceAddress.IsEmpty()) m_strDeviceAddress = Printer(m_hPrinter).GetCurrentPrinterIPOrHost();

      m_pDataModel = std::make_unique<DataModelManager>(1, PrintDriver::GetQelvoDriverDataFilePathFromHandle(m_hPrinter),
                                                        m_pProductStringLoader, m_pAppFeatureServices.get(), false,
                                                        false);
      // The tracker's listener only posts window messages: the model calls
      // it on a thread of its own, never holding up the device's refresh.
      m_pDataModel->DeliverNotificationsOnOwnThread();

      DeviceSettingsManager deviceSettings(m_hPrinter);
      AttributeBytesIndexedList& stored = deviceSettings.GetAttributeBytesIndexedListRef(AttributeBytesNameSpacesId());
      const CQString setting259 = stored.GetStringValue(kDeviceSetting259);
      const CQString setting260 = stored.GetStringValue(kDeviceSetting260);

      PrintingDevice device;
      if (!device.GetIdentification(m_strDeviceAddress, true, false, true, setting259)) return false;

      m_ProductData.Initialize(m_hPrinter, device.GetDeviceIdentification(), 2, CQString());
      CQString helpPages;
      m_bAlternateTitle = m_ProductData.GetPath(ProductData::PATH_HELP_PAGES, helpPages) && !helpPages.IsEmpty();

      m_pDeviceInterface.reset();
      m_pDeviceInterface = std::make_unique<DeviceInterface>(printerName, m_strDeviceAddress, m_hPrinter, 1, 3,
                                                             m_ProductData, nullptr, setting259, setting260, false);
      {
        PlaceholderPreferenceSource preferences;
        m_pDataModel->PopulateFromSourceData({m_pDeviceInterface.get(), &preferences}, true);
      }
      workflow->m_pFeatureServices = &m_pDataModel->GetFeatureServices();

      if (m_WorkflowObject.LoadCommonlyUsedDeviceFeaturesFromXmlConfigFile()) {
        m_bNotificationsEnabled = m_pDataModel->GetFeatureServices()
                                      .GetOptionFeature(SettingIdentifier(kNotificationFeature))
                                      .GetValue()
                                      .GetValueEnum() == kNotificationsOn;
      } else {
        bool found = false;
        LONG value = stored.GetOptionValue(kNotificationFeature, &found);
        if (!found) value = kUnspecified;
        m_bNotificationsEnabled = value == kNotificationsOn;
      }
    } catch (const ExceptionPrinterFailure& failure) {
      Q_TRACE(DebugMessageCategory::INFO, u"Exception caught: %s", failure.GetExceptionMesage());
      return false;
    } catch (...) {
      Q_ASSERT(0, u"ERROR: The Data Model/Device Interface layer threw an Exception obtaining a Data Source!");
      // Without the data model or the feature services the window could
      // not work; without the device interface alone it shows the status
      // page of a device that does not answer.
      if (m_pDataModel == nullptr || m_pAppFeatureServices == nullptr) return false;
    }
  }

  const int templateId = m_bRightToLeft ? kTemplateRightToLeft : kTemplate;
  // The window layer keeps the program's dialog templates as registered
  // tables: finding one is loading and locking it.
  if (platform::ui::FindDialogResource(g_hInstance, templateId) == nullptr)
    Q_THROW(ExceptionFailedLockResource, u"LockResource() failed in TrackerDlg");
  HWND window = CreateDialogParamW(g_hInstance, MAKEINTRESOURCEW(templateId), nullptr, &TrackerDlg::StaticDlgProc,
                                   reinterpret_cast<LPARAM>(this));
  return window != nullptr;
}
