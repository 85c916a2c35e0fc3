// The library's entry points: DllMain, run for the process attach when the
// library is loaded (after all of its other objects of static storage are
// made) and for the detach when it is unloaded (before any of them ends),
// and the two COM exports through which the driver reaches the plug-in.
#include "complugins/renps/entry/dllentry.h"

#include <new>
#include <optional>
#include <string>

#include "complugins/job/RenBase.h"
#include "complugins/module/ModuleInstance.h"
#include "complugins/module/ModuleStartupOrder.h"
#include "complugins/renps/entry/IOemCF.h"
#include "complugins/renps/entry/ModuleState.h"
#include "complugins/tracing/ModuleTiming.h"
#include "outside/Brannel/QelvoTimingScope.h"
#include "outside/Brannel/QelvoTrace.h"
#include "platform/DllEntry.h"
#include "platform/Modules.h"
#include "platform/PrinterPluginModel.h"
#include "utilitiesstaticlib/DllDelayLoader.h"

namespace {

// The codes of the library's lifetime timing: its own, and the one that the
// detach adds to the innermost scope still open.
constexpr DWORD LIBRARY_LIFETIME_SCOPE_CODE = 50020;
constexpr DWORD LIBRARY_DETACH_CODE = 50024;
constexpr const char* ENTRY_REPORT_FILE = "complugins\\renps\\dllentry";

// Times the library from attach to detach when measurement is configured.
QelvoTimingScope* g_pLibraryLifetimeScope = nullptr;

void ProcessAttach(HINSTANCE hinstDLL) {
  ghInstance = hinstDLL;
  Q_TRACE_IN("DllMain", DebugMessageCategory::INFO,
             u"Skipping test for operator new()throwing std::bad_alloc. Commented out for app compatibility.");
  if (g_pLibraryLifetimeScope == nullptr) {
    g_pLibraryLifetimeScope = new QelvoTimingScope();
    InitiatePluginTimingScope(*g_pLibraryLifetimeScope, ENTRY_REPORT_FILE, __LINE__, u"DllMain",
                              LIBRARY_LIFETIME_SCOPE_CODE,
                              u"Loading: PS Rendering Plug-in DLL's DllMain(DLL_PROCESS_ATTACH)");
  }
  // Last: from now on the first call of a lazily bound library loads it.
  SafeToDelayLoadNow();
}

void ProcessDetach() {
  PerformanceScopes& scopes = GetPerformanceScopes();
  {
    platform::CriticalSectionLock guard(scopes.m_pLock);
    if (!scopes.m_openScopes.empty()) scopes.m_openScopes.back()->codes.push_back(LIBRARY_DETACH_CODE);
  }
  if (g_pLibraryLifetimeScope != nullptr) {
    if (g_pLibraryLifetimeScope->IsRunning()) {
      Q_TRACE_IN("DllMain", DebugMessageCategory::PERF,
                 u"Unloading: PS Rendering Plug-in DLL's DllMain(DLL_PROCESS_DETACH)\r\n");
    }
    delete g_pLibraryLifetimeScope;  // ends the timing
    g_pLibraryLifetimeScope = nullptr;
  }
}

// Runs DllMain for the attach once every other object of the module's
// static storage is made, and for the detach before any of them ends.
struct LibraryEntry {
  LibraryEntry() {
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&DllMain), &self);
    DllMain(self, DLL_PROCESS_ATTACH, nullptr);
  }
  ~LibraryEntry() { DllMain(ghInstance, DLL_PROCESS_DETACH, nullptr); }
} g_libraryEntry MODULE_STARTUP_ORDER(MODULE_STARTUP_ENTRY);

// The delay loader is made between the timing state and the trackers.
static_assert(MODULE_STARTUP_TIMING < DLL_DELAY_LOADER_INIT_PRIORITY &&
              DLL_DELAY_LOADER_INIT_PRIORITY < MODULE_STARTUP_TRACKER_LOCKS);

}  // namespace

BOOL WINAPI DllMain(HINSTANCE hinstDLL, DWORD fdwReason, LPVOID /*lpvReserved*/) {
  try {
    switch (fdwReason) {
      case DLL_PROCESS_ATTACH:
        ProcessAttach(hinstDLL);
        break;
      case DLL_PROCESS_DETACH:
        ProcessDetach();
        break;
      default:
        break;
    }
  } catch (...) {
    // The loader gets TRUE whatever happens: a timing or a trace that could
    // not be made changes nothing of the library's state.
  }
  return TRUE;
}

PORMEL_EXPORT HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  if (!IsEqualCLSID(rclsid, CLSID_OEMRENDER)) {
    Q_TRACE_IN("DllGetClassObject", DebugMessageCategory::INFO, u"DllGetClassObject:  doesn't support clsid %#x!",
               rclsid.Data1);
    return CLASS_E_CLASSNOTAVAILABLE;
  }
  IOemCF* pFactory = new (std::nothrow) IOemCF();
  if (pFactory == nullptr) return E_OUTOFMEMORY;
  // A factory that is not handed out ends with this Release.
  const HRESULT hr = pFactory->QueryInterface(riid, ppv);
  pFactory->Release();
  return hr;
}

PORMEL_EXPORT HRESULT STDAPICALLTYPE DllCanUnloadNow() {
  if (PluginModule::GetLiveObjects() != 0) return S_FALSE;
  if (PluginModule::GetServerLocks() != 0) return S_FALSE;
  return S_OK;
}

PORMEL_EXPORT LONG PormelTestHook(DWORD dwRequest) {
  switch (dwRequest) {
    case PORMEL_TEST_PROCESS_ATTACH:
      return DllMain(ghInstance, DLL_PROCESS_ATTACH, nullptr);
    case PORMEL_TEST_PROCESS_DETACH:
      return DllMain(ghInstance, DLL_PROCESS_DETACH, nullptr);
    case PORMEL_TEST_LIVE_OBJECTS:
      return PluginModule::GetLiveObjects();
    case PORMEL_TEST_TRACKED_RENPS:
      return static_cast<LONG>(PluginModule::GetRenPsTracker().GetTrackedCount());
    case PORMEL_TEST_TRACKED_PDEVS:
      return static_cast<LONG>(PluginModule::GetQOemPdevPsTracker().GetTrackedCount());
    default:
      return -1;
  }
}

PORMEL_EXPORT void PormelTestSetStreamStartStandIns(const char* pszJobTicket, BOOL fValidationFails) {
  RenBase::SetJobTicketStandIn(pszJobTicket == nullptr ? std::nullopt : std::optional<std::string>(pszJobTicket));
  RenBase::SetPrintTimeValidationFailsStandIn(fValidationFails != FALSE);
}
