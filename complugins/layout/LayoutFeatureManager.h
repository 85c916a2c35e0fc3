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

class LayoutFeatureManager : public DataSource, public IObserver {
 public:
  // --- Object of the plug-in core, and data source and observer face
  //     (LayoutFeatureManager.cpp)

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

 private:
  // --- Object of the plug-in core, and data source and observer face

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
