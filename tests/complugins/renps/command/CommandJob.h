// A job for the command dispatcher's tests: the plug-in loaded from a
// temporary machine, one plug-in object with a recording driver interface
// (every DrvWriteSpoolBuf kept, answers settable) and the host's core
// helper, and one enabled PDEV of the sample colour printer whose job
// devmode carries the given document settings.
//
// The printer's model file may be edited before Start (another controller
// family, product code or device setting); the stand-ins of the stream's
// start (job ticket, validation) are put back when the job ends.
#pragma once

#include <memory>
#include <sstream>
#include <string>

#include "complugins/renps/pdev/QOemPdevPs.h"
#include "outside/Brannel/AttributeBytesRawList.h"
#include "platform/PrinterPluginModel.h"
#include "tests/complugins/renps/PluginTestMachine.h"
#include "tests/support/RecordingOemDriver.h"
#include "tools/DriverHost/CoreDriverFunctions.h"
#include "tools/DriverHost/CoreDriverServices.h"
#include "tools/DriverHost/PluginSession.h"
#include "tools/DriverHost/PrinterConnection.h"

namespace commandtest {

using plugintest::LoadedPlugin;
using plugintest::PluginTestMachine;
using plugintest::SAMPLE_PRINTER;

// The sample colour printer's model file in the machine.
inline constexpr const char* MODEL_FILE = "spool/drivers/x64/3/QelvoColourOffice4500.qmodel.json";

class CommandJob {
 public:
  CommandJob();
  ~CommandJob();
  CommandJob(const CommandJob&) = delete;
  CommandJob& operator=(const CommandJob&) = delete;

  // Replaces the first occurrence of a text in a file of the machine (the
  // test fails when it is not there). Before Start.
  void EditMachineFile(const char* relative, const std::string& from, const std::string& to);
  void EditModel(const std::string& from, const std::string& to) { EditMachineFile(MODEL_FILE, from, to); }
  void SetFamily(int family);
  // The stand-ins of the stream's start: a ticket (null: none) and a
  // failing validation.
  void SetStreamStartStandIns(const char* pszTicket, bool fValidationFails);
  // Starts the driver's session, writes the settings into the job devmode
  // and enables the PDEV; a failure fails the test.
  void Start(const AttributeBytesRawList& settings = AttributeBytesRawList());

  // One Command call; the result code comes back in result.
  HRESULT Command(DWORD dwIndex, DWORD& result);
  // Command at each point in turn, expecting S_OK.
  void RunPoints(std::initializer_list<DWORD> points);

  std::string Stream() const { return m_driver.Stream(); }
  void ClearStream() { m_driver.writes.clear(); }
  testsupport::RecordingOemDriver& Driver() { return m_driver; }
  // The driver's own options (its PPD defaults until a test sets one).
  driverhost::DriverCoreHelper& CoreHelper() { return m_coreHelper; }
  QOemPdevPs& State() { return *static_cast<QOemPdevPs*>(m_pdev.pdevOEM); }
  DEVOBJ& Pdev() { return m_pdev; }
  const PluginTestMachine& Machine() const { return m_machine; }

 private:
  PluginTestMachine m_machine;
  LoadedPlugin m_plugin{m_machine};
  std::ostringstream m_log;
  driverhost::StepReporter m_report{m_log};
  // Opened by Start, after the machine's files were edited.
  std::unique_ptr<driverhost::PrinterConnection> m_printer;
  std::unique_ptr<driverhost::PluginSession> m_session;
  testsupport::RecordingOemDriver m_driver;
  driverhost::DriverCoreHelper m_coreHelper;
  driverhost::CoreDriverFunctions m_core{{}};
  IPrintOemPS2* m_pPlugin = nullptr;
  DEVOBJ m_pdev{};
  DEVINFO m_devInfo{};
  bool m_fEnabled = false;
};

}  // namespace commandtest
