/*
 * Resolves a lazily bound library when the delay-load support calls the notify hook, and unloads
 * what it resolved when the module ends. A binding passes two state checks, then a search of the
 * modules already in the process, then loads by full path, and the name is recorded only after a
 * handle was found. A failed search ends in an exception instead of a null handle. The state is
 * shared through atomics and one lock at module scope, so the hook can test it without touching
 * the loader object. The attach step must come first; before it, and once the destructor has
 * begun, every notification is refused.
 */
#include "utilitiesstaticlib/DllDelayLoader.h"

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <optional>

#include "outside/Brannel/DebugMessageManager.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/QelvoExceptionTypes.h"
#include "outside/Brannel/QelvoUtilities.h"
#include "platform/CriticalSection.h"
#include "platform/Modules.h"
#include "platform/TextConversion.h"
#include "platform/WinError.h"
#include "utilitiesstaticlib/DelayLoadSearchPaths.h"

namespace {

constexpr DebugMessageCategories DELAY_LOADER_CATEGORIES = QELVO_MODULE_CATEGORY | DebugMessageCategory::DELAY_LOAD;
// Loading and releasing a library are also detail and timing messages.
constexpr DebugMessageCategories LOAD_MESSAGE_CATEGORIES =
    DELAY_LOADER_CATEGORIES | DebugMessageCategory::DETAIL | DebugMessageCategory::PERF;
constexpr DebugMessageCategories ASSERTION_CATEGORIES = DELAY_LOADER_CATEGORIES | DebugMessageCategory::ASSERT;

// The places that the loader's reports name.
constexpr int THROW_LINE = 303;
constexpr int NOT_ATTACHED_LINE = 322;
constexpr int DESTROYED_LINE = 334;
constexpr int NULL_NAME_LINE = 370;
constexpr int LOAD_FAILED_LINE = 602;
constexpr int REENTERED_LINE = 747;
constexpr const char* HOOK_METHOD = "QDliNotifyHook2";
constexpr const char* THROW_METHOD = "ThrowDelayLoadDllLoadFailureException";
constexpr const char* DESTRUCTOR_METHOD = "DllDelayLoader::~DllDelayLoader";

constexpr const WCHAR* NOT_ATTACHED_MESSAGE =
    u"QDliNotifyHook2: DllDelayLoader Fatal Error: A delay loaded dll has been accessed before "
    u"DllMain(DLL_PROCESS_ATTACH) has completed or SafeToDelayLoadNow() was not called at that point. This could "
    u"occur if an object at global scope accessed a delay loaded dll in its constructor. You shouldn't delay load "
    u"this DLL if this has to be the case. Microsoft says this is unsafe and deadlocks could occur during printer "
    u"install.";
constexpr const WCHAR* DESTROYED_MESSAGE =
    u"QDliNotifyHook2: DllDelayLoader Fatal Error: A delay loaded dll has been accessed after the DllDelayLoader's "
    u"destructor had been callled.  This could occur if an object at global scope accessed a delay loaded dll in "
    u"its destructor. Objects at global scope are destroyed in the reverse order of their construction. Make sure "
    u"that the DllDelayLoader is constructed before every object whose destructor uses a delay loaded dll.";

// The loader's state. Atomic and trivially destructible: the hook reads it on
// any thread, and what the loader's end writes must stay written for a
// second end.
constinit std::atomic<bool> g_fAttachCompleted{false};
// Set by the destructor's first entry and never cleared, so both the hook and a second destructor
// call can still see it.
constinit std::atomic<bool> g_fDestroyed{false};
// Made on the first record, freed and cleared at the end.
constinit std::atomic<std::vector<std::string>*> g_pLoadedDllNames{nullptr};

// The loader's lock: made before the loader itself and deleted by the
// loader's end.
CRITICAL_SECTION g_csDllDelayLoader;

// Has no destructor: the loader's destructor deletes the critical section, because it must outlast
// every use the loader makes of it.
struct DllDelayLoaderLock {
  DllDelayLoaderLock() { InitializeCriticalSection(&g_csDllDelayLoader); }
} g_dllDelayLoaderLock __attribute__((init_priority(DLL_DELAY_LOADER_INIT_PRIORITY)));

// Defined after the lock with the same priority, so within this source the lock is initialised
// first. Constant initialisation leaves only the destructor to be registered at start-up.
constinit DllDelayLoader g_dllDelayLoader __attribute__((init_priority(DLL_DELAY_LOADER_INIT_PRIORITY)));

// The plug-in's file name for the release messages at module end, when its
// module handle no longer names it; kept at attach.
char g_szPluginModuleFileName[MAX_PATH + 1];

void ReportFailure(QelvoReports::AssertionForm form, const char* expression, int line, const char* method,
                   const CQString& message) {
  QelvoReports::ReportFailedAssertion(form, expression, ASSERTION_CATEGORIES, QelvoReportSite{__FILE__, line, method},
                                      std::optional<CQString>(message));
}

// Also called from the destructor, where an escaping exception would end the process, so whatever
// the report throws is swallowed here.
void ReportUnreachable(int line, const char* method, const WCHAR* message) noexcept {
  try {
    ReportFailure(QelvoReports::AssertionForm::Unreachable, "unreachable code", line, method, CQString(message));
  } catch (...) {
    // A report never stops the caller.
  }
}

// A load or release message, written only while performance measurement is
// configured and the trace allows it.
template <typename... Args>
void TraceLoadMessage(const char* method, int line, brannel::FormatText format, const Args&... args) noexcept {
  // Formatting and writing can throw, and in a noexcept function that would terminate the process.
  // The arguments are evaluated by the caller before this block, so they are computed even when no
  // message is written and their exceptions are not caught here.
  try {
    DebugMessageManager& manager = GetDebugMessageManager();
    if (!manager.IsPerformanceMeasurementEnabledByConfiguration() ||
        !manager.AllowsMessageWithTheseCategories(LOAD_MESSAGE_CATEGORIES)) {
      return;
    }
    manager.AddMessage(LOAD_MESSAGE_CATEGORIES, QelvoReportSite{__FILE__, line, method},
                       QelvoUtilities::SafeFormatString(format, args...));
  } catch (...) {
    // Tracing never disturbs the caller.
  }
}

// The system's text for a load's last error, with the loader's own reason
// when the error is a load failure.
CQString LoadErrorText(DWORD dwError) {
  CQString text = QelvoUtilities::FormatLastErrorDisplayString(dwError, false);
  if (dwError == ERROR_MOD_NOT_FOUND || dwError == ERROR_BAD_EXE_FORMAT) {
    // The loader's own reason is asked for only with these two codes. A reason "x" turns the text
    // into "text (x)"; an empty one adds nothing, so no empty brackets appear.
    const std::string reason = platform::LastModuleLoadError();
    if (!reason.empty()) text += CQString(platform::Utf8ToUtf16(" (" + reason + ")"));
  }
  return text;
}

[[noreturn]] void ThrowLoadFailure(LPCSTR szDll, const CQString& reason) {
  const CQString message = QelvoUtilities::SafeFormatString(
      u"Failed to load %S. Make sure that %S is installed in the plug-in's folder or in the printer driver "
      u"folder's subfolder \"3\", that it is a valid library, and that the plug-in binds it for delayed loading "
      u"with unloading.\r\n\r\n%s",
      szDll, szDll, reason);
  DebugMessageManager& manager = GetDebugMessageManager();
  if (manager.IsActive() && manager.AllowsMessageWithTheseCategories(DELAY_LOADER_CATEGORIES)) {
    manager.AddMessage(DELAY_LOADER_CATEGORIES, QelvoReportSite{__FILE__, THROW_LINE, THROW_METHOD},
                       QelvoUtilities::SafeFormatString(u"*Throwing* ExceptionDelayLoadDllLoadFailure: %s", message));
  }
  // Built as a named object first, so that the debug check can examine the same exception that is
  // then thrown, and a debugger stops while this frame is still on the stack.
  ExceptionDelayLoadDllLoadFailure exception =
      GetExceptionDelayLoadDllLoadFailure(message, __FILE__, THROW_LINE, THROW_METHOD, nullptr);
  if (QelvoException::AllowForExceptionDebug(exception)) raise(SIGTRAP);
  throw exception;
}

// A binding that the hook refuses (the module is not attached yet, or it is
// ending): the reports are made; the library must not be loaded from
// anywhere, so its load fails.
FARPROC RefuseBinding(unsigned dliNotify, PDelayLoadInfo pdli, int line, const WCHAR* message) {
  ReportUnreachable(line, HOOK_METHOD, message);
  // Only the pre-load notification throws, since that is the point where a library would be
  // chosen. The others get the report and null.
  if (dliNotify == dliNotePreLoadLibrary) {
    ThrowLoadFailure(pdli != nullptr ? pdli->szDll : nullptr,
                     u"The plug-in does not load libraries before its start-up has completed or after its end "
                     u"has begun.");
  }
  return nullptr;
}

// The library as a module already in the process, taken only from the
// places that the search itself would load it from.
HMODULE FindLoadedLibrary(const std::string& pluginPath, const std::string& driverPath) {
  // Tests the paths in the same order as the load does, so a library present in both folders
  // resolves to the plug-in's copy. Full paths keep a module of the same name from another folder
  // from matching.
  for (const std::string* path : {&pluginPath, &driverPath}) {
    if (path->empty()) continue;
    HMODULE hModule = nullptr;
    const std::u16string widePath = platform::Utf8ToUtf16(*path);
    // With flags 0 a successful call adds a reference to the module. The handle therefore counts
    // like one from a fresh load, which the unload at module end can give back.
    if (GetModuleHandleExW(0, widePath.c_str(), &hModule)) return hModule;
  }
  return nullptr;
}

HMODULE LoadDelayLoadedLibrary(LPCSTR szDll) {
  const std::string pluginPath = GetPluginFolderLibraryPath(szDll);
  const std::string driverPath = GetDriverFolderLibraryPath(szDll);
  HMODULE hLib = FindLoadedLibrary(pluginPath, driverPath);
  if (hLib != nullptr) return hLib;

  // Gives the failure branch a defined error when both paths are empty and no load is attempted;
  // otherwise it would report whatever an earlier call had left.
  SetLastError(ERROR_MOD_NOT_FOUND);
  if (!pluginPath.empty()) {
    TraceLoadMessage(HOOK_METHOD, __LINE__, u"@@@>> %s: Delay loading DLL: %S (%S)", GetPluginModuleFileName(), szDll,
                     pluginPath);
    hLib = LoadLibraryInActivationContext(pluginPath.c_str());
  }
  if (hLib == nullptr && !driverPath.empty()) {
    TraceLoadMessage(HOOK_METHOD, __LINE__, u"Delay loading DLL: %S", driverPath);
    hLib = LoadLibraryInActivationContext(driverPath.c_str());
  }
  if (hLib == nullptr) {
    // Saved at once because reporting can overwrite the last error. It belongs to the last load
    // tried, so the message names the driver path when there is one, else the plug-in path.
    const DWORD dwError = GetLastError();
    const std::string& lastPath = !driverPath.empty() ? driverPath : pluginPath;
    ReportFailure(QelvoReports::AssertionForm::Assert, "(0 != hLib)", LOAD_FAILED_LINE, HOOK_METHOD,
                  QelvoUtilities::SafeFormatString(u"Delay load of DLL failed during LoadLibrary for: %S.\n\n%s",
                                                   lastPath, LoadErrorText(dwError)));
    // Restored because the throwing function reads the last error again to build its text. That
    // function does not return, so a handle returned from here is never null.
    SetLastError(dwError);
    ThrowDelayLoadDllLoadFailureException(szDll);
  }
  return hLib;
}

}  // namespace

// The support's hooks for this module.
extern "C" {
PfnDliHook __pfnDliNotifyHook2 = QDliNotifyHook2;
PfnDliHook __pfnDliFailureHook2 = QDliFailureHook2;
}

DllDelayLoader::~DllDelayLoader() {
  // The exchange sets the flag and reads its old value in one step: the first entry gets false and
  // goes on, a later one gets true. Setting it before the unloading also makes the hook refuse
  // bindings requested while libraries are being released.
  if (g_fDestroyed.exchange(true)) {
    ReportUnreachable(REENTERED_LINE, DESTRUCTOR_METHOD,
                      u"~DllDelayLoader has been reentered. This should not be possible. Skipping processing and "
                      u"returning.");
    delete g_pLoadedDllNames.exchange(nullptr);
    return;
  }
  // Taking the pointer out of the shared slot makes this call the list's only owner, so a second
  // entry cannot free it again.
  std::vector<std::string>* names = g_pLoadedDllNames.exchange(nullptr);
  if (names != nullptr) {
    for (const std::string& name : *names) {
      // The support looks the library up by its import name, so the names are kept exactly as the
      // hook received them. A release message is written only when the unload succeeds.
      if (__FUnloadDelayLoadedDLL2(name.c_str())) {
        TraceLoadMessage(DESTRUCTOR_METHOD, __LINE__, u"<<@@@ %s: Released Delay Loaded dll, %S",
                         g_szPluginModuleFileName, name);
      }
    }
  }
  DeleteCriticalSection(&g_csDllDelayLoader);
  delete names;
}

// Needs the lock to exist, so it must not run after the destructor. Recording "A.dll" twice leaves
// one entry, while "a.dll" would add a second. Allocation can throw; the hook catches that.
void DllDelayLoader::RecordLoadedDll(LPCSTR szDll) {
  platform::CriticalSectionLock lock(g_csDllDelayLoader);
  if (g_pLoadedDllNames.load() == nullptr) g_pLoadedDllNames.store(new std::vector<std::string>());
  std::vector<std::string>& names = *g_pLoadedDllNames.load();
  if (std::find(names.begin(), names.end(), szDll) == names.end()) names.emplace_back(szDll);
}

std::vector<std::string> DllDelayLoader::GetLoadedDllNames() {
  // Tested before locking because the destructor deletes the critical section. The result is a
  // copy, so callers can read it without the lock.
  if (g_fDestroyed.load()) return {};
  platform::CriticalSectionLock lock(g_csDllDelayLoader);
  if (g_pLoadedDllNames.load() == nullptr) return {};
  return *g_pLoadedDllNames.load();
}

void DllDelayLoader::SetAttachCompleted() { g_fAttachCompleted.store(true); }

bool DllDelayLoader::IsAttachCompleted() { return g_fAttachCompleted.load(); }

bool DllDelayLoader::IsDestroyed() { return g_fDestroyed.load(); }

DllDelayLoader& GetDllDelayLoader() { return g_dllDelayLoader; }

void SafeToDelayLoadNow() {
  const std::string name = GetPluginModuleFileName();
  // Leaves room for the terminating zero: a longer name is cut to MAX_PATH bytes.
  const std::size_t length = std::min(name.size(), sizeof g_szPluginModuleFileName - 1);
  std::memcpy(g_szPluginModuleFileName, name.data(), length);
  g_szPluginModuleFileName[length] = 0;
  // Comes last, so the name is complete before the hook begins to accept bindings.
  DllDelayLoader::SetAttachCompleted();
}

FARPROC QDliNotifyHook2(unsigned dliNotify, PDelayLoadInfo pdli) {
  if (!DllDelayLoader::IsAttachCompleted()) {
    return RefuseBinding(dliNotify, pdli, NOT_ATTACHED_LINE, NOT_ATTACHED_MESSAGE);
  }
  if (DllDelayLoader::IsDestroyed()) return RefuseBinding(dliNotify, pdli, DESTROYED_LINE, DESTROYED_MESSAGE);
  if (dliNotify != dliNotePreLoadLibrary) return nullptr;
  if (pdli == nullptr || pdli->szDll == nullptr) {
    ReportFailure(QelvoReports::AssertionForm::Assert, "(0 != pdli->szDll)", NULL_NAME_LINE, HOOK_METHOD,
                  CQString(u"Null pointer received for dll name!  This should never occur."));
    return nullptr;
  }
  // Throws when nothing was found, so a failed library is not recorded and a later call searches
  // again.
  HMODULE hLib = LoadDelayLoadedLibrary(pdli->szDll);
  try {
    DllDelayLoader::RecordLoadedDll(pdli->szDll);
  } catch (...) {
    // The library is bound all the same; it is only not unloaded at the end.
  }
  return reinterpret_cast<FARPROC>(hLib);
}

FARPROC QDliFailureHook2(unsigned, PDelayLoadInfo) { return nullptr; }

// The last error is read before anything else here can change it, so callers must set it
// immediately before the call.
void ThrowDelayLoadDllLoadFailureException(LPCSTR szDll) { ThrowLoadFailure(szDll, LoadErrorText(GetLastError())); }

HMODULE LoadLibraryInActivationContext(LPCSTR szFullPath) {
  if (szFullPath == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const std::u16string path = platform::Utf8ToUtf16(szFullPath);
  // The altered search path makes the loader look for the library's own dependencies starting in
  // the library's folder, which requires a full path.
  return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}
