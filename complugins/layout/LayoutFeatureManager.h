// LayoutFeatureManager: the page-layout decisions of a job (N-up, booklet,
// standard margins, margins and printable areas, the internal 180-degree
// rotation).
//
// The class has two faces. The plug-in core builds one on its stack, fills
// it from the job's private devmode with Initialize, asks one question and
// drops it. As a data source and observer of the data model it contributes
// the layout features and keeps the four margin settings at fixed values,
// once InitializeForDataSource has been called.
//
// The rotation rules and the margins look-ups are operations of the class
// that use no instance state; each group lives in its own source file.
#pragma once

#include "outside/Brannel/DataSource.h"
#include "outside/Brannel/IObserver.h"

class LayoutFeatureManager : public DataSource, public IObserver {
 public:
  // --- Object of the plug-in core, and data source and observer face
  //     (LayoutFeatureManager.cpp)

  // Driver capability bits: the mask of the print-processor bits and the
  // bit that says the driver's print processor imposes booklets.
  static constexpr ULONGLONG PRINT_PROCESSOR_MASK = 0x6000;
  static constexpr ULONGLONG PRINT_PROCESSOR_BOOKLET = 0x4000;
  // Data-model numbers of the job fields and of the data-source face.
  static constexpr LONG VAL_ONE_PAGE_PER_SHEET = 7240;
  static constexpr LONG VAL_STANDARD_MARGINS = 8010;
  static constexpr LONG VAL_NO_STANDARD_MARGINS = 8011;
  static constexpr unsigned int OBSERVER_NUMBER = 26018;
  // Booklet modes of per-PDEV item 8.
  static constexpr DWORD BOOKLET_MODE_NONE = 0;
  static constexpr DWORD BOOKLET_MODE_1 = 1;
  static constexpr DWORD BOOKLET_MODE_2 = 2;

  // Every field at its starting value: no driver facts, N-up one page per
  // sheet, no booklet, not usable as a data source.
  LayoutFeatureManager();
  // Removes every registration of the data-source face that the data model
  // still holds, so that no later notification reaches a destroyed object.
  ~LayoutFeatureManager() override;
  LayoutFeatureManager(const LayoutFeatureManager&) = delete;
  LayoutFeatureManager& operator=(const LayoutFeatureManager&) = delete;

  // Fills the job fields from the printer's driver description (driver
  // type, print-processor booklet) and the job's settings (booklet, N-up,
  // job type, the booklet form, standard margins). An empty devmode is
  // traced and gives the defaults.
  void Initialize(HANDLE hPrinter, class QDevmode& qDevmode);
  // The page-start decision on a manager initialised for the page: the
  // booklet mode (0, 1 or 2) into item 8 and the eco 2-up flag (1 or 0)
  // into item 32 of the per-PDEV item store.
  void Handle_STARTPAGE(QDevmode& qDevmode, class QOemPdev& pdev);

  // Makes the data-source face usable: the model's product data (read by
  // IntegrateSourceData; not owned, it must outlive the manager's use as a
  // source) and whether the manager also contributes the N-up and booklet
  // features.
  void InitializeForDataSource(const class ProductData* pProductData, bool fProvidesLayoutFeatures);

  // The job fields, as Initialize left them.
  ULONGLONG GetDriverType() const { return m_ullDriverType; }
  bool IsPrintProcessorBooklet() const { return m_fPrintProcessorBooklet; }
  bool IsPrintProcessorBookletPending() const { return m_fPrintProcessorBookletPending; }
  LONG GetNup() const { return m_eNup; }
  bool IsPsBookletAtCreateDC() const { return m_fPsBookletAtCreateDC; }
  bool IsBookletMode2() const { return m_fBookletMode2; }
  LONG GetUseStandardMargins() const { return m_eUseStandardMargins; }

  // --- DataSource
  void RegisterForIntegrateSourceDataChanges(DataModelObserverInterfaces& observerInterfaces) override;
  void IntegrateSourceData(SourceDataIntegratorInterfaces& integrator) override;
  void RegisterForCurrentSettingsChanges(DataModelObserverInterfaces& observerInterfaces) override;
  // The data model hands its feature services over in this slot; the
  // manager keeps them for ProcessNotification.
  void UpdateCurrentSettings(FeatureServices& featureServices) override;
  void SetDataModelFeatureServices(FeatureServices& featureServices);
  // Exports nothing and answers false.
  bool ExportSettings(AttributeBytesNameSpacesId& nameSpace, AttributeBytesRawList& settings) override;
  // Writes nothing.
  void Dump() override;

  // --- IObserver
  // Keeps the four margin settings (features 422 to 425) at the margin that
  // the default of option 231 calls for; see the source for the rules.
  void ProcessNotification(const INotification& notification, unsigned int number) override;

  // --- Rotation rules (LayoutRotationRules.cpp)

  // --- Margins and printable areas (LayoutMargins.cpp)

 private:
  // --- Object of the plug-in core, and data source and observer face
  void RecordRegistration(DataModelObserverInterfaces& observerInterfaces);

  FeatureServices* m_poFeatureServices = nullptr;
  const ProductData* m_poProductData = nullptr;
  SourceDataIntegratorInterfaces* m_poSourceDataIntegrator = nullptr;
  ULONGLONG m_ullDriverType = 0;
  bool m_fPrintProcessorBooklet = false;
  bool m_fPrintProcessorBookletPending = false;
  LONG m_eNup = VAL_ONE_PAGE_PER_SHEET;
  bool m_fPsBookletAtCreateDC = false;
  bool m_fBookletMode2 = false;
  // Set by Initialize; unspecified until then.
  LONG m_eUseStandardMargins = 5001;
  bool m_fDataSourceInitialized = false;
  bool m_fProvidesLayoutFeatures = false;
  // The observer interfaces that hold registrations of this object, for the
  // destructor.
  std::vector<DataModelObserverInterfaces*> m_registeredWith;

  // --- Rotation rules

  // --- Margins and printable areas
};
