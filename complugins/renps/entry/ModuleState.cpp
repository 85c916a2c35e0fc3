/*
 * Holds the two interlocked counters and the two trackers behind the accessors that the rest of
 * the plug-in calls. Each tracker keeps a reference to a critical section defined above it, so the
 * locks must come first in the start-up order and end last. At unload a tracker's destructor
 * passes whatever is still registered to its dispose function below.
 */
#include "complugins/renps/entry/ModuleState.h"

#include "complugins/module/ModuleStartupOrder.h"
#include "complugins/renps/object/RenPs.h"
#include "complugins/renps/pdev/QOemPdevPs.h"
#include "platform/Interlocked.h"

namespace {

constexpr const WCHAR* TRACKER_MODULE_NAME = u"RenPS Plug-in";

LONG g_cLiveObjects = 0;
LONG g_cServerLocks = 0;

TrackerCriticalSection g_QOemPdevPsTrackerLock MODULE_STARTUP_ORDER(MODULE_STARTUP_TRACKER_LOCKS);
TrackerCriticalSection g_RenPsTrackerLock MODULE_STARTUP_ORDER(MODULE_STARTUP_TRACKER_LOCKS + 1);

PluginModule::QOemPdevPsTracker g_QOemPdevPsTracker MODULE_STARTUP_ORDER(MODULE_STARTUP_TRACKERS)(
    TRACKER_MODULE_NAME, g_QOemPdevPsTrackerLock.Get(),
    "ObjectTrackerAndJanitor<class QOemPdevPs>::StartTrackingThisObject",
    "ObjectTrackerAndJanitor<class QOemPdevPs>::StopTrackingThisObject");
PluginModule::RenPsTracker g_RenPsTracker MODULE_STARTUP_ORDER(MODULE_STARTUP_TRACKERS + 1)(
    TRACKER_MODULE_NAME, g_RenPsTrackerLock.Get(), "ObjectTrackerAndJanitor<class RenPs>::StartTrackingThisObject",
    "ObjectTrackerAndJanitor<class RenPs>::StopTrackingThisObject");

}  // namespace

namespace PluginModule {

// Gives up one reference instead of deleting, because a RenPs is reference counted; a per-PDEV
// state has no count and is deleted outright.
void ReleaseLeftOverRenPs(RenPs* pRenPs) { pRenPs->Release(); }

void DeleteLeftOverQOemPdevPs(QOemPdevPs* pQOemPdevPs) { delete pQOemPdevPs; }

RenPsTracker& GetRenPsTracker() { return g_RenPsTracker; }
QOemPdevPsTracker& GetQOemPdevPsTracker() { return g_QOemPdevPsTracker; }

LONG IncrementLiveObjects() { return InterlockedIncrement(&g_cLiveObjects); }
LONG DecrementLiveObjects() { return InterlockedDecrement(&g_cLiveObjects); }
// Exchanging 0 for 0 leaves the counter unchanged and returns its value, which makes this an
// interlocked read.
LONG GetLiveObjects() { return InterlockedCompareExchange(&g_cLiveObjects, 0, 0); }
LONG IncrementServerLocks() { return InterlockedIncrement(&g_cServerLocks); }
LONG DecrementServerLocks() { return InterlockedDecrement(&g_cServerLocks); }
LONG GetServerLocks() { return InterlockedCompareExchange(&g_cServerLocks, 0, 0); }

}  // namespace PluginModule
