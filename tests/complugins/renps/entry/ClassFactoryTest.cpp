// The library's COM entry: the class object of the plug-in's one class id,
// the factory's interfaces and reference counts, object creation and what
// keeps the library from being unloaded.
#include <gtest/gtest.h>

#include "platform/Modules.h"
#include "tests/complugins/renps/PluginTestMachine.h"
#include "tests/support/ReportRecorder.h"

namespace plugintest {
namespace {

// Loads the plug-in library and works its COM entry as a driver would: it gets the factory,
// creates objects, and counts references. Two views are compared throughout: the counts returned
// by AddRef and Release, and the library's own counts of live and tracked objects, read through
// TestHook. CanUnloadNow ties them together, as live objects and server locks hold the library
// while an outstanding factory does not. The machine is declared before the plug-in because the
// plug-in is built from it and must be destroyed first.
class ClassFactoryTest : public ::testing::Test {
 protected:
  PluginTestMachine m_machine;
  LoadedPlugin m_plugin{m_machine};
};

TEST_F(ClassFactoryTest, TheClassObjectAnswersIUnknownAndIClassFactoryOnly) {
  using GetClassObject = HRESULT (*)(REFCLSID, REFIID, LPVOID*);
  // The entry is looked up by its exported name, so a missing or renamed export fails here.
  auto pfn = reinterpret_cast<GetClassObject>(GetProcAddress(m_plugin.Library().Module(), "DllGetClassObject"));
  ASSERT_NE(pfn, nullptr);
  for (const IID& iid : {IID_IUnknown, IID_IClassFactory}) {
    void* pObject = nullptr;
    ASSERT_EQ(pfn(CLSID_OEMRENDER, iid, &pObject), S_OK);
    auto* pFactory = static_cast<IClassFactory*>(pObject);
    EXPECT_EQ(pFactory->AddRef(), 2u) << "a fresh factory is handed out with one reference";
    EXPECT_EQ(pFactory->Release(), 1u);
    EXPECT_EQ(pFactory->Release(), 0u);
  }
  // The pointer starts with a value that is not null, so that the null found afterwards proves the
  // call cleared it.
  void* pObject = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(pfn(CLSID_OEMRENDER, IID_IPrintOemPS2, &pObject), E_NOINTERFACE);
  EXPECT_EQ(pObject, nullptr);

  testsupport::ReportRecorder reports;
  GUID other = CLSID_OEMRENDER;
  // Changing the first field makes a class id the library does not know, and gives the trace a
  // number that is easy to find.
  other.Data1 = 0x12345678;
  pObject = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(pfn(other, IID_IClassFactory, &pObject), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(pObject, reinterpret_cast<void*>(0x1)) << "the pointer is left untouched";
  // The refusal is traced, naming the class id asked for.
  EXPECT_FALSE(reports.TracesFrom("DllGetClassObject").empty());
  EXPECT_TRUE(reports.HasTraceContaining(u"12345678"));
}

TEST_F(ClassFactoryTest, TheFactoryRefusesWhatItCannotMakeWithoutCreatingAnything) {
  IClassFactory* pFactory = m_plugin.Factory();
  ASSERT_NE(pFactory, nullptr);
  void* pObject = nullptr;
  EXPECT_EQ(pFactory->QueryInterface(IID_IPrintOemPS, &pObject), E_NOINTERFACE);
  EXPECT_EQ(pObject, nullptr);

  testsupport::ReportRecorder reports;
  IUnknown* pOuter = pFactory;  // any outer object: aggregation is refused
  EXPECT_EQ(pFactory->CreateInstance(pOuter, IID_IUnknown, &pObject), CLASS_E_NOAGGREGATION);
  EXPECT_FALSE(reports.TracesFrom("IOemCF::CreateInstance").empty()) << "the refusal is traced";
  // The refusal must leave no half-made object behind, since a leftover count would hold the
  // library in memory.
  EXPECT_EQ(m_plugin.TestHook(PORMEL_TEST_LIVE_OBJECTS), 0);

  pObject = reinterpret_cast<void*>(0x1);
  // The factory is asked for an interface that it has itself but its products lack. Whatever was
  // made on the way must be gone again, as the counts below show.
  EXPECT_EQ(pFactory->CreateInstance(nullptr, IID_IClassFactory, &pObject), E_NOINTERFACE);
  EXPECT_EQ(pObject, nullptr);
  EXPECT_EQ(m_plugin.TestHook(PORMEL_TEST_LIVE_OBJECTS), 0);
  EXPECT_EQ(m_plugin.TestHook(PORMEL_TEST_TRACKED_RENPS), 0);
  // The factory is still held at this point, and the library may go all the same.
  EXPECT_EQ(m_plugin.Library().CanUnloadNow(), S_OK);
  pFactory->Release();
}

TEST_F(ClassFactoryTest, EachCreatedObjectIsCountedAndTrackedUntilItsLastRelease) {
  IClassFactory* pFactory = m_plugin.Factory();
  ASSERT_NE(pFactory, nullptr);
  IPrintOemPS2* pFirst = nullptr;
  IPrintOemPS2* pSecond = nullptr;
  ASSERT_EQ(pFactory->CreateInstance(nullptr, IID_IPrintOemPS2, reinterpret_cast<void**>(&pFirst)), S_OK);
  // The object is asked for as IUnknown but kept in an IPrintOemPS2 pointer. That works because
  // its interfaces share one address, as checked below for IPrintOemPS.
  ASSERT_EQ(pFactory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&pSecond)), S_OK);
  pFactory->Release();
  EXPECT_NE(pFirst, pSecond);
  EXPECT_EQ(m_plugin.TestHook(PORMEL_TEST_LIVE_OBJECTS), 2);
  EXPECT_EQ(m_plugin.TestHook(PORMEL_TEST_TRACKED_RENPS), 2);
  EXPECT_EQ(m_plugin.Library().CanUnloadNow(), S_FALSE);

  // Every interface of the object is the one object.
  void* pAsPs = nullptr;
  ASSERT_EQ(pFirst->QueryInterface(IID_IPrintOemPS, &pAsPs), S_OK);
  EXPECT_EQ(pAsPs, static_cast<void*>(pFirst));
  // QueryInterface added a reference to the one from creation, so two releases are needed and the
  // first leaves 1.
  EXPECT_EQ(pFirst->Release(), 1u);
  EXPECT_EQ(pFirst->Release(), 0u);
  EXPECT_EQ(m_plugin.TestHook(PORMEL_TEST_LIVE_OBJECTS), 1);
  EXPECT_EQ(m_plugin.TestHook(PORMEL_TEST_TRACKED_RENPS), 1);
  EXPECT_EQ(pSecond->Release(), 0u);
  EXPECT_EQ(m_plugin.TestHook(PORMEL_TEST_LIVE_OBJECTS), 0);
  EXPECT_EQ(m_plugin.Library().CanUnloadNow(), S_OK);
}

TEST_F(ClassFactoryTest, LockServerHoldsTheLibraryWhileNoObjectIsAlive) {
  IClassFactory* pFactory = m_plugin.Factory();
  ASSERT_NE(pFactory, nullptr);
  EXPECT_EQ(pFactory->LockServer(TRUE), S_OK);
  pFactory->Release();
  EXPECT_EQ(m_plugin.Library().CanUnloadNow(), S_FALSE) << "the lock outlives the factory";
  pFactory = m_plugin.Factory();
  // The lock was taken through a factory that has since been released. Dropping it through a new
  // one shows that the count belongs to the library and not to a factory.
  EXPECT_EQ(pFactory->LockServer(FALSE), S_OK);
  EXPECT_EQ(m_plugin.Library().CanUnloadNow(), S_OK) << "outstanding factories do not hold the library";
  pFactory->Release();
}

}  // namespace
}  // namespace plugintest
