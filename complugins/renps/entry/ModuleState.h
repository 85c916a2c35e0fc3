// The plug-in library's state for the life of the loaded module: the count
// of live plug-in objects and the class factory's server locks (which
// DllCanUnloadNow answers from), and the two registries of live objects.
// (Whether the process attach has completed is the delay loader's to know:
// SafeToDelayLoadNow.)
//
// The trackers and their locks are objects of static storage, made in the
// module's start-up order (ModuleStartupOrder.h): the per-PDEV tracker's
// lock, the plug-in objects' tracker's lock, the per-PDEV tracker, the
// plug-in objects' tracker; ended in the reverse order at unload, when they
// dispose of whatever the driver left alive.
#pragma once

#include "complugins/renps/entry/ObjectTrackerAndJanitor.h"
#include "platform/WinTypes.h"

class RenPs;
class QOemPdevPs;

namespace PluginModule {

void ReleaseLeftOverRenPs(RenPs* pRenPs);
void DeleteLeftOverQOemPdevPs(QOemPdevPs* pQOemPdevPs);

using RenPsTracker = ObjectTrackerAndJanitor<RenPs, &ReleaseLeftOverRenPs>;
using QOemPdevPsTracker = ObjectTrackerAndJanitor<QOemPdevPs, &DeleteLeftOverQOemPdevPs>;

RenPsTracker& GetRenPsTracker();
QOemPdevPsTracker& GetQOemPdevPsTracker();

// Changed only by interlocked operations.
LONG IncrementLiveObjects();
LONG DecrementLiveObjects();
LONG GetLiveObjects();
LONG IncrementServerLocks();
LONG DecrementServerLocks();
LONG GetServerLocks();

}  // namespace PluginModule
