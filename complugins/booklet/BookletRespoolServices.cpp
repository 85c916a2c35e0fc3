/*
 * Both defaults forward directly: one returns the global module handle, the other the engine's
 * result unchanged.
 */
#include "complugins/booklet/BookletRespoolServices.h"

#include "complugins/module/ModuleInstance.h"

HMODULE BookletRespoolServices::ProcsetModule() { return ghInstance; }

LONG BookletRespoolServices::RunEngine(BookletJobRecord& record) { return xProcessBookletJob(&record); }
