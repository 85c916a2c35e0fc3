#include "complugins/renps/entry/IOemCF.h"

#include <memory>

#include "complugins/renps/entry/ModuleState.h"
#include "complugins/renps/object/RenPs.h"
#include "outside/Brannel/ExceptionGuard.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/QelvoTrace.h"
#include "platform/Interlocked.h"

namespace {

// The factory's reports name the plug-in object's source, where the factory
// is made.
constexpr const char* FACTORY_REPORT_FILE = "complugins\\renps\\RenPs";

}  // namespace

HRESULT STDMETHODCALLTYPE IOemCF::QueryInterface(REFIID riid, void** ppvObject) {
  if (ppvObject == nullptr) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
    *ppvObject = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  *ppvObject = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE IOemCF::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&m_cRef)); }

ULONG STDMETHODCALLTYPE IOemCF::Release() {
  QelvoReports::CheckAssertion(0 != m_cRef, QelvoReports::AssertionForm::Assert, "0 != m_cRef",
                               QELVO_MODULE_CATEGORY | DebugMessageCategory::ASSERT,
                               QelvoReportSite{FACTORY_REPORT_FILE, __LINE__, "IOemCF::Release"},
                               [] { return QelvoReports::BuildMessage(); });
  const LONG count = InterlockedDecrement(&m_cRef);
  if (count == 0) delete this;
  return static_cast<ULONG>(count);
}

HRESULT STDMETHODCALLTYPE IOemCF::CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) {
  if (pUnkOuter != nullptr) {
    Q_TRACE(DebugMessageCategory::INFO, u"Warning: Class factory:  non-Null pUnknownOuter.");
    return CLASS_E_NOAGGREGATION;
  }
  HRESULT hr = E_FAIL;
  QelvoReports::RunGuarded(QelvoReportSite{FACTORY_REPORT_FILE, __LINE__, "IOemCF::CreateInstance"}, [&] {
    // Counted from construction on (its destructor uncounts it), and owned
    // here until it is tracked, so a failure on the way ends it cleanly.
    std::unique_ptr<RenPs> owner(new RenPs());
    PluginModule::IncrementLiveObjects();
    owner->BeginLifetimeRecord();
    PluginModule::GetRenPsTracker().StartTrackingThisObject(owner.get());
    RenPs* pRenPs = owner.release();
    // The construction reference goes once the caller's is taken: an object
    // whose query failed ends here.
    hr = pRenPs->QueryInterface(riid, ppvObject);
    pRenPs->Release();
  });
  return hr;
}

HRESULT STDMETHODCALLTYPE IOemCF::LockServer(BOOL fLock) {
  if (fLock) {
    PluginModule::IncrementServerLocks();
  } else {
    PluginModule::DecrementServerLocks();
  }
  return S_OK;
}
