// RenPs::DevMode: the driver sizes, defaults, converts and merges the
// plug-in's private devmode block through it.
#include <optional>

#include "complugins/devmode/QDevmode.h"
#include "complugins/renps/object/RenPs.h"
#include "complugins/tracing/ModuleTiming.h"
#include "outside/Brannel/ExceptionGuard.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/QelvoTrace.h"
#include "outside/Brannel/QelvoUtilitiesPrinting.h"
#include "outside/Brannel/TextResourceLoader.h"

HRESULT STDMETHODCALLTYPE RenPs::DevMode(DWORD dwMode, POEMDMPARAM pOemDMParam) {
  HRESULT hr = E_FAIL;
  // Unlike the other entry points, an exception here is reported with the
  // user notification flag set.
  QelvoReports::RunGuarded(
      Q_REPORT_SITE(),
      [&] {
        std::optional<ScopedModuleTiming> timing;
        if (dwMode == OEMDM_MERGE) timing.emplace(u"RenPs::DevMode", __LINE__, u"OEMDM_MERGE");
        if (pOemDMParam == nullptr) {
          // Nothing to work on: a driver fault, not a printer one.
          SetLastError(ERROR_INVALID_PARAMETER);
          return;
        }
        if (pOemDMParam->hPrinter == nullptr || pOemDMParam->hPrinter == INVALID_HANDLE_VALUE) {
          Q_UNREACHABLE(
              u"pOemDMParam->hPrinter is unexpectedly 0x%p, which is invalid. Look back through the call stack to "
              u"determine where the bad handle originated. Aborting call but returning S_OK.",
              pOemDMParam->hPrinter);
          hr = S_OK;
          return;
        }
        // The texts of the printer's language, for whatever this call may
        // have to show or name.
        TextResourceLoader::Initialize(pOemDMParam->hPrinter, false);
        switch (dwMode) {
          case OEMDM_SIZE:
          case OEMDM_DEFAULT:
            hr = QDevmode::handleSizeOrDefaultOEMDevMode(dwMode, pOemDMParam);
            break;
          case OEMDM_CONVERT:
          case OEMDM_MERGE:
            hr = QDevmode::handleOEMDevMode(dwMode, pOemDMParam);
            break;
          default:
            Q_TRACE(DebugMessageCategory::INFO, u"DevMode() dwMode = %s, pOemDMParam = %#lx, ERROR_INVALID_PARAMETER.",
                    QelvoUtilities::DevmodeModeString(dwMode), static_cast<const void*>(pOemDMParam));
            SetLastError(ERROR_INVALID_PARAMETER);
            hr = E_FAIL;
            break;
        }
        Q_TRACE(DebugMessageCategory::INFO, u"DevMode Return - dwMode = %d, hr = %p", dwMode, hr);
      },
      true);
  return hr;
}
