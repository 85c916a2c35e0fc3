// The job's telemetry properties, gathered while the ticket is built. Not
// collected yet: the telemetry record keeps what the job set so far.
#include "complugins/job/RenBase.h"

void RenBase::CollectTelemetryProperties(HANDLE /*hPrinter*/, ProductData* /*pProductData*/,
                                         DeviceSettingsManager& /*deviceSettings*/, QOemPdev& /*pdev*/,
                                         ULONGLONG /*ullPdlType*/, QDevmode& /*devmode*/) {}
