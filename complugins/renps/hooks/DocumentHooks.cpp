// The document and page hooks: StartDoc, EndDoc, StartPage and SendPage.
// Each finds the device context of its surface and the plug-in's state of
// it, and calls the core driver's own function with the same arguments,
// whose answer is the hook's.
#include "complugins/renps/hooks/DdiHooks.h"
#include "complugins/renps/hooks/HookContext.h"

using ddihook::CoreFunction;
using ddihook::FindHookContext;
using ddihook::HookSite;

BOOL OEMStartDoc(SURFOBJ* pso, PWSTR pwszDocName, DWORD dwJobId) {
  const QelvoReportSite site = HookSite(__LINE__, "OEMStartDoc");
  PDEVOBJ pdevobj = nullptr;
  QOemPdevPs* pState = nullptr;
  if (!FindHookContext(pso, site, pdevobj, pState)) return FALSE;
  auto* pfnStartDoc = CoreFunction<decltype(OEMStartDoc)>(*pState, DDI_HOOK_STARTDOC, site);
  return pfnStartDoc != nullptr ? pfnStartDoc(pso, pwszDocName, dwJobId) : FALSE;
}

BOOL OEMEndDoc(SURFOBJ* pso, FLONG fl) {
  const QelvoReportSite site = HookSite(__LINE__, "OEMEndDoc");
  PDEVOBJ pdevobj = nullptr;
  QOemPdevPs* pState = nullptr;
  if (!FindHookContext(pso, site, pdevobj, pState)) return FALSE;
  auto* pfnEndDoc = CoreFunction<decltype(OEMEndDoc)>(*pState, DDI_HOOK_ENDDOC, site);
  return pfnEndDoc != nullptr ? pfnEndDoc(pso, fl) : FALSE;
}

BOOL OEMStartPage(SURFOBJ* pso) {
  const QelvoReportSite site = HookSite(__LINE__, "OEMStartPage");
  PDEVOBJ pdevobj = nullptr;
  QOemPdevPs* pState = nullptr;
  if (!FindHookContext(pso, site, pdevobj, pState)) return FALSE;
  auto* pfnStartPage = CoreFunction<decltype(OEMStartPage)>(*pState, DDI_HOOK_STARTPAGE, site);
  return pfnStartPage != nullptr ? pfnStartPage(pso) : FALSE;
}

BOOL OEMSendPage(SURFOBJ* pso) {
  const QelvoReportSite site = HookSite(__LINE__, "OEMSendPage");
  PDEVOBJ pdevobj = nullptr;
  QOemPdevPs* pState = nullptr;
  if (!FindHookContext(pso, site, pdevobj, pState)) return FALSE;
  auto* pfnSendPage = CoreFunction<decltype(OEMSendPage)>(*pState, DDI_HOOK_SENDPAGE, site);
  return pfnSendPage != nullptr ? pfnSendPage(pso) : FALSE;
}
