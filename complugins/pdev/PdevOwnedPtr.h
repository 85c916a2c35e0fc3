// PdevOwnedPtr: how the per-PDEV state owns the objects of other parts of
// the plug-in (the PDL encryption state, the watermark, LAN fax and
// finishing features, the JPEG pass). The owner knows such a type only by
// its declaration: the object is deleted through the function that came
// with it from the part that made it, so the owner's destructor needs no
// complete type. A slot stays empty until its part creates the object.
//
//   m_pFinishing = MakePdevOwned<FinishingVerticalFeature>(hPrinter);
#pragma once

#include <memory>
#include <utility>

template <typename T>
using PdevOwnedPtr = std::unique_ptr<T, void (*)(T*)>;

// An empty slot.
template <typename T>
PdevOwnedPtr<T> EmptyPdevOwned() {
  return PdevOwnedPtr<T>(nullptr, nullptr);
}

// A new object for a slot; only where the type is complete.
template <typename T, typename... Args>
PdevOwnedPtr<T> MakePdevOwned(Args&&... args) {
  return PdevOwnedPtr<T>(new T(std::forward<Args>(args)...), [](T* object) { delete object; });
}
