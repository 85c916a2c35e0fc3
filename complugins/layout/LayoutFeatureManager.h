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

#include "complugins/layout/LayoutMarginsEntries.h"
#include "outside/Brannel/DataSource.h"
#include "outside/Brannel/IObserver.h"
#include "platform/WinError.h"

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

  // --- Rotation rules (LayoutRotationRules.cpp, LayoutSefLandscape.cpp,
  //     LayoutPaperFacts.cpp)
  //
  // Whether the page being prepared must be turned by 180 degrees inside
  // the plug-in. The rules use no instance state: they read the job's
  // settings (QDevmode), the MS features and the driver's type bits through
  // the devmode mapper, and keep their page-to-page state in the per-PDEV
  // object (page number, first-page and last-page facts, items 24, 52 and
  // 58). Absent settings read as unset and lead to the branches that do not
  // rotate; failures of the outside calls propagate to the caller.
  // fIncludeFirstPage lowers the page threshold of the envelope inversion
  // of the Morvane rule from 2 to 1; only the rotation query escape sets it.
  //
  // The general entry: never for job type 7894, a watermark side job (item
  // 11 non-zero) or EPS and archive output on the PostScript driver; else
  // the rule of the product's controller family, then the right-to-left
  // adjustment (set when it applies).
  static bool IsInternalRotate180Needed(const class ProductData& product, class QDevmode& job,
                                        class MsDevmodeValueMapper& mapper, class QOemPdev& pdev, HANDLE hPrinter,
                                        bool fIncludeFirstPage);
  // The rules of the devices of the job-ticket level; the right-to-left
  // adjustment inverts their answer when it applies.
  static bool IsInternalRotate180NeededForKWRTDevices(const class ProductData& product, class QDevmode& job,
                                                      class MsDevmodeValueMapper& mapper, class QOemPdev& pdev,
                                                      HANDLE hPrinter, bool fIncludeFirstPage);
  // The family rules behind the general entry (without the adjustment).
  static bool IsInternalRotate180NeededForProduction(const class ProductData& product, class QDevmode& job,
                                                     class MsDevmodeValueMapper& mapper, class QOemPdev& pdev,
                                                     HANDLE hPrinter, bool fIncludeFirstPage);
  static bool IsInternalRotate180NeededForTessalOrTolvar(const class ProductData& product, class QDevmode& job,
                                                         class MsDevmodeValueMapper& mapper, class QOemPdev& pdev,
                                                         HANDLE hPrinter, bool fIncludeFirstPage);
  static bool IsInternalRotate180NeededForMorvane(const class ProductData& product, class QDevmode& job,
                                                  class MsDevmodeValueMapper& mapper, class QOemPdev& pdev,
                                                  HANDLE hPrinter, bool fIncludeFirstPage);
  // The turn that N-up and booklet layouts need, shared by the rules.
  static bool IsRotate180NeededForNupOrBooklet(const class ProductData& product, class QDevmode& job,
                                               class MsDevmodeValueMapper& mapper);
  // The short-edge landscape normalization, page by page: records the first
  // page's facts on page 1 and the last page's at every call, and keeps the
  // toggle of two-sided jobs, which changes only when the page number does.
  static bool IsRotate180NeededForSefLandscape(bool fShortEdgeFeed, class QDevmode& job,
                                               class MsDevmodeValueMapper& mapper, class QOemPdev& pdev);

  // --- Paper and orientation facts of a job (LayoutPaperFacts.cpp)
  //
  // Packed paper sizes carry the width in the low and the length in the
  // high 32 bits, both signed, in tenths of a millimetre.
  static ULONGLONG PackPaperSize(LONG width, LONG length);
  static LONG PaperWidthOf(ULONGLONG paper);
  static LONG PaperLengthOf(ULONGLONG paper);
  // The job's paper: the override size of collection 477 when the job asks
  // for it (feature 751 = 9685 or 219 = 7260, job type not 7894), falling
  // back on the devmode's width and length when that size is absent or does
  // not fit 32 bits, and 0 by 0 without collection 477; else the devmode's.
  static ULONGLONG GetPaperSizeFromAttributeBytes(class QDevmode& job, class MsDevmodeValueMapper& mapper);
  // 5010 or 5011: the devmode's orientation, turned for two- and six-up and
  // for booklet.
  static DWORD GetOrientation(class QDevmode& job, class MsDevmodeValueMapper& mapper);
  // The same from a public devmode (dmOrientation 1 is portrait) and the
  // data model's current N-up (215) and booklet (216).
  static DWORD GetEffectiveOrientation(const struct DEVMODEW* pPublicDevmode, FeatureServices& featureServices);
  // Whether the paper must be fed short edge first, against the device's
  // paper extents (DC_MAXEXTENT and DC_MINEXTENT of the printer's stored
  // capabilities; without a printer handle, or when a query fails, 2970 and
  // 1400 as the largest and smallest sides). Always for a product fed short
  // edge first only; never for an envelope on the families 8431, 8433,
  // 8434, 11159, 11298 and 11322.
  static bool IsShortEdgeFeed(const class ProductData& product, ULONGLONG paper, HANDLE hPrinter);
  // 5440 or 5441: feature 48, or by the short-edge flag when it is unset.
  static DWORD GetFeedEdge(bool fShortEdgeFeed, class QDevmode& job);
  // Both sides less than 1 mm from one of the envelope sizes.
  static bool IsEnvelopeSize(ULONGLONG paper);

  // --- The rotation query escape (LayoutRotationQuery.cpp)
  //
  // The Escape hook's answer to the private escape that asks whether the
  // next page will be turned (it uses neither buffer): 1 when it will, else
  // 0. The rules run as for the page after the current one (the page number
  // is raised by one for the question and always put back, also when the
  // question throws), with fIncludeFirstPage set, the KWRT rules for a
  // product of the job-ticket level and the general entry for the others.
  // What the short-edge landscape normalization records during the question
  // stays. Without a per-PDEV state or product data the answer is 0.
  // pPrintCoreHelper is the core driver's helper when it published one.
  static constexpr ULONG ESCAPE_ROTATION_QUERY = 0xF4357633;
  static ULONG AnswerRotationQueryEscape(struct DEVOBJ* pdevobj, struct IPrintCoreHelper* pPrintCoreHelper);

  // --- Margins and printable areas (LayoutMargins.cpp, LayoutMarginsFile.cpp)
  //
  // The margins file is the model's product file of kind 16; it is read
  // again at every call (no cache). A missing file, section or entry is not
  // an error: the look-ups fall back on the device's margin settings
  // (PostScript) or on fixed default margins (PCL).

  // The four margins (left, top, right, bottom) of a paper in the unit (a
  // Dimension unit code), rounded to whole units. The paper is the
  // rectangle's right and bottom: width and length in micrometres;
  // paperSize is the devmode's paper code. Without an entry for the paper,
  // the device settings 422 (left), 424 (top), 423 (right) and 425 (bottom),
  // in the device margin unit. Always fills all four.
  static void GetMarginsForPaper(const ProductData& productData, HANDLE hPrinter, int paperSize, const RECT& paper,
                                 RECT& margins, int unit);
  // The section "PostScript" of the margins file, its valid lines in file
  // order; a malformed line is reported as a failed assertion and skipped.
  static std::vector<PostScriptMarginsEntry> ReadPostScriptMargins(const CQString& path);

  // The printable area (size) and its origin in device pixels of the
  // devmode's paper at its resolution and orientation, from the PCL section
  // that the driver-type bits choose (0x80 "PCL5", else 0x40 "PCL6", else
  // "OTHER"). 1 when the answer was filled (and *pFound set), else the
  // answer of ApplyDefaultUnidrvMargins. hPrinter is not used.
  static int GetUnidrvPaperSizeData(const ProductData& productData, HANDLE hPrinter, ULONGLONG driverType,
                                    const DEVMODEW& devmode, POINT& origin, SIZE& size, bool* pFound = nullptr);
  // A PCL section of the margins file, its valid lines in file order.
  static std::vector<UnidrvPrintableAreaEntry> ReadUnidrvPrintableArea(const CQString& section,
                                                                       const CQString& path);
  // Default PCL margins: the origin moves in by the model's default margin
  // on both axes and the size shrinks by twice that. 0, changing nothing,
  // when neither the model nor the driver-type bits give a margin.
  static int ApplyDefaultUnidrvMargins(const ProductData& productData, const DEVMODEW& devmode,
                                       ULONGLONG driverType, POINT& origin, SIZE& size);

  // --- The driver's PDEV adjustments and the injection-point decisions
  //     (LayoutPdevAdjustments.cpp)
  //
  // The handlers keep nothing: each answer depends only on the devmode and
  // product data of the call.

  // The paper margins of a new device context: with a buffer of exactly 16
  // bytes (a PDEV_ADJUST_PAPER_MARGIN, the imageable rectangle in
  // micrometres) and standard margins (feature 311 at 8010 or unset) the
  // rectangle moves inwards by the model's margins of the devmode's paper
  // and *pbAdjustmentDone becomes TRUE. Any other buffer, or 311 at
  // another value: S_OK, nothing changed. E_FAIL, with a failed assertion,
  // when the job has no public devmode.
  static HRESULT Handle_GetPDEVAdjustment_PAPER_MARGIN(class WorkflowBase& workflow, QDevmode& qDevmode,
                                                       struct DEVOBJ* pdevobj, PVOID pBuffer, DWORD cbBuffer,
                                                       BOOL* pbAdjustmentDone);
  // The imageable origin and area in device pixels: a buffer of 16 bytes
  // holds the origin (x, y) and the size (width, length), four signed
  // 32-bit values. With product data, the PCL printable area of the
  // devmode's paper (GetUnidrvPaperSizeData) replaces them; *pbAdjustmentDone
  // is set when it did, and *pfFound when a margins entry gave the answer.
  // A missing done flag (a failed assertion), a missing buffer or one of
  // another size: S_OK, nothing changed. E_FAIL, with a failed assertion,
  // when the job has no public devmode.
  static constexpr ULONG ESCAPE_IMAGEABLE_AREA = 0xF4357571;
  static HRESULT Handle_GetPDEVAdjustment_PDEV_ADJUST_IMAGEABLE_ORIGIN_AREA_TYPE(const ProductData* pProductData,
                                                                               QDevmode& qDevmode,
                                                                               struct DEVOBJ* pdevobj, PVOID pBuffer,
                                                                               DWORD cbBuffer,
                                                                               BOOL* pbAdjustmentDone, bool* pfFound);
  // True colour for a booklet job follows the devmode's colour: a
  // monochrome booklet job turns a TRUE buffer (a 4-byte
  // PDEV_USE_TRUE_COLOR) to FALSE and sets *pbAdjustmentDone. E_FAIL for a
  // buffer of another size or none; S_OK, nothing changed, without the
  // plug-in's private devmode or a public devmode, or for a job that is no
  // booklet.
  static HRESULT Handle_PSCRIPT_GetPDEVAdjustment_PDEV_USE_TRUE_COLOR_TYPE(struct DEVOBJ* pdevobj,
                                                                           QDevmode& qDevmode, PVOID pBuffer,
                                                                           DWORD cbBuffer, BOOL* pbAdjustmentDone);
  // Whether the fit-to-paper procedure set is to be written at the start of
  // the prolog: the job is scaled to an output paper (feature 219 at 7260,
  // or 751 at 9685 with a chosen output size, never for a fax) or shrunk by
  // a percentage (219 at 7262 with 160 not 100), on the PostScript driver,
  // one page per sheet and not a booklet of the booklet feature.
  static bool IsLayoutConditionMet(HANDLE hPrinter, QDevmode& qDevmode, class QOemPdev& pdev);
  // The N-up patch at the end of the setup section, for an N-up job on the
  // PostScript driver: with feature 217 at 7610 the largest of the paper's
  // four margins in points as "/papermarg_nup" (a negative one as 0;
  // nothing without standard margins), with any other value the switch
  // that turns the N-up borders off. The text goes straight to the driver's
  // DrvWriteSpoolBuf, whose errors are ignored. Initializes the manager for
  // the job first. Throws ExceptionInvalidArgumentNullPointer without a
  // device context or driver interface.
  void Handle_PSINJECT_ENDSETUP(QDevmode& qDevmode, struct DEVOBJ* pdevobj, struct IPrintOemDriverPS* pOEMHelp,
                                const ProductData& productData);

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
  // The inputs that the rules share, read once per call.
  struct RotationInputs;
  static RotationInputs ReadRotationInputs(const class ProductData& product, class QDevmode& job,
                                           class MsDevmodeValueMapper& mapper, HANDLE hPrinter);
  static bool ProductionRule(const RotationInputs& in, class QDevmode& job, class MsDevmodeValueMapper& mapper,
                             class QOemPdev& pdev);
  static bool TessalOrTolvarRule(const RotationInputs& in, class QDevmode& job);
  static bool MorvaneRule(const RotationInputs& in, class QDevmode& job, class MsDevmodeValueMapper& mapper,
                          class QOemPdev& pdev, bool fIncludeFirstPage);
  static bool KwrtRule(const RotationInputs& in, class QDevmode& job, class MsDevmodeValueMapper& mapper,
                       class QOemPdev& pdev);
  // The inputs without the feed edge (no extents query).
  static RotationInputs ReadLayoutInputs(const class ProductData& product, class QDevmode& job,
                                         class MsDevmodeValueMapper& mapper);
  // The N-up and booklet normalization; the traced form for the rules.
  static bool NupOrBooklet(const RotationInputs& in, class MsDevmodeValueMapper& mapper);
  static bool NupOrBookletTraced(const RotationInputs& in, class MsDevmodeValueMapper& mapper);
  // The right-to-left adjustment: fInvert false sets the answer (the
  // general entry's form), true inverts it (the KWRT rules' form).
  static bool AdjustForRightToLeft(bool fRotate, bool fInvert, const RotationInputs& in, class QDevmode& job);

  // --- Margins and printable areas
};
