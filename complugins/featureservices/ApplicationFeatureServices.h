// ApplicationFeatureServices: the plug-in's answer to the data model's and
// the workflow library's questions about page sizes, trays, tray media,
// the tray mapping, margins and resolutions, and the road of DeviceCapabilities
// queries to the capability records (ApplicationFeatureServicesBase).
//
// Questions are answered in layers: the data model when it is attached
// (SetDatamodelServices), otherwise the printer's capability caches; Letter
// and A4 from a small second dictionary first; trays from the stored tray
// mapping first, then from the trays built from the caches (TrayHandler).
// Everything expensive is made on first need and kept until a clear or
// reset operation drops it.
//
// Files: construction, resets and the capability settings here
// (ApplicationFeatureServices.cpp); page sizes (...PageSizes.cpp); trays
// (...Trays.cpp); resolutions, margins and DeviceCapabilities
// (...Resolutions.cpp).
//
// No lock: used on the thread that calls it.
#pragma once

#include <memory>
#include <vector>

#include "complugins/capabilities/CapabilityRecords.h"
#include "complugins/capabilities/MSDeviceCapabilities.h"
#include "outside/Coldra/ApplicationFeatureServicesBase.h"

class CForms;

class ApplicationFeatureServices : public ApplicationFeatureServicesBase {
 public:
  // Data-model numbers the services use.
  static constexpr int VAL_PAGE_SIZE_LETTER = 6430;
  static constexpr int VAL_PAGE_SIZE_A4 = 6436;
  static constexpr int VAL_ENVELOPE_HINT = 6806;
  static constexpr int VAL_NOT_COUNTED_ENVELOPE = 6446;
  static constexpr int MS_PAPER_LETTER = 1;
  static constexpr int MS_PAPER_A4 = 9;
  static constexpr int FIRST_CUSTOM_MS_PAPER = 10000;
  static constexpr UINT IDS_CUSTOM_SIZE_FORMAT = 1311;

  // Bound to the workflow library's product data and strings, a devmode
  // (may be null; a QDevmode of its own is built on it) and a printer. The
  // job tracker's build takes no devmode: its services have no QDevmode,
  // so every DeviceCapabilities query through them answers E_FAIL, and
  // their capability object is of the job tracker's build.
  ApplicationFeatureServices(ProductData* pProductData, ProductStringLoader* pStringLoader, DEVMODEW* pDevmode,
                             HANDLE hPrinter, CapabilityBuild build = CapabilityBuild::Plugin);
  // Bound to a printer and the caller's QDevmode, which must outlive the
  // object (the devmode mapping's own services).
  ApplicationFeatureServices(HANDLE hPrinter, QDevmode* pQDevmode);
  ~ApplicationFeatureServices() override;

  // --- ApplicationFeatureServicesBase, in binding order
  void SetDatamodelServices(FeatureServices* pFeatureServices, SettingsServices* pSettingsServices,
                            FeatureServices* pCapabilitySource, DataModelManager* pServicesProvider) override;
  PageSizeDictionary* GetPageSizeDictionary(bool fWithProductStrings) override;
  TrayHandler* GetTrayHandler(bool fRenew) override;
  bool DoesPageSizeExistByDimensions(const Dimension& width, const Dimension& length) override;
  bool DoesPageSizeExist(const ValueId& value) override;
  void GetPageSizes(PageSizeDictionary* pDictionary, const CQString& name, std::vector<PageSize>& out) override;
  void GetPageSizes(PageSizeDictionary* pDictionary, int msPaperId, bool fNoFormsLookup,
                    std::vector<PageSize>& out) override;
  void GetPageSizes(PageSizeDictionary* pDictionary, const Dimension& width, const Dimension& length,
                    bool fFilterSupported, bool fAddCustomIfNone, std::vector<PageSize>& out) override;
  std::vector<PageSize> GetPageSizes(const CQString& name) override;
  std::vector<PageSize> GetPageSizes(int msPaperId, bool fNoFormsLookup) override;
  std::vector<PageSize> GetPageSizes(PageSizeTypeEnum type) override;
  std::vector<PageSize> GetPageSizes(const Dimension& width, const Dimension& length, bool fFilterSupported,
                                     bool fAddCustomIfNone) override;
  PageSize GetPageSize(PageSizeDictionary* pDictionary, const ValueId& value) override;
  PageSize GetPageSize(const ValueId& value) override;
  PageSize GetBestMatchPageSize(const Dimension& width, const Dimension& length, ValueId hint, bool fPreferDefault,
                                std::vector<PageSize>* pCandidates) override;
  DWORD GetMsTrayId(const ValueId& tray, bool fIgnoreMapping) override;
  ValueId GetTrayValueId(DWORD msBinId) override;
  int GetTrayMediaType(const ValueId& tray) override;
  int GetTrayEnum(DWORD msBinId) override;
  CQString GetTrayName(DWORD msBinId) override;
  CQString GetTrayName(const ValueId& tray, bool fSkipMapping) override;
  void GetDefaultMargins(Dimension& left, Dimension& top, Dimension& right, Dimension& bottom) override;
  Resolution GetDefaultResolution() override;
  ValueId GetDefaultPageSizeUnits() override;
  HRESULT DeviceCapabilities(WORD wCapability, void* pOutput, DWORD* pdwResult) override;
  QDevmode* GetQDevmode(bool fCreate) override;
  bool IsTrayMediaType(const ValueId& value) override;
  bool IsTrayMappingEnabled() override;
  void GetMappedTrays(std::vector<_tag_InputBinRec>& trays) override;
  bool PersistMappedTrayInformation(const CQString& driverEmulation,
                                    const std::vector<_tag_InputBinRec>& trays) override;
  bool PersistMappedTrayInformation(const CQString& driverEmulation) override;
  PageSize AddPageSizeEntry(const Dimension& width, const Dimension& length, const ValueId& units, bool fSecondFormType,
                            int msPaperId, CQString formName) override;
  void SetMsTrayId(const ValueId& tray, DWORD msBinId) override;
  void SetMsTrayId(const ValueId& tray, DWORD msBinId, CQString name) override;
  void SetMsTrayId(int trayValue, DWORD msBinId, CQString name) override;
  void SetDefaultMargins(const Dimension& left, const Dimension& top, const Dimension& right,
                         const Dimension& bottom) override;
  PageSize AddCustomPageSize(const Dimension& width, const Dimension& length, CQString& name, int msPaperId,
                             PageSizeTypeEnum type, bool fAnnounce) override;
  void UpdateTraysWithMediaTypes() override;
  bool SetSuppressCapabilityCacheWrites(bool fSuppress) override;
  void SetDeviceCapabilitiesOption1(bool fReloadForms) override;
  void ResetCapabilityCaches() override;
  bool SetForceCapabilityCacheWrites(bool fForce) override;
  void SetDeviceCapabilitiesProductData(ProductData& productData) override;
  void SetDeviceCapabilitiesOption2(bool fFeature201Supported) override;
  void ReinitializeServices() override;
  void ReinitializeServicesKeepingDataModel() override;
  void PopulatePageSizeDictonaryFromCache(bool fForce, bool fWithProductStrings) override;
  void PopulateResolutionsFromCache() override;
  bool IsResolutionSupported(Resolution resolution) override;
  bool IsTraySupported(DWORD msBinId) override;
  bool IsTraySupported(const ValueId& tray) override;
  bool ContainsPageSizeType(const std::vector<PageSize>& sizes, PageSizeTypeEnum type) override;
  bool IsCustomPageSizeType(const std::vector<PageSize>& sizes, int msPaperId) override;
  bool IsCustomPageSize(int msPaperId) override;
  void FinalizeDeviceCapabilities() override;
  void ClearPageSizeData() override;
  void ClearResolutionData() override;
  void ClearTrayMappings(bool fRenew) override;
  CQString GetMappingDriverEmulation() override;
  CQString GetMappingEntriesDebug(DWORD msBinId) override;
  void NoOperation() override;
  bool GetResolutionRecordFlag(Resolution resolution) override;
  PageSizeDictionary* GetLetterA4PageSizeDictionary(bool fWithProductStrings) override;

  // --- For the plug-in core's rebinding, diagnostics and tests
  // The capability object, made on first need.
  MSDeviceCapabilities& GetDeviceCapabilities();
  // How many times the capability caches were read for page sizes and for
  // resolutions, and how many times the forms database was asked.
  DWORD GetPaperCacheReads() const { return m_dwPaperCacheReads; }
  DWORD GetResolutionCacheReads() const { return m_dwResolutionCacheReads; }
  DWORD GetFormsLookups() const { return m_dwFormsLookups; }
  const std::vector<capabilities::PaperCapsRecord>& GetPaperRecords() const { return m_PaperRecords; }
  bool ArePageSizesPopulated() const { return m_bPageSizesPopulated; }
  // The capability object, when one was made.
  MSDeviceCapabilities* GetDeviceCapabilitiesIfMade() const { return m_pMSDeviceCapabilities.get(); }

 private:
  bool IsPrinterHandleValid() const;
  // Asserts and builds a dictionary for GetPageSizeDictionary and
  // GetLetterA4PageSizeDictionary.
  std::unique_ptr<PageSizeDictionary> MakeDictionary(bool fWithProductStrings, bool fAllStandardSizes);
  // The tray handler that has built its trays (null after an assertion).
  TrayHandler* GetBuiltTrayHandler();

  CapabilityBuild m_build = CapabilityBuild::Plugin;
  std::vector<capabilities::PaperCapsRecord> m_PaperRecords;
  std::vector<capabilities::ResolutionRecord> m_ResolutionRecords;
  std::unique_ptr<MSDeviceCapabilities> m_pMSDeviceCapabilities;
  std::unique_ptr<TrayHandler> m_pTrayHandler;
  std::unique_ptr<PageSizeDictionary> m_PageSizeDictionary;
  std::unique_ptr<PageSizeDictionary> m_LetterA4PageSizeDictionary;
  std::unique_ptr<QDevmode> m_apoQDevmode;
  bool m_bPageSizesPopulated = false;
  bool m_bResolutionsPopulated = false;
  ValueId m_DefaultUnits;
  QDevmode* m_pQDevmode = nullptr;
  std::unique_ptr<CForms> m_pForms;

  DWORD m_dwPaperCacheReads = 0;
  DWORD m_dwResolutionCacheReads = 0;
  DWORD m_dwFormsLookups = 0;
};
