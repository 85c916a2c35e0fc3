// Stand-in passes until the scan and the respool land: the job is left as
// it is (no page found).
#include "complugins/booklet/BookletPasses.h"

LONG xScanFileForPages(BookletJobRecord*, BookletFileAccess&) { return 0; }
LONG xProcessAndRespoolFile(BookletJobRecord*, BookletFileAccess&) { return 0; }
