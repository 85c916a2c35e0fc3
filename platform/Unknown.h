// COM's two base interfaces as abstract C++ classes: IUnknown (reference
// counting and interface queries) and IClassFactory (object creation for an
// in-process server), with their well-known interface ids.
//
// An interface declares its id next to itself, at global scope:
//
//   struct IPrintThing : IUnknown { ... };
//   PLATFORM_INTERFACE_ID(IPrintThing, "5E6D3A10-0000-4C1E-9A3A-0123456789AB");
//
// and code asks for it with platform::IidOf<IPrintThing>() (what other
// compilers spell __uuidof).
#pragma once

#include "platform/Guid.h"
#include "platform/WinError.h"
#include "platform/WinTypes.h"

// Method declaration helpers. Calling conventions do not exist on this
// platform, so they expand to nothing but the return type.
#ifndef STDMETHODCALLTYPE
#define STDMETHODCALLTYPE
#endif
#ifndef STDAPICALLTYPE
#define STDAPICALLTYPE
#endif
#define STDMETHOD(method) virtual HRESULT STDMETHODCALLTYPE method
#define STDMETHOD_(type, method) virtual type STDMETHODCALLTYPE method
#define STDMETHODIMP HRESULT STDMETHODCALLTYPE
#define STDMETHODIMP_(type) type STDMETHODCALLTYPE
#define STDAPI extern "C" HRESULT STDAPICALLTYPE
#define STDAPI_(type) extern "C" type STDAPICALLTYPE
#define PURE = 0

namespace platform {

// The interface id of an interface type; specialised by PLATFORM_INTERFACE_ID.
template <typename Interface>
struct InterfaceIdOf;

template <typename Interface>
constexpr const IID& IidOf() {
  return InterfaceIdOf<Interface>::value;
}

}  // namespace platform

#define PLATFORM_INTERFACE_ID(Interface, text)                        \
  template <>                                                          \
  struct platform::InterfaceIdOf<Interface> {                          \
    static constexpr IID value = platform::MakeGuid(text);             \
  }

struct IUnknown {
  virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) = 0;
  virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
  virtual ULONG STDMETHODCALLTYPE Release() = 0;

 protected:
  // Objects are destroyed by Release, never through an interface pointer.
  ~IUnknown() = default;
};
using LPUNKNOWN = IUnknown*;

struct IClassFactory : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) = 0;
  virtual HRESULT STDMETHODCALLTYPE LockServer(BOOL fLock) = 0;

 protected:
  ~IClassFactory() = default;
};
using LPCLASSFACTORY = IClassFactory*;

PLATFORM_INTERFACE_ID(IUnknown, "00000000-0000-0000-C000-000000000046");
PLATFORM_INTERFACE_ID(IClassFactory, "00000001-0000-0000-C000-000000000046");

inline constexpr IID IID_IUnknown = platform::IidOf<IUnknown>();
inline constexpr IID IID_IClassFactory = platform::IidOf<IClassFactory>();
