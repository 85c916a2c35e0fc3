// ApplicationFeatureServices: construction, binding, destruction, the data
// model's services, the resets and the settings passed to the capability
// object.
#include "complugins/featureservices/ApplicationFeatureServices.h"

#include "complugins/capabilities/MSDeviceCapabilities.h"
#include "complugins/devmode/QDevmode.h"
#include "complugins/featureservices/TrayHandler.h"
#include "complugins/tracing/TimingMark.h"
#include "outside/Brannel/CForms.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Coldra/PageSizeDictionary.h"

namespace {

// Binds one service object to a printer, a devmode and the product data, and manages the helper
// objects its questions draw on. Both constructors end in ReinitializeServices, which drops the
// cached data, renews the tray handler and detaches the data model, so SetDatamodelServices has to
// come after construction or a full reset. GetTrayHandler and GetQDevmode can re-enter each other
// through ReinitializeServicesKeepingDataModel, so the order of their steps matters. The
// capability settings all go to one MSDeviceCapabilities object, which the resets here leave in
// place.
constexpr const WCHAR* CONSTRUCTOR_METHOD = u"ApplicationFeatureServices::ApplicationFeatureServices";

}  // namespace

ApplicationFeatureServices::ApplicationFeatureServices(ProductData* pProductData, ProductStringLoader* pStringLoader,
                                                       DEVMODEW* pDevmode, HANDLE hPrinter, CapabilityBuild build) {
  RecordTimingMark(CONSTRUCTOR_METHOD, __LINE__, u"Set Devmode");
  // Must be set before ReinitializeServices: renewing the tray handler there makes the capability
  // object, which takes its build from this field once.
  m_build = build;
  m_pProductData = pProductData;
  m_pProductStringLoader = pStringLoader;
  // The job tracker answers no DeviceCapabilities query: it keeps no devmode.
  m_pDevmode = build == CapabilityBuild::JobTracker ? nullptr : pDevmode;
  m_hPrinter = hPrinter;
  m_bQDevmodePending = true;
  if (m_pDevmode != nullptr) {
    m_apoQDevmode = std::make_unique<QDevmode>(m_pDevmode);
    m_pQDevmode = m_apoQDevmode.get();
  }
  ReinitializeServices();
}

ApplicationFeatureServices::ApplicationFeatureServices(HANDLE hPrinter, QDevmode* pQDevmode) {
  RecordTimingMark(CONSTRUCTOR_METHOD, __LINE__, u"Set QDevMode");
  if (pQDevmode != nullptr) {
    // Borrowed: m_apoQDevmode stays empty, so destroying the services leaves the caller's QDevmode
    // alone.
    m_pQDevmode = pQDevmode;
    m_pDevmode = pQDevmode->GetPPublicDevmode();
    m_bQDevmodePending = false;
  }
  m_hPrinter = hPrinter;
  ReinitializeServices();
}

// Defaulted here and not in the header, because the unique_ptr members need the complete types,
// such as CForms, which the header only forward-declares.
ApplicationFeatureServices::~ApplicationFeatureServices() = default;

bool ApplicationFeatureServices::IsPrinterHandleValid() const {
  return m_hPrinter != nullptr && m_hPrinter != INVALID_HANDLE_VALUE;
}

MSDeviceCapabilities& ApplicationFeatureServices::GetDeviceCapabilities() {
  if (!m_pMSDeviceCapabilities) m_pMSDeviceCapabilities = std::make_unique<MSDeviceCapabilities>(m_build);
  return *m_pMSDeviceCapabilities;
}

void ApplicationFeatureServices::SetDatamodelServices(FeatureServices* pFeatureServices,
                                                      SettingsServices* pSettingsServices,
                                                      FeatureServices* pCapabilitySource,
                                                      DataModelManager* pServicesProvider) {
  m_pFeatureServices = pFeatureServices;
  m_pSettingsServices = pSettingsServices;
  m_pCapabilitySource = pCapabilitySource;
  m_pServicesProvider = pServicesProvider;
  // The handler keeps its own copies of these pointers, so a renewed handler knows no data model
  // until this method runs again. Both reset methods therefore call it after
  // ClearTrayMappings(true).
  TrayHandler* pTrayHandler = GetTrayHandler(false);
  if (!Q_ASSERT(pTrayHandler)) return;
  pTrayHandler->m_pFeatureServices = pFeatureServices;
  pTrayHandler->m_pSettingsServices = pSettingsServices;
  pTrayHandler->m_pCapabilitySource = pCapabilitySource;
  pTrayHandler->m_pDataModelFeatureServices = pServicesProvider;
}

QDevmode* ApplicationFeatureServices::GetQDevmode(bool fCreate) {
  // The pending flag allows one creation without fCreate. It is cleared, and m_pQDevmode is set,
  // before the services are reinitialized, because that path comes back here through
  // GetTrayHandler and must find the work done.
  const bool fPending = m_bQDevmodePending;
  m_bQDevmodePending = false;
  if (m_pQDevmode == nullptr && (fPending || fCreate) && m_pDevmode != nullptr) {
    m_apoQDevmode = std::make_unique<QDevmode>(m_pDevmode);
    m_pQDevmode = m_apoQDevmode.get();
    ReinitializeServicesKeepingDataModel();
  }
  return m_pQDevmode;
}

TrayHandler* ApplicationFeatureServices::GetTrayHandler(bool fRenew) {
  if (fRenew || !m_pTrayHandler) {
    // Both are fetched before the handler is tested again, since GetQDevmode can replace the
    // handler on the way. A renewal destroys the old handler, so pointers returned earlier must
    // not be kept across it.
    MSDeviceCapabilities* pCapabilities = &GetDeviceCapabilities();
    QDevmode* pQDevmode = GetQDevmode(false);
    // GetQDevmode may itself have renewed the handler.
    if (fRenew || !m_pTrayHandler)
      m_pTrayHandler = std::make_unique<TrayHandler>(m_hPrinter, m_pProductStringLoader, pCapabilities, pQDevmode);
  }
  return m_pTrayHandler.get();
}

// --- Settings passed to the capability object

bool ApplicationFeatureServices::SetSuppressCapabilityCacheWrites(bool fSuppress) {
  return GetDeviceCapabilities().SetSuppressCapabilityCacheWrites(fSuppress);
}

void ApplicationFeatureServices::SetDeviceCapabilitiesOption1(bool fReloadForms) {
  GetDeviceCapabilities().SetDeviceCapabilitiesOption1(fReloadForms);
}

void ApplicationFeatureServices::ResetCapabilityCaches() { GetDeviceCapabilities().ResetCapabilityCaches(); }

bool ApplicationFeatureServices::SetForceCapabilityCacheWrites(bool fForce) {
  return GetDeviceCapabilities().SetForceCapabilityCacheWrites(fForce);
}

void ApplicationFeatureServices::SetDeviceCapabilitiesProductData(ProductData& productData) {
  GetDeviceCapabilities().SetDeviceCapabilitiesProductData(productData);
}

void ApplicationFeatureServices::SetDeviceCapabilitiesOption2(bool fFeature201Supported) {
  GetDeviceCapabilities().SetDeviceCapabilitiesOption2(fFeature201Supported);
}

// --- Resets

void ApplicationFeatureServices::ClearPageSizeData() {
  m_PaperRecords.clear();
  m_bPageSizesPopulated = false;
  // Pointers handed out by the dictionary getters dangle from here on. The next getter call builds
  // a new dictionary and may choose the product strings anew.
  m_PageSizeDictionary.reset();
  m_LetterA4PageSizeDictionary.reset();
  m_pForms.reset();
}

void ApplicationFeatureServices::ClearResolutionData() {
  m_ResolutionRecords.clear();
  m_bResolutionsPopulated = false;
}

void ApplicationFeatureServices::ClearTrayMappings(bool fRenew) {
  TrayHandler* pTrayHandler = GetTrayHandler(fRenew);
  if (Q_ASSERT(pTrayHandler)) pTrayHandler->ClearTrays();
}

void ApplicationFeatureServices::ReinitializeServices() {
  ClearPageSizeData();
  ClearResolutionData();
  ClearTrayMappings(true);
  SetDatamodelServices(nullptr, nullptr, nullptr, nullptr);
}

void ApplicationFeatureServices::ReinitializeServicesKeepingDataModel() {
  ClearPageSizeData();
  // Runs after the clear, so the forced load fills a new dictionary. Force is needed because an
  // attached data model would otherwise end the load before the caches are read.
  PopulatePageSizeDictonaryFromCache(true, false);
  ClearResolutionData();
  ClearTrayMappings(true);
  // The renewed handler works with the data model the services keep.
  SetDatamodelServices(m_pFeatureServices, m_pSettingsServices, m_pCapabilitySource, m_pServicesProvider);
}

void ApplicationFeatureServices::NoOperation() {}
