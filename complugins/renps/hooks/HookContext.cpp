/*
 * Turns a hook's surface into the two pointers that the hook works on, and one slot of the saved
 * driver table into a function pointer. Each failure is reported at the caller's own site and
 * comes back as false or null, which the caller must test before going on.
 */
#include "complugins/renps/hooks/HookContext.h"

#include "outside/Brannel/QelvoAssert.h"

namespace ddihook {

void ReportHookAssertion(const char* expression, const QelvoReportSite& site, const std::optional<CQString>& message) {
  QelvoReports::ReportFailedAssertion(QelvoReports::AssertionForm::Assert, expression,
                                      QELVO_MODULE_CATEGORY | DebugMessageCategory::ASSERT, site, message);
}

bool FindHookContext(SURFOBJ* pso, const QelvoReportSite& site, PDEVOBJ& pdevobj, QOemPdevPs*& pState,
                     const char* surfaceExpression) {
  // Both outputs are cleared first and set only after both checks pass, so a false answer leaves
  // them null, never half filled.
  pdevobj = nullptr;
  pState = nullptr;
  if (pso == nullptr || pso->dhpdev == nullptr) {
    ReportHookAssertion(surfaceExpression, site);
    return false;
  }
  PDEVOBJ found = static_cast<PDEVOBJ>(pso->dhpdev);
  if (found->pdevOEM == nullptr) {
    ReportHookAssertion("pdevobj->pdevOEM", site);
    return false;
  }
  pdevobj = found;
  // The plug-in's states are all QOemPdevPs; pdevOEM holds their QOemPdev part.
  pState = static_cast<QOemPdevPs*>(static_cast<QOemPdev*>(found->pdevOEM));
  return true;
}

PFN SavedCoreFunction(const QOemPdevPs& state, DdiHookSlot slot, const QelvoReportSite& site) {
  PFN pfnCoreDriver = state.m_apfnCoreDriverFunctions[slot];
  if (pfnCoreDriver == nullptr) ReportHookAssertion("pfnCoreDriver", site);
  return pfnCoreDriver;
}

}  // namespace ddihook
