/*
 * Plays through the COM lifetime rules with a counting object and the factory that creates it. The
 * test gets the class-factory interface, creates a counter through it and follows the reference
 * count over two interface pointers to the last Release. Both classes point to a liveObjects count
 * that the test owns: a counter raises it when built and lowers it when destroyed, which shows the
 * moment of deletion. That count must outlive the factory and its counters.
 */
#include "platform/Unknown.h"

#include <gtest/gtest.h>

#include "platform/Interlocked.h"

namespace {

struct ICounter : IUnknown {
  virtual LONG STDMETHODCALLTYPE Next() = 0;
};

}  // namespace

PLATFORM_INTERFACE_ID(ICounter, "6F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9");

namespace {

// A minimal COM object and its class factory, written the usual way.
class Counter final : public ICounter {
 public:
  explicit Counter(LONG* liveObjects) : m_liveObjects(liveObjects) { InterlockedIncrement(m_liveObjects); }

  STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (riid == IID_IUnknown || riid == platform::IidOf<ICounter>()) {
      *object = static_cast<ICounter*>(this);
      // The caller gets a reference of its own and must release it.
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_references)); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&m_references);
    // The count was copied to left first, because m_references is gone after the delete.
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  LONG STDMETHODCALLTYPE Next() override { return InterlockedIncrement(&m_value); }

 private:
  // Private, so code outside the class cannot delete a counter or put one on the stack; Release
  // does the deleting.
  ~Counter() { InterlockedDecrement(m_liveObjects); }
  LONG m_references = 0;
  LONG m_value = 0;
  LONG* m_liveObjects;
};

class CounterFactory final : public IClassFactory {
 public:
  explicit CounterFactory(LONG* liveObjects) : m_liveObjects(liveObjects) {}
  STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
      *object = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The factory lives on the test's stack, so its count is a constant and Release never deletes
  // it.
  STDMETHODIMP_(ULONG) AddRef() override { return 1; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    if (outer) return CLASS_E_NOAGGREGATION;
    auto* counter = new Counter(m_liveObjects);
    // Holds the object during QueryInterface. On success the count goes 1, 2, 1 and the caller
    // keeps the last reference; on failure it goes 1, 0 and the Release below deletes the object.
    counter->AddRef();
    const HRESULT result = counter->QueryInterface(riid, object);
    counter->Release();
    return result;
  }
  STDMETHODIMP LockServer(BOOL) override { return S_OK; }

 private:
  LONG* m_liveObjects;
};

TEST(Unknown, ObjectsLiveUntilTheirLastReleaseAndAnswerOnlyTheirInterfaces) {
  LONG liveObjects = 0;
  CounterFactory factory(&liveObjects);
  IClassFactory* asFactory = nullptr;
  ASSERT_EQ(factory.QueryInterface(IID_IClassFactory, reinterpret_cast<void**>(&asFactory)), S_OK);

  ICounter* counter = nullptr;
  ASSERT_EQ(asFactory->CreateInstance(nullptr, platform::IidOf<ICounter>(), reinterpret_cast<void**>(&counter)), S_OK);
  EXPECT_EQ(liveObjects, 1);
  EXPECT_EQ(counter->Next(), 1);
  EXPECT_EQ(counter->Next(), 2);

  IUnknown* unknown = nullptr;
  ASSERT_EQ(counter->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
  // Starts non-null to show that a refused QueryInterface clears the pointer.
  void* other = reinterpret_cast<void*>(1);
  EXPECT_EQ(counter->QueryInterface(IID_IClassFactory, &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);

  EXPECT_EQ(counter->Release(), 1u);
  EXPECT_EQ(liveObjects, 1);
  EXPECT_EQ(unknown->Release(), 0u);
  EXPECT_EQ(liveObjects, 0);

  IUnknown* aggregated = nullptr;
  EXPECT_EQ(asFactory->CreateInstance(reinterpret_cast<IUnknown*>(&factory), IID_IUnknown,
                                      reinterpret_cast<void**>(&aggregated)),
            CLASS_E_NOAGGREGATION);
}

}  // namespace
