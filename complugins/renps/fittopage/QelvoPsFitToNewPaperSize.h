// Fit to a new paper size: the document is scaled and placed on another
// sheet by the printer. The prolog carries the fit-to-page procedure set
// (FitToPageProcset.ps); at BEGINSETUP this handler writes the one call of
// QlvQuFtpInit with the target sheet, the scale and the placement, and each
// page's ENDPAGESETUP calls QlvQuFtpPage.
#pragma once

#include <string>

#include "platform/DeviceObject.h"
#include "platform/PrinterPluginModel.h"
#include "platform/WinTypes.h"

class MsFeatureManager;
class QOemPdevPs;

class QelvoPsFitToNewPaperSize {
 public:
  // What the initialisation line carries. -1 stands for "not specified":
  // a width and length of -1 keep the document's own paper, a scale of -1
  // fits the page into the target sheet.
  struct InitValues {
    int targetWidth = -1;   // points
    int targetLength = -1;  // points
    int customSize = 0;     // 1: the job's page size is not in the paper database
    int scale = -1;         // percent
    int placement = 1;      // 1 to 9, the place of the page image on the sheet
  };

  // Writes the initialisation line when item 18 of the PDEV is 1 (the
  // procedure set went out with the prolog); else writes nothing.
  static void Handle_PSINJECT_BEGINSETUP(IPrintOemDriverPS* pOEMHelp, PDEVOBJ pdevobj, QOemPdevPs& pdev,
                                         MsFeatureManager& mapper);

  // The placement code for a value of the placement feature (161) and the
  // job's orientation (5010 portrait, anything else landscape).
  static int PlacementCode(LONG placementValue, DWORD orientation);
  // A target side in points, or -1 when it is not finite or outside 1 to
  // 14,400 points.
  static int TargetSideInPoints(double points);
  // The line "%%QLVFitToPageInit" and the QlvQuFtpInit call, CR LF ended.
  static std::string InitLine(const InitValues& values);
};
