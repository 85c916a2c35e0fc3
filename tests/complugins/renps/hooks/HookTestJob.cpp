/*
 * Drives the plug-in through the sequence a driver host would use: EnableDriver fills the hook
 * table, EnablePDEV builds the state, and the surface leads the hooks back to it through dhpdev.
 * The hook wrappers look their function up in that table, so a test needs Enable before it passes
 * the fixture's surface. BeginDocument and EndDocument bracket one document, and several such
 * pairs may follow each other in a test. The destructor releases what a test left open, in the
 * order device context, spooler job, session.
 */
#include "tests/complugins/renps/hooks/HookTestJob.h"

#include "complugins/devmode/QDevmode.h"
#include "outside/Brannel/DeviceSettingsManager.h"
#include "outside/Brannel/PersistentAttributes.h"
#include "platform/Spooler.h"

namespace plugintest {

HookTestJob::HookTestJob() {
  m_session.Create();
  m_session.Start();
  EXPECT_EQ(Plugin().EnableDriver(0, sizeof m_hooks, &m_hooks), S_OK);
}

HookTestJob::~HookTestJob() {
  if (m_pdev.pdevOEM != nullptr) {
    EXPECT_EQ(Plugin().DisablePDEV(&m_pdev), S_OK);
  }
  if (m_jobId != 0) EndDocPrinter(m_printer.Handle());
  m_session.End();
}

bool HookTestJob::Enable(DRVENABLEDATA* pCoreFunctions) {
  // Starting from an empty DEVOBJ keeps a pdevOEM of an earlier round from being taken for the new
  // state.
  m_pdev = DEVOBJ{};
  m_pdev.dwSize = sizeof m_pdev;
  m_pdev.hPrinter = m_printer.Handle();
  m_pdev.hEngine = m_printer.Handle();
  m_pdev.pPublicDM = Devmode().Public();
  m_pdev.pOEMDM = Devmode().PluginBlock();
  std::u16string name = m_printer.Name();
  DEVINFO devInfo{};
  if (Plugin().EnablePDEV(&m_pdev, name.data(), 0, nullptr, 0, nullptr, sizeof devInfo, &devInfo,
                          pCoreFunctions, &m_pdev.pdevOEM) != S_OK) {
    return false;
  }
  // The device stream of this device context is the test's.
  State().m_pOemDriverPS = &m_driver;
  m_surface = SURFOBJ{};
  m_surface.dhpdev = &m_pdev;
  return true;
}

void HookTestJob::StoreDevmodeItem(WORD id, const ByteBuffer& value) {
  // The item is written into the job's own public devmode, the same one Enable hands to the
  // plug-in.
  QDevmode writer(Devmode().Public());
  writer.StoreItem(id, value);
  ASSERT_TRUE(writer.GenerateBinary());
}

void HookTestJob::StoreJobSettings(const AttributeBytesRawList& settings) {
  PersistentAttributes attributes;
  attributes.SetAttributeBytesListForNameSpace(PersistentAttributes::GetDataModelDocPropNameSpaceId(), settings);
  StoreDevmodeItem(DEVMODE_KEY_DATAMODEL_DATA, attributes.GetPersistentAttributesState());
}

void HookTestJob::SetDeviceSettings(const AttributeBytesRawList& settings) {
  ASSERT_EQ(DeviceSettingsManager::StoreDeviceSettingsInStorage(m_machine.Printer(), settings), ERROR_SUCCESS);
}

// The device context comes first because StartDoc needs the surface, then the spooler job because
// StartDoc needs its id. The core driver must answer TRUE here, since its FALSE counts as a failed
// start.
DWORD HookTestJob::BeginDocument(testsupport::RecordingCoreDdi& core, const std::u16string& documentName) {
  if (!Enable(core)) {
    ADD_FAILURE() << "EnablePDEV failed";
    return 0;
  }
  const DWORD jobId = StartSpoolerJob(documentName);
  if (jobId == 0 || !StartDoc(documentName, jobId)) {
    ADD_FAILURE() << "the document did not start";
    return 0;
  }
  return jobId;
}

void HookTestJob::EndDocument() {
  EXPECT_EQ(Plugin().DisablePDEV(&m_pdev), S_OK);
  if (m_jobId != 0) EndDocPrinter(m_printer.Handle());
  // Zero marks the job as ended, so the destructor does not end it a second time.
  m_jobId = 0;
}

DWORD HookTestJob::StartSpoolerJob(const std::u16string& documentName) {
  std::u16string name = documentName;
  DOC_INFO_1W info{name.data(), nullptr, nullptr};
  m_jobId = StartDocPrinterW(m_printer.Handle(), 1, reinterpret_cast<LPBYTE>(&info));
  EXPECT_NE(m_jobId, 0u);
  return m_jobId;
}

// A missing entry fails the test and yields null, which the wrappers turn into FALSE instead of
// calling through it.
PFN HookTestJob::Hook(ULONG iFunc) const {
  for (ULONG i = 0; i < m_hooks.c; ++i) {
    if (m_hooks.pdrvfn[i].iFunc == iFunc) return m_hooks.pdrvfn[i].pfn;
  }
  ADD_FAILURE() << "no hook for driver function " << iFunc;
  return nullptr;
}

BOOL HookTestJob::StartDoc(SURFOBJ* pso, const std::u16string& documentName, DWORD jobId) {
  // The hook takes a writable string, hence the local copy of the name.
  std::u16string name = documentName;
  auto* pfn = reinterpret_cast<BOOL (*)(SURFOBJ*, PWSTR, DWORD)>(Hook(INDEX_DrvStartDoc));
  return pfn != nullptr ? pfn(pso, name.data(), jobId) : FALSE;
}

BOOL HookTestJob::EndDoc(SURFOBJ* pso, FLONG flags) {
  auto* pfn = reinterpret_cast<BOOL (*)(SURFOBJ*, FLONG)>(Hook(INDEX_DrvEndDoc));
  return pfn != nullptr ? pfn(pso, flags) : FALSE;
}

BOOL HookTestJob::StartPage(SURFOBJ* pso) {
  auto* pfn = reinterpret_cast<BOOL (*)(SURFOBJ*)>(Hook(INDEX_DrvStartPage));
  return pfn != nullptr ? pfn(pso) : FALSE;
}

BOOL HookTestJob::SendPage(SURFOBJ* pso) {
  auto* pfn = reinterpret_cast<BOOL (*)(SURFOBJ*)>(Hook(INDEX_DrvSendPage));
  return pfn != nullptr ? pfn(pso) : FALSE;
}

}  // namespace plugintest
