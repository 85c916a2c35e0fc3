/*
 * Implements the COM object through which the PostScript printer driver uses the plug-in. The
 * driver asks it for its signature, version and wanted helper interfaces, publishes those helpers
 * to it, and receives the DDI hook table when it enables the plug-in. The helper pointers are
 * owned references, held from publishing until disabling or destruction. The reference count
 * governs the object's life: the last Release ends its tracking and deletes it. Several methods
 * keep their result outside the guarded body, preset to failure, so a body that leaves early
 * reports that failure.
 */
#include "complugins/renps/object/RenPs.h"

#include "complugins/renps/entry/ModuleState.h"
#include "complugins/renps/hooks/DdiHookTable.h"
#include "complugins/tracing/ModuleTiming.h"
#include "outside/Brannel/ExceptionGuard.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/QelvoTrace.h"
#include "platform/Interlocked.h"

namespace {

// The lifetime record's texts, line and kind.
constexpr const WCHAR* LIFETIME_METHOD = u"RenPs::RenPs";
constexpr const WCHAR* LIFETIME_DESCRIPTION = u"RenPs Object";
constexpr DWORD LIFETIME_LINE = 125;
constexpr BYTE LIFETIME_RECORD_KIND = 0;

// GetInfo's answer for OEMGI_GETPUBLISHERINFO: the size of a PUBLISHERINFO.
constexpr DWORD PUBLISHER_INFO_SIZE = 8;

// Both flags have to be set; the lifetime record is neither begun nor ended otherwise.
bool IsCollecting(const PerformanceScopes& scopes) { return scopes.m_fEnabled && scopes.m_fValid; }

// Clears the caller's pointer as well, so a second call does nothing. DisableDriver and the
// destructor both release m_pOEMHelp and rely on this.
template <typename Interface>
void ReleaseInterface(Interface*& pInterface) {
  if (pInterface != nullptr) {
    pInterface->Release();
    pInterface = nullptr;
  }
}

// Takes the interface from what the driver published, unless one is held
// already; true when it was taken.
template <typename Interface>
bool TakeDriverInterface(IUnknown* pIUnknown, REFIID riid, Interface*& pHeld) {
  // The interface taken first is kept; the driver's object is not even queried again until the
  // pointer has been released.
  if (pHeld != nullptr) return false;
  void* pInterface = nullptr;
  // A successful QueryInterface has already added a reference, so no AddRef follows;
  // ReleaseInterface gives that reference back.
  if (FAILED(pIUnknown->QueryInterface(riid, &pInterface)) || pInterface == nullptr) return false;
  pHeld = static_cast<Interface*>(pInterface);
  return true;
}

}  // namespace

RenPs::RenPs() { m_oPdlFilter.SetOwner(this); }

RenPs::~RenPs() {
  ReleaseInterface(m_pOEMHelp);
  PluginModule::DecrementLiveObjects();
  EndLifetimeRecord();
  // The output filter and the RenBase part end after this body;
  // m_pPrintCoreHelper is left to DisableDriver.
}

void RenPs::BeginLifetimeRecord() {
  PerformanceScopes& scopes = GetPerformanceScopes();
  if (!IsCollecting(scopes)) return;
  BeginTimingScope(m_oLifetimeTiming, scopes, LIFETIME_METHOD, LIFETIME_LINE, 0, LIFETIME_DESCRIPTION);
  m_oLifetimeTiming.pRecord->kind = LIFETIME_RECORD_KIND;
}

void RenPs::EndLifetimeRecord() {
  // The record pointer is null when collecting was off at the start, so there is nothing to end. A
  // record that was begun is also left open if collecting has stopped since.
  if (m_oLifetimeTiming.pRecord == nullptr || !IsCollecting(GetPerformanceScopes())) return;
  EndTimingScope(m_oLifetimeTiming);
}

HRESULT STDMETHODCALLTYPE RenPs::QueryInterface(REFIID riid, void** ppvObject) {
  if (ppvObject == nullptr) return E_POINTER;
  // The IUnknown answer is cast through IPrintOemPS2 to get one fixed base pointer, as COM
  // requires the same IUnknown pointer from an object each time.
  if (IsEqualIID(riid, IID_IUnknown)) {
    *ppvObject = static_cast<IUnknown*>(static_cast<IPrintOemPS2*>(this));
    Q_TRACE(DebugMessageCategory::INFO, u"QueryInterface for IUnknown.");
  } else if (IsEqualIID(riid, IID_IPrintOemPS2)) {
    *ppvObject = static_cast<IPrintOemPS2*>(this);
    Q_TRACE(DebugMessageCategory::INFO, u"QueryInterface for IPrintOemPs2.");
  } else if (IsEqualIID(riid, IID_IPrintOemPS)) {
    *ppvObject = static_cast<IPrintOemPS*>(this);
    Q_TRACE(DebugMessageCategory::INFO, u"QueryInterface for IPrintOemPs.");
  } else {
    *ppvObject = nullptr;
    return E_NOINTERFACE;
  }
  // The reference belongs to the caller, who has to release it.
  static_cast<IUnknown*>(*ppvObject)->AddRef();
  return S_OK;
}

ULONG STDMETHODCALLTYPE RenPs::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&m_cRef)); }

ULONG STDMETHODCALLTYPE RenPs::Release() {
  // Kept in a local, since the object may be gone by the time the count is returned.
  LONG count = 0;
  QelvoReports::RunGuarded(Q_REPORT_SITE(), [&] {
    Q_ASSERT(0 != m_cRef);
    count = InterlockedDecrement(&m_cRef);
    if (count == 0) {
      // Tracking has to end while the object still exists. After the delete, nothing here may
      // touch a member.
      PluginModule::GetRenPsTracker().StopTrackingThisObject(this);
      delete this;
    }
  });
  return static_cast<ULONG>(count);
}

HRESULT STDMETHODCALLTYPE RenPs::GetInfo(DWORD dwMode, PVOID pBuffer, DWORD cbSize, PDWORD pcbNeeded) {
  HRESULT hr = E_FAIL;
  QelvoReports::RunGuarded(Q_REPORT_SITE(), [&] {
    const bool fSupportedMode =
        dwMode == OEMGI_GETSIGNATURE || dwMode == OEMGI_GETVERSION || dwMode == OEMGI_GETREQUESTEDHELPERINTERFACES;
    // Only the size, 8, is reported. Nothing is copied to pBuffer, and the call returns E_FAIL
    // without setting a last error.
    if (pcbNeeded != nullptr && dwMode == OEMGI_GETPUBLISHERINFO) {
      *pcbNeeded = PUBLISHER_INFO_SIZE;
      return;
    }
    if (pcbNeeded == nullptr || !fSupportedMode) {
      Q_TRACE(DebugMessageCategory::INFO,
              u"RenPs::GetInfo() exit pcbNeeded is NULL, and/or dwMode is unrecognized. ERROR_INVALID_PARAMETER");
      SetLastError(ERROR_INVALID_PARAMETER);
      return;
    }
    *pcbNeeded = sizeof(DWORD);
    // The needed size of 4 is already set at this point, so a caller can ask with no buffer first
    // and then retry. A cbSize of 3 fails here, 4 passes.
    if (pBuffer == nullptr || cbSize < sizeof(DWORD)) {
      Q_TRACE(DebugMessageCategory::INFO, u"RenPs::GetInfo() exit insufficient buffer!");
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return;
    }
    // Other modes were turned away above, so the last arm stands for the helper interface request
    // alone.
    const DWORD answer = dwMode == OEMGI_GETSIGNATURE ? PLUGIN_SIGNATURE
                         : dwMode == OEMGI_GETVERSION ? PLUGIN_VERSION
                                                      : OEMPUBLISH_IPRINTCOREHELPER;
    *static_cast<DWORD*>(pBuffer) = answer;
    Q_TRACE(DebugMessageCategory::INFO, u"Returning S_OK, (*pBuffer is %#x).", answer);
    hr = S_OK;
  });
  return hr;
}

HRESULT STDMETHODCALLTYPE RenPs::PublishDriverInterface(IUnknown* pIUnknown) {
  HRESULT hr = E_FAIL;
  QelvoReports::RunGuarded(Q_REPORT_SITE(), [&] {
    // A driver that publishes nothing has nothing to take.
    if (pIUnknown == nullptr) return;
    // One call takes at most one interface, and the PostScript helper is tried first. Once that is
    // held, the same object can still supply the core helper on a further call.
    if (TakeDriverInterface(pIUnknown, IID_IPrintOemDriverPS, m_pOEMHelp)) {
      Q_TRACE(DebugMessageCategory::INFO, u"IPrintOemDriverPS has been published. Returning S_OK");
      hr = S_OK;
    } else if (TakeDriverInterface(pIUnknown, IID_IPrintCoreHelper, m_pPrintCoreHelper)) {
      Q_TRACE(DebugMessageCategory::INFO, u"IPrintCoreHelper has been published. Returning S_OK");
      hr = S_OK;
    }
  });
  return hr;
}

HRESULT STDMETHODCALLTYPE RenPs::EnableDriver(DWORD /*DriverVersion*/, DWORD /*cbSize*/, PDRVENABLEDATA pded) {
  // The driver's table is filled in place; without one there is nothing to
  // hand over.
  if (pded == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return E_FAIL;
  }
  QelvoReports::RunGuarded(Q_REPORT_SITE(), [&] {
    ScopedModuleTiming timing(u"RenPs::EnableDriver", __LINE__);
    pded->iDriverVersion = PRINTER_OEMINTF_VERSION;
    // The count has to match the table handed over in the next line, because the driver reads that
    // many entries from it.
    pded->c = DDI_HOOK_COUNT;
    pded->pdrvfn = GetDdiHookTable();
  });
  return S_OK;
}

HRESULT STDMETHODCALLTYPE RenPs::DisableDriver() {
  HRESULT hr = E_FAIL;
  QelvoReports::RunGuarded(Q_REPORT_SITE(), [&] {
    ScopedModuleTiming timing(u"RenPs::DisableDriver", __LINE__);
    // Both pointers are null afterwards, so the helpers can be published again and the destructor
    // releases nothing twice.
    ReleaseInterface(m_pOEMHelp);
    ReleaseInterface(m_pPrintCoreHelper);
    hr = S_OK;
  });
  return hr;
}

void RenPs::InitializeDataSourceProvider() {}
