// The order in which a plug-in module's objects of static storage are made
// when the module is loaded, and ended (in reverse) when it is unloaded:
//
//   1. the workflow-library module slots and their locks
//   2. the timing state: the timer lock, the record set's lock and the trace
//      configuration read from the registry
//   3. the delay loader's lock
//   4. the object trackers' locks, then
//   5. the object trackers
//   6. the module's entry (DllMain): attach after everything above is made,
//      detach before any of it is ended
//
// Objects that take part say so with MODULE_STARTUP_ORDER(step). Within one
// module the loader makes them by increasing number whatever the order of the
// files in the link, and their destructors run in exactly the reverse order.
#pragma once

#define MODULE_STARTUP_WORKFLOW_SLOTS 900
#define MODULE_STARTUP_TIMING 950
// The delay loader and its lock take the step between (1000,
// DLL_DELAY_LOADER_INIT_PRIORITY of utilitiesstaticlib/DllDelayLoader.h).
#define MODULE_STARTUP_TRACKER_LOCKS 1300
#define MODULE_STARTUP_TRACKERS 1400
#define MODULE_STARTUP_ENTRY 1500

#define MODULE_STARTUP_ORDER(step) __attribute__((init_priority(step)))
