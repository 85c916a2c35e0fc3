// MSDeviceCapabilities: one printer's thirteen capability records (paper
// sizes, input bins, media types and colours, print-quality and finishing
// options, ready media, dependent files, scalar capabilities, stapling,
// resolutions), the per-printer cache store they are kept in between
// processes, and the data-model hooks that rebuild them.
//
// Records are byte buffers in the layouts of CapabilityRecords.h. Each
// carries a content CRC seeded with the printer's cache seed; the object
// keeps per record a pair {current CRC, CRC last written or loaded} and a
// mask of the records rebuilt with a new CRC since the last flush. A changed
// record is written back to the store only when writes are allowed
// (m_bForceCacheWrites, or m_bSuppressCacheWrites clear); a record that its
// builder made absent is then deleted from the store.
//
// The store is a DataCache in hive 20, named for the printer's port and
// identified by the cache seed (a CRC over the port name and the installed
// model): another port or model is another store. Every process that loads
// the plug-in, and the job tracker, reads and writes it without a lock, so a
// stored value may be short, torn or crafted: a value enters a record slot,
// by any path, only when it is well-formed (CapabilityRecords.h); otherwise
// it counts as missing.
//
// Taking part in the data model: as a DataSource the data model calls
// RegisterForIntegrateSourceDataChanges, IntegrateSourceData,
// UpdateCurrentSettings and RegisterForCurrentSettingsChanges in that order;
// as an IObserver it hears of feature changes (observer number 26021) and of
// events (26023). The object removes every registration it still holds
// when it is destroyed, since short-lived objects die while the data model
// lives on.
//
// Two programs build on this class, told apart at construction
// (CapabilityBuild): the rendering plug-in, which runs in the spooler and
// assumes so, and the job tracker, an ordinary program of the user. In the
// job tracker the spooler-context flag (the ready flag) starts false and is
// the answer of DriverLoadedContext::IsSpoolerContext from the first
// driver-loaded-context step on; Initialize leaves it. Cache writes start
// allowed and Initialize suppresses them only for a user who may not write
// to HKCU. Without the spooler context the custom-size CRC covers the
// user's custom paper sizes and IntegrateSourceData adds no forms to the
// spooler's forms database.
//
// No lock: every operation runs on its caller's thread.
#pragma once

#include <memory>
#include <vector>

#include "complugins/capabilities/CapabilityRecords.h"
#include "complugins/capabilities/CapabilityStoreCalls.h"
#include "outside/Brannel/ByteBuffer.h"
#include "outside/Brannel/CForms.h"
#include "outside/Brannel/CQString.h"
#include "outside/Brannel/DataCache.h"
#include "outside/Brannel/DataSource.h"
#include "outside/Brannel/Dimension.h"
#include "outside/Brannel/IObserver.h"
#include "outside/Brannel/OperatingSystem.h"
#include "outside/Brannel/ProductData.h"
#include "outside/Coldra/InputBinRec.h"
#include "outside/Coldra/ValueId.h"
#include "platform/Devmode.h"
#include "platform/WinError.h"
#include "platform/WinTypes.h"

class DataModelObserverInterfaces;
class FeatureServices;
class INotification;
class NotificationBundle;
class EventNotification;
class SettingsServices;
class SourceDataIntegratorInterfaces;

namespace capabilities {
struct CapabilityValueLayout;
}

// The program an object serves (see above).
enum class CapabilityBuild { Plugin, JobTracker };

class MSDeviceCapabilities : public IObserver, public DataSource {
 public:
  // Bits of the records in the changed-records mask, the update masks and
  // UpdateCapabilities.
  static constexpr DWORD CAPS_DEVCAPS = 0x1FF;  // any of the nine bits
  static constexpr DWORD CAPS_RESOLUTIONS = 0x800;
  static constexpr DWORD CAPS_DEPENDENT_FILES = 0x1000;
  static constexpr DWORD CAPS_PAPER = 0x2000;
  static constexpr DWORD CAPS_BINS = 0x4000;
  static constexpr DWORD CAPS_MEDIA_TYPES = 0x8000;
  static constexpr DWORD CAPS_STAPLE = 0x10000;
  static constexpr DWORD CAPS_MEDIA_READY = 0x20000;
  static constexpr DWORD CAPS_MEDIA_COLORS = 0x80000;
  static constexpr DWORD CAPS_PRINT_QUALITY = 0x100000;
  static constexpr DWORD CAPS_STAPLING_OPTIONS = 0x200000;
  static constexpr DWORD CAPS_HOLE_PUNCH_OPTIONS = 0x400000;
  static constexpr DWORD CAPS_BIND_FOLD_OPTIONS = 0x800000;

  // Bits of the initialisation state (FinalizeInitialization).
  static constexpr DWORD INIT_PRINTER_NAME = 0x1;
  static constexpr DWORD INIT_PORT_NAME = 0x2;
  static constexpr DWORD INIT_STORE_CRC = 0x4;
  static constexpr DWORD INIT_STORE = 0x8;
  static constexpr DWORD INIT_DRIVER_LOADED_CONTEXT = 0x20;
  static constexpr DWORD INIT_DRIVER_CAPABILITY = 0x40;
  static constexpr DWORD INIT_INSTALLATION_COMPLETE = 0x80;
  static constexpr DWORD INIT_CURRENT_MODEL = 0x100;
  static constexpr DWORD INIT_NAMED_PAPERS_ADDED = 0x200;
  static constexpr DWORD INIT_LOW_RIGHTS_STORAGE = 0x400;
  static constexpr DWORD INIT_COMPLETE = 0x5EF;

  static constexpr DWORD CRC_SEED_START = 0x534B47BA;
  static constexpr DWORD NO_FORMS_CRC = 0xFFFFFFFF;  // the CRC32 of -1: no forms CRC yet
  static constexpr WORD STORE_HIVE = DataCache::HIVE_PRINTER_CAPABILITIES;

  // Validation modes of ValidateCache.
  static constexpr DWORD VALIDATE_LOAD = 0;
  static constexpr DWORD VALIDATE_LOAD_VERIFY_AND_KEEP = 2;
  // ValidateCache's index for all fourteen validations at once.
  static constexpr WORD MOST_COMMON_CAPABILITIES = 0xF001;

  // Observer numbers of the registrations.
  static constexpr unsigned int FEATURE_CHANGE_OBSERVER_NUMBER = 26021;
  static constexpr unsigned int EVENT_OBSERVER_NUMBER = 26023;

  // The thirteen records, in the order of their CRC pairs.
  enum RecordSlot {
    SLOT_PAPER,
    SLOT_BINS,
    SLOT_MEDIA_TYPES,
    SLOT_MEDIA_COLORS,
    SLOT_PRINT_QUALITY,
    SLOT_STAPLING_OPTIONS,
    SLOT_HOLE_PUNCH_OPTIONS,
    SLOT_BIND_FOLD_OPTIONS,
    SLOT_MEDIA_READY,
    SLOT_DEPENDENT_FILES,
    SLOT_DEVCAPS,
    SLOT_STAPLE,
    SLOT_RESOLUTIONS,
    RECORD_SLOT_COUNT
  };

  struct CrcPair {
    DWORD dwCurrent = 0;
    DWORD dwStored = 0;
  };

  explicit MSDeviceCapabilities(CapabilityBuild build = CapabilityBuild::Plugin);
  // With the outside calls that FinalizeInitialization makes (tests, and
  // builds that reach the spooler another way).
  explicit MSDeviceCapabilities(std::unique_ptr<CapabilityStoreCalls> pCalls,
                                CapabilityBuild build = CapabilityBuild::Plugin);
  ~MSDeviceCapabilities() override;
  MSDeviceCapabilities(const MSDeviceCapabilities&) = delete;
  MSDeviceCapabilities& operator=(const MSDeviceCapabilities&) = delete;

  // --- IObserver
  void ProcessNotification(const INotification& notification, unsigned int number) override;

  // --- DataSource
  void RegisterForIntegrateSourceDataChanges(DataModelObserverInterfaces& observerInterfaces) override;
  void IntegrateSourceData(SourceDataIntegratorInterfaces& integrator) override;
  void RegisterForCurrentSettingsChanges(DataModelObserverInterfaces& observerInterfaces) override;
  void UpdateCurrentSettings(FeatureServices& featureServices) override;
  // The last operation of both bases: nothing to dump.
  void Dump() override {}

  // --- The records and the data model
  // Rebuilds the records whose bits are in the mask (nothing before
  // IntegrateSourceData gave the data model).
  void UpdateCapabilities(DWORD mask);
  // Writes the changed records (when writes are allowed) and flushes.
  void WriteChangedCapabilityCaches();
  // Whether the data model supports the feature in its device capabilities.
  bool IsFeatureSupported(int feature);
  // Whether the setting [feature] offers a value of that number.
  bool IsValueSupported(int feature, int value);
  // The current value of the integer setting [feature]; 0 without feature
  // services or without a value.
  int GetIntegerFeatureValue(int feature);
  // Appends width " x " length and " inches" (7492) or " mm" (7491) to the
  // output; any other units value takes the paper sizes of the locale.
  static CQString& FormatPaperDimensions(CQString& output, const Dimension& width, const Dimension& length,
                                         const ValueId& units);

  // --- The store
  // Binds the printer; ExceptionInvalidPrinterHandle for 0 or all ones.
  // The plug-in's build sets the spooler-context (ready) flag and the
  // suppress-cache-writes flag; the job tracker's suppresses cache writes
  // only when the user may not write to HKCU and keeps both flags
  // otherwise.
  void Initialize(HANDLE hPrinter, DWORD initializationMode);
  // Does the steps of binding that are not done yet; true when all are
  // done, or when fAcceptIncomplete.
  bool FinalizeInitialization(bool fAcceptIncomplete);
  // A stored value's bytes (owned by the caller), or null.
  std::unique_ptr<ByteBuffer> GetCache(const CQString& valueName, bool fOption);
  void SetCache(const CQString& valueName, const ByteBuffer* pBuffer);
  void FlushCacheSettings();
  void DeleteCapabilityCaches();
  // Purges the caches (when writes are allowed), stores QCapsFlags as 0,
  // forgets the changed records, the flags, the seed, the port and the
  // store, and sets the store up again (ApplicationFeatureServices).
  void ResetCapabilityCaches();
  void ResetCapabilityRecords();
  DWORD GetCachedCapabilityFlags();
  // A stored record read for a slot: null when it is missing, empty or not
  // well-formed. Every path that fills a slot from the store reads through
  // this.
  std::unique_ptr<ByteBuffer> ReadCapabilityRecord(RecordSlot slot);

  // --- Validation and forms
  HRESULT ValidateCache(WORD wCapability, DWORD validationMode);
  HRESULT ValidateCachesForMostCommonCapabilities(DWORD validationMode, bool fIncludeMediaReady,
                                                  bool fStopAtFirstFailure);
  DWORD RefreshFormsDBCRC();
  DWORD GetFormsDBCRC(const CForms* pForms) const;
  DWORD GetCustomFormsCRC();
  void AddQelvoNamedPapersToFormsDatabase();
  void PopulateDataModelWithFormsDatabase(SettingsServices& settingsServices);
  // The cache value behind a DeviceCapabilities index, or "OTHER".
  static CQString GetCacheNameForDeviceCapability(WORD wCapability);

  // --- DeviceCapabilities (MSDeviceCapabilitiesDispatch.cpp, MSDeviceCapabilitiesAnswers.cpp)
  // The success code of the list answers (ReturnValueAppropriateToBaseDriver).
  static constexpr HRESULT S_LIST_ANSWER = 0x0004DC01;
  // Answers one DeviceCapabilities index from the stored records: binds the
  // printer, then runs DeviceCapabilitiesHandler inside a guard (E_FAIL
  // after one exception report). E_NOTIMPL leaves the core driver's dwOld.
  HRESULT GetCachedDeviceCapabilities(void* poemuiobj, HANDLE hPrinter, PWSTR pDeviceName, WORD wCapability,
                                      void* pOutput, PDEVMODEW pPublicDM, void* pOEMDM, DWORD dwOld,
                                      DWORD* dwResult);
  HRESULT DeviceCapabilitiesHandler(void* poemuiobj, HANDLE hPrinter, PWSTR pDeviceName, WORD wCapability,
                                    void* pOutput, PDEVMODEW pPublicDM, void* pOEMDM, DWORD dwOld, DWORD* dwResult);
  HRESULT ReturnValueAppropriateToBaseDriver(WORD wCapability) const;
  // Whole stored records for other components; each reads its value again.
  HRESULT GetPaperDatabaseCachedDeviceCapabilitiesVector(HANDLE hPrinter,
                                                         std::vector<capabilities::PaperCapsRecord>& records);
  // Appends: what the vector held stays in front.
  HRESULT GetInputBinDataCachedDeviceCapabilitiesVector(HANDLE hPrinter,
                                                        std::vector<capabilities::BinCapsRecord>& records);
  HRESULT GetResolutionEnumsCachedDeviceCapabilitiesVector(HANDLE hPrinter,
                                                           std::vector<capabilities::ResolutionRecord>& records);
  // How many times a record slot was filled from the store by the answers
  // (diagnostics, and tests of loading once per object).
  DWORD GetAnswerStoreReads() const { return m_uiAnswerStoreReads; }
  // How many values this object wrote to the store (diagnostics, and tests
  // that an unchanged rebuild writes nothing).
  DWORD GetStoreWrites() const { return m_uiStoreWrites; }

  // --- Set by the application feature services
  bool SetSuppressCapabilityCacheWrites(bool fSuppress);
  bool SetForceCapabilityCacheWrites(bool fForce);
  void SetDeviceCapabilitiesOption1(bool fReloadForms) { m_bReloadFormsRequested = fReloadForms; }
  void SetDeviceCapabilitiesOption2(bool fFeature201Supported) { m_bFeature201Supported = fFeature201Supported; }
  void SetDeviceCapabilitiesProductData(const ProductData& productData);
  void SetCachedMode(DWORD mode) { m_uiCachedMode = mode; }
  DWORD GetCachedMode() const { return m_uiCachedMode; }
  // The ready flag: set by construction and by every Initialize; while it is
  // set the user's custom paper sizes are not read (GetCustomFormsCRC).
  void SetReadyFlag(bool fReady) { m_bReady = fReady; }

  // --- What the builders share
  // A rebuilt record: its content CRC is sealed with the seed; when it
  // differs from the current CRC the record is marked changed and the CRC
  // becomes current. The buffer replaces the slot's.
  void StoreRebuiltRecord(RecordSlot slot, std::unique_ptr<ByteBuffer> pRecord);
  // A record the builder found nothing for: the slot is emptied and marked
  // changed; its CRC pair stays.
  void MakeRecordAbsent(RecordSlot slot);

  // --- State, for the other parts of the plug-in and for tests
  HANDLE GetPrinterHandle() const { return m_hPrinter; }
  const CQString& GetPrinterName() const { return m_PrinterName; }
  const CQString& GetPortName() const { return m_PortName; }
  DWORD GetCrcSeed() const { return m_uiCrcSeed; }
  DWORD GetInitializationState() const { return m_uiInitializationState; }
  DWORD GetInitializationMode() const { return m_uiInitializationMode; }
  DWORD GetChangedCaches() const { return m_uiChangedCaches; }
  DWORD GetCapabilityFlags() const { return m_uiCapabilityFlags; }
  DWORD GetValidCaches() const { return m_uiValidCaches; }
  DWORD GetStoredFormsFlags() const { return m_uiStoredFormsFlags; }
  DWORD GetFormsCrc() const { return m_MSFormsCRC; }
  DWORD GetCustomPaperCrc() const { return m_uiCustomPaperCrc; }
  DWORD GetCacheStoreCrc() const { return m_uiCacheStoreCrc; }
  ULONGLONG GetDriverCapabilityBits() const { return m_uiPDL; }
  WORD GetRegistryHive() const { return m_wRegistryHive; }
  bool IsReady() const { return m_bReady; }
  bool IsSpoolerContext() const { return m_bReady; }
  bool IsSuppressingCacheWrites() const { return m_bSuppressCacheWrites; }
  CapabilityBuild GetBuild() const { return m_build; }
  bool AreFormsChanged() const { return m_bFormsChanged; }
  bool IsMediaReadyCurrent() const { return m_bMediaReadyCurrent; }
  DWORD GetSettingsUpdateMask() const { return m_uiSettingsUpdateMask; }
  // The mask of the last UpdateCapabilities that reached the data model
  // (diagnostics: which records the last notification rebuilt).
  DWORD GetLastUpdateMask() const { return m_uiLastUpdateMask; }
  bool AreCacheWritesAllowed() const { return m_bForceCacheWrites || !m_bSuppressCacheWrites; }
  const CrcPair& GetCrcPair(RecordSlot slot) const { return m_crcPairs[slot]; }
  const ByteBuffer* GetRecord(RecordSlot slot) const;
  DataCache* GetStore() const { return m_pDataCache.get(); }
  const CForms* GetForms() const { return m_pForms.get(); }
  const OperatingSystem& GetOperatingSystem() const { return m_OperatingSystem; }
  const ProductData& GetProductData() const { return m_ProductData; }

  // The slot's stored value, its bit in the masks and its buffer member.
  static const capabilities::CapabilityValueLayout& LayoutOf(RecordSlot slot);
  static DWORD BitsOf(RecordSlot slot);
  // The records that UpdateCapabilities rebuilds for a mask, in the order it
  // calls their builders.
  static std::vector<RecordSlot> BuildOrderForMask(DWORD mask);

 private:
  std::unique_ptr<ByteBuffer>& Slot(RecordSlot slot);
  // The occurrence key "<printer>\<port>\<value name>" of validation.
  CQString OccurrenceKey(const CQString& valueName) const;
  // The steps of FinalizeInitialization that need the printer and driver.
  void FinalizeInitializationSteps();
  // The driver-loaded-context step (state bit 0x20), while it is not done;
  // in the job tracker it decides the spooler-context flag.
  void RunDriverLoadedContextStep();
  // Writes the record of the slot when its bit is changed and its CRC
  // differs, or deletes it when it is absent; true when the store changed.
  bool WriteChangedRecord(RecordSlot slot, bool fWritesAllowed);
  // Loads one stored value into a slot for validation; true when valid.
  bool ValidateStoredRecord(RecordSlot slot, bool fReread);
  bool ValidatePaperRecord(bool fReread, bool fCheckForms);
  void ProcessEvent(const EventNotification& event);
  void ProcessBundle(const NotificationBundle& bundle);
  // Refreshes the media-ready record after an event and writes it.
  void RefreshMediaReady();
  // Remembers where a registration was made, to remove it at destruction.
  void NoteRegistration(DataModelObserverInterfaces& observerInterfaces);
  SettingsServices* GetSettingsServices() const;

  // The answers: each reads the record of its slot (null when missing).
  HRESULT CommonPaperDeviceCapabilitiesHandler(const ByteBuffer* pRecord, WORD wCapability, void* pOutput,
                                               DWORD dwOld, DWORD* dwResult);
  HRESULT InputBinDeviceCapabilitiesHandler(WORD wCapability, void* pOutput, DWORD dwOld, DWORD* dwResult);
  HRESULT CommonInputBinDeviceCapabilitiesHandler(const ByteBuffer* pRecord, WORD wCapability, void* pOutput,
                                                  DWORD dwOld, DWORD* dwResult);
  HRESULT CommonMediaTypeDeviceCapabilitiesHandler(const ByteBuffer* pRecord, WORD wCapability, void* pOutput,
                                                   DWORD dwOld, DWORD* dwResult);
  HRESULT CommonMediaColorDeviceCapabilitiesHandler(const ByteBuffer* pRecord, WORD wCapability, void* pOutput,
                                                    DWORD dwOld, DWORD* dwResult);
  HRESULT CommonMediaReadyDeviceCapabilitiesHandler(const ByteBuffer* pRecord, WORD wCapability, void* pOutput,
                                                    DWORD dwOld, DWORD* dwResult);
  HRESULT CommonQlvAppResolutionDeviceCapabilitiesHandler(const ByteBuffer* pRecord, WORD wCapability,
                                                          void* pOutput, DWORD dwOld, DWORD* dwResult);
  static HRESULT ResolutionEnumsDeviceCapabilitiesHandler(const ByteBuffer* pRecord, void* pOutput,
                                                          DWORD* dwResult);
  static HRESULT DependentFilesDeviceCapabilitiesHandler(const ByteBuffer* pRecord, void* pOutput,
                                                         DWORD* dwResult);
  static HRESULT DevCapsDeviceCapabilitiesHandler(const ByteBuffer* pRecord, WORD wCapability, DWORD dwOld,
                                                  DWORD* dwResult);
  // The slot's record, read from the store once while the slot is empty.
  const ByteBuffer* LoadSlotOnce(RecordSlot slot);
  // The slot's record read again from the store (option off, then on).
  const ByteBuffer* ReloadSlot(RecordSlot slot);

  // The builders (Parts of the capability update): each rebuilds one record
  // from the data model.
  void UpdatePaperSizes();
  void UpdateInputBins();
  void UpdateMediaTypes();
  void UpdateMediaColors();
  void UpdatePrintQualityLevels();
  void UpdateStaplingOptions();
  void UpdateHolePunchOptions();
  void UpdateBindFoldOptions();
  void UpdateMediasReady();
  void UpdateDependentFiles();
  void UpdateDeviceCaps();
  void UpdateResolutionCapabilities();
  void UpdateStaple();
  // Appends bins for the data model's trays and gives each its Windows bin
  // id; with fAppendAll clear only trays that got a new user id.
  void CollectInputBins(std::vector<_tag_InputBinRec>& bins, bool fAppendAll);
  // The values of a media list [477, 210, feature] with the default first,
  // as value-name records (the unspecified entry first when the setting is
  // not required).
  std::unique_ptr<ByteBuffer> BuildMediaValueList(RecordSlot slot, int feature);
  // The finisher option list of the three finishing builders.
  std::unique_ptr<ByteBuffer> BuildFinishingOptions(RecordSlot slot, std::vector<int> values);

  CapabilityBuild m_build = CapabilityBuild::Plugin;
  bool m_bSuppressCacheWrites = true;
  bool m_bReloadFormsRequested = false;
  HANDLE m_hPrinter = INVALID_HANDLE_VALUE;
  CQString m_PrinterName;
  CQString m_PortName;
  SourceDataIntegratorInterfaces* m_poSourceDataIntegratorInterfaces = nullptr;
  FeatureServices* m_pFeatureServices = nullptr;
  std::unique_ptr<CForms> m_pForms;
  std::unique_ptr<ByteBuffer> m_pPaperCaps;
  std::unique_ptr<ByteBuffer> m_pMediaCaps;
  std::unique_ptr<ByteBuffer> m_pMediaColor;
  std::unique_ptr<ByteBuffer> m_pPrintQualityLevel;
  std::unique_ptr<ByteBuffer> m_pStaplingOptions;
  std::unique_ptr<ByteBuffer> m_pHolePunchOptions;
  std::unique_ptr<ByteBuffer> m_pBindFoldOptions;
  std::unique_ptr<ByteBuffer> m_pMediaReady;
  std::unique_ptr<ByteBuffer> m_pBinCaps;
  std::unique_ptr<ByteBuffer> m_pDependentFilesCaps;
  std::unique_ptr<ByteBuffer> m_pDevCaps;
  std::unique_ptr<ByteBuffer> m_pStaple;
  std::unique_ptr<ByteBuffer> m_pResolutions;
  std::unique_ptr<DataCache> m_pDataCache;
  DWORD m_uiChangedCaches = 0;
  DWORD m_uiCapabilityFlags = 0;
  DWORD m_uiValidCaches = 0;
  DWORD m_MSFormsCRC = NO_FORMS_CRC;
  CrcPair m_crcPairs[RECORD_SLOT_COUNT];
  DWORD m_uiCacheStoreCrc = 0;
  DWORD m_uiCustomPaperCrc = 0;
  ULONGLONG m_uiPDL = 0;
  OperatingSystem m_OperatingSystem;
  ProductData m_ProductData;
  bool m_bReady = true;
  DWORD m_uiInitializationState = 0;
  DWORD m_uiStoredFormsFlags = 0;
  WORD m_wRegistryHive = 12;
  bool m_bFormsChanged = false;
  bool m_bMediaReadyCurrent = false;
  bool m_bFeature45Supported = false;
  bool m_bFeature201Supported = false;
  DWORD m_uiSettingsUpdateMask = 0x6800;
  DWORD m_uiInitializationMode = 2;
  DWORD m_uiCachedMode = 0xFFFFFFFF;
  DWORD m_uiCrcSeed = CRC_SEED_START;
  bool m_bForceCacheWrites = false;

  // Beyond the record: the outside calls, and the interfaces this object
  // registered with (each once), for removing its registrations.
  std::unique_ptr<CapabilityStoreCalls> m_pCalls;
  std::vector<DataModelObserverInterfaces*> m_registeredWith;
  DWORD m_uiLastUpdateMask = 0;
  DWORD m_uiAnswerStoreReads = 0;
  DWORD m_uiStoreWrites = 0;
};
