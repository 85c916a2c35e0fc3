#include "tests/complugins/renps/command/CommandJob.h"

#include <gtest/gtest.h>

#include "complugins/devmode/QDevmode.h"
#include "complugins/renps/entry/dllentry.h"
#include "outside/Brannel/PersistentAttributes.h"
#include "platform/Modules.h"

namespace commandtest {

namespace {

// Gives null when the module does not export the function; the setter fails the test then, and the
// destructor skips the reset.
decltype(&PormelTestSetStreamStartStandIns) StandInsOf(driverhost::PluginLibrary& library) {
  return reinterpret_cast<decltype(&PormelTestSetStreamStartStandIns)>(
      GetProcAddress(library.Module(), "PormelTestSetStreamStartStandIns"));
}

}  // namespace

CommandJob::CommandJob() = default;

CommandJob::~CommandJob() {
  if (m_pPlugin != nullptr) {
    if (m_fEnabled) m_pPlugin->DisablePDEV(&m_pdev);
    m_pPlugin->Release();
  }
  if (auto pfn = StandInsOf(m_plugin.Library())) pfn(nullptr, FALSE);
  if (m_session) m_session->End();
}

void CommandJob::EditMachineFile(const char* relative, const std::string& from, const std::string& to) {
  std::string text = m_machine.Machine().ReadFile(relative);
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
  m_machine.Machine().WriteFile(relative, text);
}

void CommandJob::SetFamily(int family) {
  // Looks for the number 8430, so it expects a model whose family has not been changed yet.
  EditModel("\"controllerFamily\": 8430", "\"controllerFamily\": " + std::to_string(family));
}

void CommandJob::SetStreamStartStandIns(const char* pszTicket, bool fValidationFails) {
  auto pfn = StandInsOf(m_plugin.Library());
  ASSERT_NE(pfn, nullptr);
  pfn(pszTicket, fValidationFails ? TRUE : FALSE);
}

void CommandJob::Start(const AttributeBytesRawList& settings) {
  m_printer = std::make_unique<driverhost::PrinterConnection>(SAMPLE_PRINTER);
  m_session = std::make_unique<driverhost::PluginSession>(m_plugin.Library(), *m_printer, m_report);
  m_session->Create();
  m_session->Start();
  driverhost::DriverDevmode* pDevmode = m_session->CurrentDevmode();
  ASSERT_NE(pDevmode, nullptr) << m_log.str();
  PersistentAttributes attributes;
  attributes.SetAttributeBytesListForNameSpace(PersistentAttributes::GetDataModelDocPropNameSpaceId(), settings);
  QDevmode writer(pDevmode->Public());
  writer.StoreItem(DEVMODE_KEY_DATAMODEL_DATA, attributes.GetPersistentAttributesState());
  // The settings must be in the devmode before EnablePDEV is given its pointers below.
  ASSERT_TRUE(writer.GenerateBinary());

  m_pPlugin = m_plugin.Create();
  ASSERT_NE(m_pPlugin, nullptr);
  ASSERT_EQ(m_pPlugin->PublishDriverInterface(&m_driver), S_OK);
  ASSERT_EQ(m_pPlugin->PublishDriverInterface(&m_coreHelper), S_OK);
  m_pdev.dwSize = sizeof m_pdev;
  m_pdev.hPrinter = m_printer->Handle();
  m_pdev.hEngine = m_printer->Handle();
  m_pdev.pPublicDM = pDevmode->Public();
  m_pdev.pOEMDM = pDevmode->PluginBlock();
  // EnablePDEV takes a writable name, so it gets a local copy.
  std::u16string name = m_printer->Name();
  ASSERT_EQ(m_pPlugin->EnablePDEV(&m_pdev, name.data(), 0, nullptr, 0, nullptr, sizeof m_devInfo, &m_devInfo,
                                  m_core.EnableData(), &m_pdev.pdevOEM),
            S_OK);
  // Reached only when EnablePDEV succeeded, since the ASSERT returns otherwise; the destructor
  // calls DisablePDEV only then.
  m_fEnabled = true;
  State().m_dwPageNumber = 1;
}

HRESULT CommandJob::Command(DWORD dwIndex, DWORD& result) {
  // A marker that is none of the expected codes shows up when the plug-in does not set the result.
  result = 0xDEADBEEF;
  return m_pPlugin->Command(&m_pdev, dwIndex, nullptr, 0, &result);
}

void CommandJob::RunPoints(std::initializer_list<DWORD> points) {
  for (DWORD point : points) {
    DWORD result = 0;
    EXPECT_EQ(Command(point, result), S_OK) << "point " << point;
  }
}

}  // namespace commandtest
