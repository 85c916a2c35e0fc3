// A device context of the loaded plug-in for the document and page hooks'
// tests: the plug-in created and started on the sample printer as the
// driver host does it, its table of hooks, one PDEV enabled over a core
// driver whose document and page functions record their calls, a surface
// of that device context, and a spooler job to print into.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "complugins/renps/pdev/QOemPdevPs.h"
#include "outside/Brannel/AttributeBytesRawList.h"
#include "outside/Brannel/ByteBuffer.h"
#include "tests/complugins/renps/PluginTestMachine.h"
#include "tests/support/RecordingCoreDdi.h"
#include "tests/support/RecordingOemDriver.h"
#include "tools/DriverHost/PluginSession.h"
#include "tools/DriverHost/PrinterConnection.h"

namespace plugintest {

class HookTestJob : public ::testing::Test {
 protected:
  HookTestJob();
  ~HookTestJob() override;

  IPrintOemPS2& Plugin() { return *m_session.Plugin(); }
  HANDLE Printer() const { return m_printer.Handle(); }
  const testsupport::TempMachineDirectory& Machine() const { return m_machine.Machine(); }
  // The job's devmode as the driver holds it.
  driverhost::DriverDevmode& Devmode() { return *m_session.CurrentDevmode(); }

  // Enables the PDEV over the core driver (which must outlive it) and
  // points the surface at it; the plug-in's writes into the device stream
  // go to Stream(). False when EnablePDEV fails.
  bool Enable(testsupport::RecordingCoreDdi& core) { return Enable(core.EnableData()); }
  bool Enable(DRVENABLEDATA* pCoreFunctions);
  QOemPdevPs& State() { return *static_cast<QOemPdevPs*>(static_cast<QOemPdev*>(m_pdev.pdevOEM)); }
  DEVOBJ& Pdev() { return m_pdev; }
  SURFOBJ* Surface() { return &m_surface; }
  // What the plug-in wrote through DrvWriteSpoolBuf.
  std::string Stream() const { return m_driver.Stream(); }
  testsupport::RecordingOemDriver& Driver() { return m_driver; }

  // Stores an item in the job's devmode (before Enable, or between calls).
  void StoreDevmodeItem(WORD id, const ByteBuffer& value);
  // Stores the job's document settings (the data model's list) in its
  // devmode, as the user-interface library does.
  void StoreJobSettings(const AttributeBytesRawList& settings);
  // Replaces the printer's device settings.
  void SetDeviceSettings(const AttributeBytesRawList& settings);

  // Enables the PDEV over the core driver, starts a spooler job and the
  // document on it; the job id (0 when any step failed, which fails the
  // test).
  DWORD BeginDocument(testsupport::RecordingCoreDdi& core, const std::u16string& documentName);
  // Disables the PDEV and ends the spooler job.
  void EndDocument();

  // A spooler job on the printer; its id (0 fails the test).
  DWORD StartSpoolerJob(const std::u16string& documentName);

  // The plug-in's hooks, as the driver calls them through the table.
  BOOL StartDoc(SURFOBJ* pso, const std::u16string& documentName, DWORD jobId);
  BOOL EndDoc(SURFOBJ* pso, FLONG flags);
  BOOL StartPage(SURFOBJ* pso);
  BOOL SendPage(SURFOBJ* pso);
  BOOL StartDoc(const std::u16string& documentName, DWORD jobId) { return StartDoc(Surface(), documentName, jobId); }
  BOOL EndDoc(FLONG flags = 0) { return EndDoc(Surface(), flags); }
  BOOL StartPage() { return StartPage(Surface()); }
  BOOL SendPage() { return SendPage(Surface()); }
  // The plug-in's hook of the driver function (a failure when it has none).
  PFN Hook(ULONG iFunc) const;

 private:
  PluginTestMachine m_machine;
  LoadedPlugin m_plugin{m_machine};
  driverhost::PrinterConnection m_printer{SAMPLE_PRINTER};
  std::ostringstream m_log;
  driverhost::StepReporter m_report{m_log};
  driverhost::PluginSession m_session{m_plugin.Library(), m_printer, m_report};
  DRVENABLEDATA m_hooks{};
  testsupport::RecordingOemDriver m_driver;
  DEVOBJ m_pdev{};
  SURFOBJ m_surface{};
  DWORD m_jobId = 0;
};

}  // namespace plugintest
