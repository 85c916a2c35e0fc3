// What every document and page hook does first and last: find the device
// context its surface belongs to and the plug-in's state of it, and call the
// core driver's own function that EnablePDEV saved for the hook.
//
// A surface without a device context, or a device context without the
// plug-in's state, is reported as a failed assertion ("pso->dhpdev",
// "pdevobj->pdevOEM") and nothing is touched: the hook answers FALSE. A
// core driver that has no function for the hook is reported the same way
// ("pfnCoreDriver") and the hook answers FALSE without calling anything.
// Reports and the hooks' exception guards name the source
// "complugins\renps\ddihook" and the hook.
#pragma once

#include <optional>

#include "complugins/renps/hooks/DdiHookTable.h"
#include "complugins/renps/pdev/QOemPdevPs.h"
#include "outside/Brannel/CQString.h"
#include "outside/Brannel/QelvoReportSite.h"
#include "platform/DeviceObject.h"
#include "platform/PrinterDdi.h"

namespace ddihook {

// The source that the hooks' reports name.
inline constexpr const char* REPORT_FILE = "complugins\\renps\\ddihook";

// A report site of a hook: its line and its name ("OEMStartDoc").
inline QelvoReportSite HookSite(int line, const char* hook) { return QelvoReportSite{REPORT_FILE, line, hook}; }

// Reports a failed assertion of a hook: the expression that did not hold,
// at the site, with an optional message.
void ReportHookAssertion(const char* expression, const QelvoReportSite& site,
                         const std::optional<CQString>& message = std::nullopt);

// The surface's device context and state; false (reported) when the surface
// has no device context or the device context has no state of the plug-in.
// The report names the surface as the hook's parameter is named
// ("psoDest->dhpdev").
bool FindHookContext(SURFOBJ* pso, const QelvoReportSite& site, PDEVOBJ& pdevobj, QOemPdevPs*& pState,
                     const char* surfaceExpression = "pso->dhpdev");

// The core driver's function saved for the slot, as its own type; null
// (reported) when the driver has none.
PFN SavedCoreFunction(const QOemPdevPs& state, DdiHookSlot slot, const QelvoReportSite& site);

template <typename Function>
Function* CoreFunction(const QOemPdevPs& state, DdiHookSlot slot, const QelvoReportSite& site) {
  return reinterpret_cast<Function*>(SavedCoreFunction(state, slot, site));
}

}  // namespace ddihook
