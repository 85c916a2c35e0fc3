#include "complugins/renps/command/PendingFeatureSteps.h"

namespace pendingsteps {

void FitToNewPaperSize(IPrintOemDriverPS*, PDEVOBJ, QOemPdevPs&, MsFeatureManager&) {}

ByteBuffer LoadFitToPageProcset() { return ByteBuffer(); }

void RefreshLanFaxPrinterFacts(LanFaxVerticalFeature&, HANDLE, ProductData*) {}

void AddLanFaxAttributeRecords(LanFaxVerticalFeature&, HANDLE, QOemPdevPs&, QPdlInsertionData&, ProductData*) {}

}  // namespace pendingsteps
