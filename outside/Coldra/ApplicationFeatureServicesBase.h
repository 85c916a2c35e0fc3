// ApplicationFeatureServicesBase: the interface through which the data
// model and the workflow libraries ask the rendering plug-in about the
// device's page sizes, trays, tray media, tray mapping, margins and
// resolutions, and pass DeviceCapabilities queries to it.
//
// Outside code calls the operations by their position in the interface and
// reads the data members directly, so the order of both is a contract:
// never insert, remove or reorder an operation or a member. The operations
// stand in their binding order, one of them a placeholder (NoOperation).
// The header is self-contained (everything is inline or pure) so that no
// side refers to a symbol of the other's library.
//
// Failure convention of the implementation: an operation whose required
// object is missing reports a failed assertion naming it and answers a
// fixed default (0, false, an empty string or the unspecified value 5001).
#pragma once

#include <vector>

#include "outside/Brannel/CQString.h"
#include "outside/Brannel/Dimension.h"
#include "outside/Coldra/ColdraNumbers.h"
#include "outside/Coldra/DataModelManager.h"
#include "outside/Coldra/InputBinRec.h"
#include "outside/Coldra/PageSize.h"
#include "outside/Coldra/Resolution.h"
#include "outside/Coldra/ValueId.h"
#include "platform/Devmode.h"
#include "platform/WinError.h"
#include "platform/WinTypes.h"

class FeatureServices;
class PageSizeDictionary;
class ProductData;
class ProductStringLoader;
class QDevmode;
class SettingsServices;
class TrayHandler;

class ApplicationFeatureServicesBase {
 public:
  ApplicationFeatureServicesBase() = default;
  ApplicationFeatureServicesBase(const ApplicationFeatureServicesBase&) = delete;
  ApplicationFeatureServicesBase& operator=(const ApplicationFeatureServicesBase&) = delete;

  // --- The operations, in binding order
  virtual ~ApplicationFeatureServicesBase() = default;
  // Stores the data model's four service objects (null detaches it) and
  // hands them to the tray handler.
  virtual void SetDatamodelServices(FeatureServices* pFeatureServices, SettingsServices* pSettingsServices,
                                    FeatureServices* pCapabilitySource, DataModelManager* pServicesProvider) = 0;
  virtual PageSizeDictionary* GetPageSizeDictionary(bool fWithProductStrings) = 0;
  virtual TrayHandler* GetTrayHandler(bool fRenew) = 0;
  virtual bool DoesPageSizeExistByDimensions(const Dimension& width, const Dimension& length) = 0;
  virtual bool DoesPageSizeExist(const ValueId& value) = 0;
  virtual void GetPageSizes(PageSizeDictionary* pDictionary, const CQString& name, std::vector<PageSize>& out) = 0;
  virtual void GetPageSizes(PageSizeDictionary* pDictionary, int msPaperId, bool fNoFormsLookup,
                            std::vector<PageSize>& out) = 0;
  virtual void GetPageSizes(PageSizeDictionary* pDictionary, const Dimension& width, const Dimension& length,
                            bool fFilterSupported, bool fAddCustomIfNone, std::vector<PageSize>& out) = 0;
  virtual std::vector<PageSize> GetPageSizes(const CQString& name) = 0;
  virtual std::vector<PageSize> GetPageSizes(int msPaperId, bool fNoFormsLookup) = 0;
  virtual std::vector<PageSize> GetPageSizes(PageSizeTypeEnum type) = 0;
  virtual std::vector<PageSize> GetPageSizes(const Dimension& width, const Dimension& length, bool fFilterSupported,
                                             bool fAddCustomIfNone) = 0;
  virtual PageSize GetPageSize(PageSizeDictionary* pDictionary, const ValueId& value) = 0;
  virtual PageSize GetPageSize(const ValueId& value) = 0;
  virtual PageSize GetBestMatchPageSize(const Dimension& width, const Dimension& length, ValueId hint,
                                        bool fPreferDefault, std::vector<PageSize>* pCandidates) = 0;
  virtual DWORD GetMsTrayId(const ValueId& tray, bool fIgnoreMapping) = 0;
  virtual ValueId GetTrayValueId(DWORD msBinId) = 0;
  virtual int GetTrayMediaType(const ValueId& tray) = 0;
  virtual int GetTrayEnum(DWORD msBinId) = 0;
  virtual CQString GetTrayName(DWORD msBinId) = 0;
  virtual CQString GetTrayName(const ValueId& tray, bool fSkipMapping) = 0;
  virtual void GetDefaultMargins(Dimension& left, Dimension& top, Dimension& right, Dimension& bottom) = 0;
  virtual Resolution GetDefaultResolution() = 0;
  virtual ValueId GetDefaultPageSizeUnits() = 0;
  virtual HRESULT DeviceCapabilities(WORD wCapability, void* pOutput, DWORD* pdwResult) = 0;
  virtual QDevmode* GetQDevmode(bool fCreate) = 0;
  virtual bool IsTrayMediaType(const ValueId& value) = 0;
  virtual bool IsTrayMappingEnabled() = 0;
  virtual void GetMappedTrays(std::vector<_tag_InputBinRec>& trays) = 0;
  virtual bool PersistMappedTrayInformation(const CQString& driverEmulation,
                                            const std::vector<_tag_InputBinRec>& trays) = 0;
  virtual bool PersistMappedTrayInformation(const CQString& driverEmulation) = 0;
  virtual PageSize AddPageSizeEntry(const Dimension& width, const Dimension& length, const ValueId& units,
                                    bool fSecondFormType, int msPaperId, CQString formName) = 0;
  virtual void SetMsTrayId(const ValueId& tray, DWORD msBinId) = 0;
  virtual void SetMsTrayId(const ValueId& tray, DWORD msBinId, CQString name) = 0;
  virtual void SetMsTrayId(int trayValue, DWORD msBinId, CQString name) = 0;
  virtual void SetDefaultMargins(const Dimension& left, const Dimension& top, const Dimension& right,
                                 const Dimension& bottom) = 0;
  virtual PageSize AddCustomPageSize(const Dimension& width, const Dimension& length, CQString& name, int msPaperId,
                                     PageSizeTypeEnum type, bool fAnnounce) = 0;
  virtual void UpdateTraysWithMediaTypes() = 0;
  virtual bool SetSuppressCapabilityCacheWrites(bool fSuppress) = 0;
  virtual void SetDeviceCapabilitiesOption1(bool fReloadForms) = 0;
  virtual void ResetCapabilityCaches() = 0;
  virtual bool SetForceCapabilityCacheWrites(bool fForce) = 0;
  virtual void SetDeviceCapabilitiesProductData(ProductData& productData) = 0;
  virtual void SetDeviceCapabilitiesOption2(bool fFeature201Supported) = 0;
  virtual void ReinitializeServices() = 0;
  virtual void ReinitializeServicesKeepingDataModel() = 0;
  virtual void PopulatePageSizeDictonaryFromCache(bool fForce, bool fWithProductStrings) = 0;
  virtual void PopulateResolutionsFromCache() = 0;
  virtual bool IsResolutionSupported(Resolution resolution) = 0;
  virtual bool IsTraySupported(DWORD msBinId) = 0;
  virtual bool IsTraySupported(const ValueId& tray) = 0;
  virtual bool ContainsPageSizeType(const std::vector<PageSize>& sizes, PageSizeTypeEnum type) = 0;
  virtual bool IsCustomPageSizeType(const std::vector<PageSize>& sizes, int msPaperId) = 0;
  virtual bool IsCustomPageSize(int msPaperId) = 0;
  // The settings services: the stored ones, else the provider's (kept once
  // it gives them); null while neither is there.
  virtual SettingsServices* GetDataModelServicesValue() {
    if (m_pSettingsServices == nullptr && m_pServicesProvider != nullptr)
      m_pSettingsServices = &m_pServicesProvider->GetSettingsServices();
    return m_pSettingsServices;
  }
  virtual void FinalizeDeviceCapabilities() = 0;
  virtual void ClearPageSizeData() = 0;
  virtual void ClearResolutionData() = 0;
  virtual void ClearTrayMappings(bool fRenew) = 0;
  virtual CQString GetMappingDriverEmulation() = 0;
  virtual CQString GetMappingEntriesDebug(DWORD msBinId) = 0;
  virtual void NoOperation() = 0;
  virtual bool GetResolutionRecordFlag(Resolution resolution) = 0;
  virtual PageSizeDictionary* GetLetterA4PageSizeDictionary(bool fWithProductStrings) = 0;

  // --- The data members, in their contract order
  // Gives the feature list and the values a setting supports; not owned.
  FeatureServices* m_pCapabilitySource = nullptr;
  // Gives the settings services when they were not given directly; not owned.
  DataModelManager* m_pServicesProvider = nullptr;
  SettingsServices* m_pSettingsServices = nullptr;
  // Present while the data model supplies page sizes and resolutions itself.
  FeatureServices* m_pFeatureServices = nullptr;
  DEVMODEW* m_pDevmode = nullptr;
  // Valid when neither 0 nor INVALID_HANDLE_VALUE.
  HANDLE m_hPrinter = INVALID_HANDLE_VALUE;
  ProductStringLoader* m_pProductStringLoader = nullptr;
  // Kept for the data model; the services never read it.
  ProductData* m_pProductData = nullptr;
  // Set by construction and every rebinding; cleared by the next GetQDevmode.
  bool m_bQDevmodePending = true;
};
