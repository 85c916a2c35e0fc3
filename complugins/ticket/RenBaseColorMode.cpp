// The ticket's colour-mode resolution. Not written yet: the job's colour
// settings stay as the validation settled them.
#include "complugins/job/RenBase.h"

void RenBase::ResolveColorModeForTicket(HANDLE /*hPrinter*/, DEVMODEW* /*pDevmode*/, QDevmode& /*devmode*/,
                                        ProductData* /*pProductData*/, CQString& /*jobName*/) {}
