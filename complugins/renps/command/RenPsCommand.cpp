// The plug-in object's Command callback: the boundary of the command
// dispatcher (CommandCall.h). Everything thrown below is reported here
// (allocation failure, standard exception, anything else) and answered with
// E_FAIL; the result code keeps its last value.
#include "complugins/pdev/PdevState.h"
#include "complugins/renps/command/CommandCall.h"
#include "complugins/renps/object/RenPs.h"
#include "complugins/tracing/ModuleTiming.h"
#include "outside/Brannel/ExceptionGuard.h"
#include "outside/Brannel/QelvoAssert.h"
#include "platform/WinError.h"

HRESULT STDMETHODCALLTYPE RenPs::Command(PDEVOBJ pdevobj, DWORD dwIndex, PVOID pData, DWORD cbSize, PDWORD pdwResult) {
  DWORD dwOwnResult = ERROR_NOT_SUPPORTED;
  DWORD& dwResult = pdwResult != nullptr ? *pdwResult : dwOwnResult;
  dwResult = ERROR_NOT_SUPPORTED;
  // Without its per-PDEV state the call has nothing to work on: nothing is
  // written, as for an invalid printer handle.
  if (!Q_ASSERT(PdevStateOf(pdevobj) != nullptr, u"RenPs::Command without a PDEV state")) return S_OK;
  HRESULT hr = E_FAIL;
  const bool fCompleted = QelvoReports::RunGuarded(Q_REPORT_SITE(), [&] {
    ScopedModuleTiming timing(u"RenPs::Command", __LINE__);
    CommandCall call(*this, pdevobj, dwIndex, pData, cbSize, dwResult);
    hr = call.Run();
  });
  return fCompleted ? hr : E_FAIL;
}
