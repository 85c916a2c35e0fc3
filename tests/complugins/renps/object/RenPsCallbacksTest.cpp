// The plug-in object's common callbacks: GetInfo, PublishDriverInterface,
// EnableDriver with its table of hooks, DisableDriver, and the callbacks
// that answer without a device context.
#include <gtest/gtest.h>

#include <set>

#include "tests/complugins/renps/PluginTestMachine.h"
#include "tests/support/ReportRecorder.h"
#include "tools/DriverHost/CoreDriverServices.h"

namespace plugintest {
namespace {

// A published object that answers one interface and counts the questions.
class PublishedObject final : public IUnknown {
 public:
  // Keeps a plain pointer and takes no reference, so the answering object must outlive this one.
  explicit PublishedObject(IUnknown* pAnswer, const IID& iid) : m_pAnswer(pAnswer), m_iid(iid) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override {
    // Counted before the interface is compared, so refused questions count as well.
    ++queries;
    // The answering object hands out its own pointer, so the reference is counted there and not
    // here. That is what OutstandingReferences later shows.
    if (IsEqualIID(riid, m_iid)) return m_pAnswer->QueryInterface(riid, ppvObject);
    *ppvObject = nullptr;
    return E_NOINTERFACE;
  }
  // The tests keep these objects on the stack, so the count is a constant and Release deletes
  // nothing.
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  int queries = 0;

 private:
  IUnknown* m_pAnswer;
  IID m_iid;
};

// The fixture owns the one reference that Create returns. A constructor can't stop a test, so the
// tests themselves assert that the pointer isn't null.
class RenPsCallbacksTest : public ::testing::Test {
 protected:
  RenPsCallbacksTest() { m_pPlugin = m_plugin.Create(); }
  ~RenPsCallbacksTest() override {
    // Done in the destructor's body, while m_plugin still exists; members are destroyed only
    // afterwards.
    if (m_pPlugin != nullptr) m_pPlugin->Release();
  }

  PluginTestMachine m_machine;
  LoadedPlugin m_plugin{m_machine};
  IPrintOemPS2* m_pPlugin = nullptr;
};

TEST_F(RenPsCallbacksTest, GetInfoAnswersSignatureVersionAndTheWantedHelper) {
  ASSERT_NE(m_pPlugin, nullptr);
  struct Case {
    DWORD mode;
    DWORD answer;
  };
  for (const Case& c : {Case{OEMGI_GETSIGNATURE, 0x514C4E31}, Case{OEMGI_GETVERSION, 1},
                        Case{OEMGI_GETREQUESTEDHELPERINTERFACES, OEMPUBLISH_IPRINTCOREHELPER}}) {
    DWORD answer = 0;
    DWORD needed = 0;
    EXPECT_EQ(m_pPlugin->GetInfo(c.mode, &answer, sizeof answer, &needed), S_OK) << c.mode;
    EXPECT_EQ(answer, c.answer) << c.mode;
    EXPECT_EQ(needed, 4u);
  }
}

TEST_F(RenPsCallbacksTest, GetInfoRefusesWhatItCannotAnswer) {
  ASSERT_NE(m_pPlugin, nullptr);
  testsupport::ReportRecorder reports;
  // One byte less than the four of a DWORD. The call must fail and still report the size it needs.
  BYTE small[3] = {};
  DWORD needed = 0;
  EXPECT_EQ(m_pPlugin->GetInfo(OEMGI_GETSIGNATURE, small, sizeof small, &needed), E_FAIL);
  EXPECT_EQ(needed, 4u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_FALSE(reports.TracesFrom("RenPs::GetInfo").empty()) << "the refusal is traced";

  // Emptied so that the count of two below covers just the next two refusals.
  reports.Clear();
  DWORD answer = 0;
  // The earlier call left 4 here; without the reset, the check for 0 would fail on that old value.
  needed = 0;
  EXPECT_EQ(m_pPlugin->GetInfo(OEMGI_GETINTERFACEVERSION, &answer, sizeof answer, &needed), E_FAIL);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(needed, 0u);
  EXPECT_EQ(m_pPlugin->GetInfo(OEMGI_GETSIGNATURE, &answer, sizeof answer, nullptr), E_FAIL);
  EXPECT_EQ(reports.TracesFrom("RenPs::GetInfo").size(), 2u) << "each refusal is traced";

  // The refusals above left ERROR_INVALID_PARAMETER behind, which would hide whether the next call
  // sets an error.
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(m_pPlugin->GetInfo(OEMGI_GETPUBLISHERINFO, &answer, sizeof answer, &needed), E_FAIL);
  EXPECT_EQ(needed, 8u);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS) << "publisher information fails without a last error";
}

TEST_F(RenPsCallbacksTest, PublishDriverInterfaceTakesEachInterfaceOnceAndDisableDriverGivesThemBack) {
  ASSERT_NE(m_pPlugin, nullptr);
  driverhost::DriverServicePS driverService;
  driverhost::DriverCoreHelper coreHelper;
  PublishedObject publishedDriver(&driverService, IID_IPrintOemDriverPS);
  PublishedObject publishedHelper(&coreHelper, IID_IPrintCoreHelper);
  EXPECT_EQ(m_pPlugin->PublishDriverInterface(&publishedDriver), S_OK);
  EXPECT_EQ(m_pPlugin->PublishDriverInterface(&publishedHelper), S_OK);
  // Exactly one reference each: a second would remain after DisableDriver, and none would mean
  // that the interface was not kept.
  EXPECT_EQ(driverService.OutstandingReferences(), 1);
  EXPECT_EQ(coreHelper.OutstandingReferences(), 1);

  PublishedObject third(&driverService, IID_IPrintOemDriverPS);
  EXPECT_EQ(m_pPlugin->PublishDriverInterface(&third), E_FAIL);
  EXPECT_EQ(third.queries, 0) << "with both held nothing more is asked for";

  // Called while both services are still in scope, since the plug-in gives its references back to
  // them here.
  EXPECT_EQ(m_pPlugin->DisableDriver(), S_OK);
  EXPECT_EQ(driverService.OutstandingReferences(), 0);
  EXPECT_EQ(coreHelper.OutstandingReferences(), 0);
}

TEST_F(RenPsCallbacksTest, EnableDriverHandsOverTheEighteenHooksInTheDriversOrder) {
  ASSERT_NE(m_pPlugin, nullptr);
  DRVENABLEDATA data{};
  // The version is made up and the size is 0, so any check of either would make this call fail.
  EXPECT_EQ(m_pPlugin->EnableDriver(0x1234, 0, &data), S_OK) << "the driver's version and size are not looked at";
  EXPECT_EQ(data.iDriverVersion, PRINTER_OEMINTF_VERSION);
  // Has to be an ASSERT: the loop below uses data.c to index an array of 18.
  ASSERT_EQ(data.c, 18u);
  ASSERT_NE(data.pdrvfn, nullptr);
  // These are the DDI's function indexes, for example 19 for DrvCopyBits and 18 for DrvBitBlt.
  // Their order is checked too, not just their presence.
  const ULONG expected[18] = {19, 18, 20, 23, 14, 15, 16, 33, 32, 24, 35, 34, 69, 70, 74, 71, 68, 76};
  std::set<PFN> hooks;
  for (ULONG i = 0; i < data.c; ++i) {
    EXPECT_EQ(data.pdrvfn[i].iFunc, expected[i]) << "entry " << i;
    EXPECT_NE(data.pdrvfn[i].pfn, nullptr);
    hooks.insert(data.pdrvfn[i].pfn);
  }
  // The set drops duplicates, so a function entered under two indexes would bring the size down to
  // 17.
  EXPECT_EQ(hooks.size(), 18u) << "each entry has a hook of its own";
}

TEST_F(RenPsCallbacksTest, CallsWithoutADeviceContextDoNothing) {
  ASSERT_NE(m_pPlugin, nullptr);
  EXPECT_EQ(m_pPlugin->WritePrinter(nullptr, nullptr, 0, nullptr), S_OK);
  EXPECT_EQ(m_pPlugin->DisablePDEV(nullptr), S_OK);
  DWORD result = 0;
  // The return value is S_OK even though nothing was injected; the reason comes back only through
  // the result parameter.
  EXPECT_EQ(m_pPlugin->Command(nullptr, PSINJECT_BEGINSTREAM, nullptr, 0, &result), S_OK);
  EXPECT_EQ(result, ERROR_NOT_SUPPORTED) << "nothing written";
  EXPECT_EQ(m_pPlugin->GetPDEVAdjustment(nullptr, PDEV_USE_TRUE_COLOR_TYPE, nullptr, 0, nullptr), E_FAIL);
  PDEVOEM state = nullptr;
  // Unlike the calls that have nothing to do without a context, this one must fail, as there is
  // nothing to build a state from. The caller's pointer has to stay null.
  EXPECT_EQ(m_pPlugin->EnablePDEV(nullptr, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr, &state), E_FAIL);
  EXPECT_EQ(state, nullptr);
}

}  // namespace
}  // namespace plugintest
