// The steps of the command dispatcher that belong to features of their
// own. A step does nothing until its feature lands; the dispatcher calls
// them at the points where they belong, so landing a feature changes only
// its step here:
// - fit to new paper size, before the records of BEGINSETUP
//   (QelvoPsFitToNewPaperSize);
// - the fit-to-page procedure set (the plug-in's resource 107 of type
//   "PSPROC"), written at BEGINPROLOG when the layout asks for it;
// - the LAN fax object's printer facts, refreshed at BEGINSTREAM, and its
//   job-attribute records, added with the generators' records.
#pragma once

#include "outside/Brannel/ByteBuffer.h"
#include "platform/DeviceObject.h"
#include "platform/PrinterPluginModel.h"
#include "platform/WinTypes.h"

class LanFaxVerticalFeature;
class MsFeatureManager;
class ProductData;
class QOemPdevPs;
class QPdlInsertionData;

namespace pendingsteps {

void FitToNewPaperSize(IPrintOemDriverPS* pOEMHelp, PDEVOBJ pdevobj, QOemPdevPs& pdev, MsFeatureManager& mapper);
// The procedure set's bytes up to its first zero byte; empty when the
// module carries no such resource.
ByteBuffer LoadFitToPageProcset();
void RefreshLanFaxPrinterFacts(LanFaxVerticalFeature& lanFax, HANDLE hPrinter, ProductData* pProductData);
void AddLanFaxAttributeRecords(LanFaxVerticalFeature& lanFax, HANDLE hPrinter, QOemPdevPs& pdev,
                               QPdlInsertionData& list, ProductData* pProductData);

}  // namespace pendingsteps
