// IOemCF: the class factory of the plug-in's one class. Each CreateInstance
// makes one RenPs (no aggregation); LockServer keeps the library loaded
// while no plug-in object is alive. The factory's own references do not
// hold the library.
#pragma once

#include "platform/Unknown.h"
#include "platform/WinTypes.h"

class IOemCF : public IClassFactory {
 public:
  IOemCF() = default;
  virtual ~IOemCF() = default;
  IOemCF(const IOemCF&) = delete;
  IOemCF& operator=(const IOemCF&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) override;
  HRESULT STDMETHODCALLTYPE LockServer(BOOL fLock) override;

 private:
  LONG m_cRef = 1;
};
