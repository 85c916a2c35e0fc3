/*
 * Answers the booklet feature from the insertion generators' page-size lookup and the per-PDEV
 * state; the ResetDC flag is handed out as a pointer into that state, so it dies with the state.
 */
#include "complugins/renps/object/RenPsBookletServices.h"

#include "complugins/devmode/QDevmode.h"
#include "complugins/pdev/PdevState.h"
#include "complugins/renps/insertion/QPSInsertionCode.h"
#include "complugins/renps/pdev/QOemPdevPs.h"

bool RenPsBookletServices::IsCustomPageSize(HANDLE hPrinter, QDevmode& devmode) {
  CurrentPageSizeInfo info;
  QPSInsertionCode::GetCurrentPageSizeInfo(hPrinter, devmode, info);
  return info.IsCustomSize();
}

BYTE* RenPsBookletServices::ResetDcFlag(PDEVOBJ pdevobj) {
  // Every state of this plug-in is a QOemPdevPs (EnablePDEV makes them).
  QOemPdev* pState = PdevStateOf(pdevobj);
  return pState != nullptr ? &static_cast<QOemPdevPs*>(pState)->m_fResetDC : nullptr;
}
