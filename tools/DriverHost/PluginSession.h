// One plug-in's life as the core PostScript driver drives it, in the
// driver's fixed order:
//
//   Create   DllGetClassObject, IClassFactory::CreateInstance (IPrintOemPS2)
//   Start    GetInfo (signature, version, requested helper interfaces),
//            PublishDriverInterface (IPrintOemDriverPS, then IPrintCoreHelper
//            when asked for), DevMode (size; defaults into the driver's
//            devmode; convert of a devmode with settings into one that holds
//            the defaults; merge of that into the driver's devmode, where the
//            settings must be found again), EnableDriver (the table of
//            hooked functions)
//   [a job   EnablePDEV, Command at each injection point, the hooked drawing
//            functions, WritePrinter for each buffer, ResetPDEV, DisablePDEV:
//            slots in between Start and End]
//   End      DisableDriver, the final Release
//   Unload   DllCanUnloadNow, then the library is freed
//
// Each step is checked against what the driver relies on and reported; a
// step that fails ends the run, and the destructor still gives back what
// the session holds.
#pragma once

#include <memory>
#include <vector>

#include "platform/PrinterPluginModel.h"
#include "tools/DriverHost/CoreDriverServices.h"
#include "tools/DriverHost/DevmodeSettings.h"
#include "tools/DriverHost/DriverDevmode.h"
#include "tools/DriverHost/PluginLibrary.h"
#include "tools/DriverHost/PrinterConnection.h"
#include "tools/DriverHost/StepReporter.h"

namespace driverhost {

class PluginSession {
 public:
  PluginSession(PluginLibrary& library, PrinterConnection& printer, StepReporter& report);
  // Releases the plug-in when End did not.
  ~PluginSession();
  PluginSession(const PluginSession&) = delete;
  PluginSession& operator=(const PluginSession&) = delete;

  void Create();
  void Start();
  void End();
  void Unload();

  // The driver's devmode once Start has run: the plug-in's defaults with the
  // converted devmode's settings merged in; null before.
  DriverDevmode* CurrentDevmode() { return m_pCurrentDevmode.get(); }
  // The plug-in object once Create has run; null before.
  IPrintOemPS2* Plugin() { return m_pPlugin; }
  // The settings that the converted devmode carries.
  const std::vector<DevmodeItem>& Settings() const { return m_settings; }
  // The plug-in's table of hooks once Start has run (EnableDriver).
  const DRVENABLEDATA& Hooks() const { return m_enableData; }
  // The driver's IPrintOemDriverPS that the plug-in writes through.
  DriverServicePS& DriverService() { return m_driverService; }

 private:
  void GetInfo();
  void PublishDriverInterfaces();
  void SizeDevmode();
  void DefaultDevmode();
  void ConvertDevmode();
  void MergeDevmode();
  void EnableDriver();
  // DevMode from a devmode coming in (either part may be null) into a
  // devmode of the driver's; a failed call ends the run.
  void CallDevMode(DWORD dwMode, const std::string& step, DEVMODEW* pPublicIn, void* pPluginBlockIn,
                   DriverDevmode& out);
  void CheckPluginBlock(const std::string& step, DriverDevmode& devmode);
  // Fails the step when the devmode lost any of the settings.
  void CheckSettingsKept(const std::string& step, DriverDevmode& devmode);
  OEMDMPARAM MakeDevmodeParam(DWORD cbBufSize = 0);

  PluginLibrary& m_library;
  PrinterConnection& m_printer;
  StepReporter& m_report;
  DriverServicePS m_driverService;
  DriverCoreHelper m_coreHelper;
  IPrintOemPS2* m_pPlugin = nullptr;
  DWORD m_dwSignature = 0;
  DWORD m_dwRequestedHelpers = 0;
  DWORD m_cbPluginBlock = 0;
  // The settings of the devmode that is converted and merged.
  std::vector<DevmodeItem> m_settings;
  // The driver's devmode with the plug-in's merged block (after Start).
  std::unique_ptr<DriverDevmode> m_pCurrentDevmode;
  std::unique_ptr<DriverDevmode> m_pConvertedDevmode;
  DRVENABLEDATA m_enableData{};
};

}  // namespace driverhost
