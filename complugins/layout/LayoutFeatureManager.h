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

  // --- Rotation rules (LayoutRotationRules.cpp)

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

  // --- Margins and printable areas
};
