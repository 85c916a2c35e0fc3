/*
 * Takes one plug-in object from its class factory through the driver's start-up calls to its final
 * release, checking each answer before the next step uses it. The signature and block size learned
 * first become the yardstick for each private block the plug-in writes later. One list of settings
 * is written into an incoming devmode and looked for again after the convert and after the merge.
 * The code relies on StepReporter::Failed not returning: the lines after such a call use the value
 * that was just refused.
 */
#include "tools/DriverHost/PluginSession.h"

#include <cstring>
#include <map>

#include "platform/TextConversion.h"
#include "platform/WinError.h"
#include "tools/DriverHost/CoreDriverFunctions.h"

namespace driverhost {

namespace {

// The private block a plug-in may ask for: its header at least, and no more
// than the devmode's 16-bit extra size leaves beside the driver's own part.
constexpr DWORD SMALLEST_PLUGIN_BLOCK = sizeof(OEM_DMEXTRAHEADER);
constexpr DWORD LARGEST_PLUGIN_BLOCK = 0xFFFF - DriverDevmode::CORE_PRIVATE_SIZE;

// The name field may fill all CCHFORMNAME characters without a terminating zero, so the loop stops
// at whichever comes first.
std::string FormName(const DEVMODEW& devmode) {
  std::u16string name;
  for (int i = 0; i < CCHFORMNAME && devmode.dmFormName[i] != 0; ++i) name += devmode.dmFormName[i];
  return platform::Utf16ToUtf8(name);
}

}  // namespace

PluginSession::PluginSession(PluginLibrary& library, PrinterConnection& printer, StepReporter& report)
    : m_library(library), m_printer(printer), m_report(report), m_settings(SampleSettings()) {}

// The pointer is still set only when End did not get as far as its own release. Releasing in the
// body matters: m_driverService and m_coreHelper, which the plug-in may still refer to, are
// destroyed only after the body has finished.
PluginSession::~PluginSession() {
  if (m_pPlugin != nullptr) {
    m_pPlugin->Release();
    m_pPlugin = nullptr;
  }
}

void PluginSession::Create() {
  IClassFactory* pFactory = nullptr;
  HRESULT hr = m_library.GetClassFactory(&pFactory);
  // A success code with a null pointer is refused too, because the factory is used right below.
  if (FAILED(hr) || pFactory == nullptr) {
    m_report.Failed("DllGetClassObject", "no class factory for the rendering plug-in's class: " + DescribeResult(hr));
  }
  m_report.Passed("DllGetClassObject", "class factory of the rendering plug-in");
  void* pPlugin = nullptr;
  hr = pFactory->CreateInstance(nullptr, IID_IPrintOemPS2, &pPlugin);
  // The factory is released before the result is checked, so that a failed creation does not leak
  // it.
  pFactory->Release();
  if (FAILED(hr) || pPlugin == nullptr) {
    m_report.Failed("IClassFactory::CreateInstance", "no IPrintOemPS2 object: " + DescribeResult(hr));
  }
  m_pPlugin = static_cast<IPrintOemPS2*>(pPlugin);
  m_report.Passed("IClassFactory::CreateInstance", "plug-in object (IPrintOemPS2)");
}

// The order carries data: GetInfo supplies the signature and SizeDevmode the block size that later
// checks compare with, DefaultDevmode makes the devmode that ConvertDevmode copies, and
// MergeDevmode needs the converted one.
void PluginSession::Start() {
  GetInfo();
  PublishDriverInterfaces();
  SizeDevmode();
  DefaultDevmode();
  ConvertDevmode();
  MergeDevmode();
  EnableDriver();
}

void PluginSession::GetInfo() {
  struct Query {
    DWORD mode;
    const char* name;
    DWORD* answer;
  };
  DWORD version = 0;
  // The three queries share one loop, each storing its answer through its own pointer. The version
  // is only reported, while the signature and the helper bits are kept for later steps.
  for (const Query& query : {Query{OEMGI_GETSIGNATURE, "OEMGI_GETSIGNATURE", &m_dwSignature},
                             Query{OEMGI_GETVERSION, "OEMGI_GETVERSION", &version},
                             Query{OEMGI_GETREQUESTEDHELPERINTERFACES, "OEMGI_GETREQUESTEDHELPERINTERFACES",
                                   &m_dwRequestedHelpers}}) {
    DWORD needed = 0;
    const HRESULT hr = m_pPlugin->GetInfo(query.mode, query.answer, sizeof(DWORD), &needed);
    const std::string step = std::string("GetInfo(") + query.name + ")";
    // The comparison with S_OK is stricter than FAILED: another success code, such as S_FALSE,
    // ends the step as well.
    if (hr != S_OK) m_report.Failed(step, DescribeResult(hr));
    if (needed != sizeof(DWORD)) m_report.Failed(step, "needs " + std::to_string(needed) + " bytes, not 4");
  }
  m_report.Passed("GetInfo", "signature " + SignatureText(m_dwSignature) + ", version " + std::to_string(version) +
                                 ", helper interfaces " +
                                 ((m_dwRequestedHelpers & OEMPUBLISH_IPRINTCOREHELPER) ? "IPrintCoreHelper" : "none"));
}

// The plug-in is handed pointers to members of this session, so the session must outlive each
// reference the plug-in takes. End checks that they were given back.
void PluginSession::PublishDriverInterfaces() {
  HRESULT hr = m_pPlugin->PublishDriverInterface(static_cast<IPrintOemDriverPS*>(&m_driverService));
  if (hr != S_OK) m_report.Failed("PublishDriverInterface(IPrintOemDriverPS)", DescribeResult(hr));
  std::string detail = "IPrintOemDriverPS";
  if (m_dwRequestedHelpers & OEMPUBLISH_IPRINTCOREHELPER) {
    hr = m_pPlugin->PublishDriverInterface(static_cast<IPrintCoreHelper*>(&m_coreHelper));
    if (hr != S_OK) m_report.Failed("PublishDriverInterface(IPrintCoreHelper)", DescribeResult(hr));
    detail += " and IPrintCoreHelper";
  }
  m_report.Passed("PublishDriverInterface", detail + " taken");
}

// Fields not set here stay zero, so the block and devmode pointers are null unless CallDevMode
// fills them in. The buffer size is 0 for the size query and the agreed block size for the other
// modes.
OEMDMPARAM PluginSession::MakeDevmodeParam(DWORD cbBufSize) {
  OEMDMPARAM param{};
  param.cbSize = sizeof param;
  param.pdriverobj = this;
  param.hPrinter = m_printer.Handle();
  param.hModule = m_library.Module();
  param.cbBufSize = cbBufSize;
  return param;
}

void PluginSession::SizeDevmode() {
  OEMDMPARAM param = MakeDevmodeParam();
  const HRESULT hr = m_pPlugin->DevMode(OEMDM_SIZE, &param);
  if (hr != S_OK) m_report.Failed("DevMode(OEMDM_SIZE)", DescribeResult(hr));
  // Checked before it is stored, because m_cbPluginBlock sizes the devmodes made later and sets
  // the length of the memcmp in ConvertDevmode.
  if (param.cbBufSize < SMALLEST_PLUGIN_BLOCK || param.cbBufSize > LARGEST_PLUGIN_BLOCK) {
    m_report.Failed("DevMode(OEMDM_SIZE)", "a private block of " + std::to_string(param.cbBufSize) +
                                               " bytes does not fit a devmode");
  }
  m_cbPluginBlock = param.cbBufSize;
  m_report.Passed("DevMode(OEMDM_SIZE)", "private block of " + std::to_string(m_cbPluginBlock) + " bytes");
}

// Compares the block's own header with what the plug-in announced earlier, so it is meaningful
// only after GetInfo and SizeDevmode.
void PluginSession::CheckPluginBlock(const std::string& step, DriverDevmode& devmode) {
  const OEM_DMEXTRAHEADER header = devmode.PluginBlockHeader();
  if (header.dwSize != m_cbPluginBlock || header.dwSignature != m_dwSignature) {
    m_report.Failed(step, "the private block's head reads size " + std::to_string(header.dwSize) + ", signature " +
                              SignatureText(header.dwSignature) + "; expected " + std::to_string(m_cbPluginBlock) +
                              " and " + SignatureText(m_dwSignature));
  }
}

void PluginSession::CallDevMode(DWORD dwMode, const std::string& step, DEVMODEW* pPublicIn, void* pPluginBlockIn,
                                DriverDevmode& out) {
  OEMDMPARAM param = MakeDevmodeParam(m_cbPluginBlock);
  param.pPublicDMIn = pPublicIn;
  param.pOEMDMIn = pPluginBlockIn;
  param.pPublicDMOut = out.Public();
  param.pOEMDMOut = out.PluginBlock();
  const HRESULT hr = m_pPlugin->DevMode(dwMode, &param);
  if (hr != S_OK) m_report.Failed(step, DescribeResult(hr));
  // S_OK alone is not enough: the block that was written must also carry the agreed size and
  // signature.
  CheckPluginBlock(step, out);
}

void PluginSession::DefaultDevmode() {
  m_pCurrentDevmode = std::make_unique<DriverDevmode>(m_printer.Name(), m_cbPluginBlock);
  // The same public devmode goes in and out, so the plug-in works on it in place; there is no
  // incoming private block yet.
  CallDevMode(OEMDM_DEFAULT, "DevMode(OEMDM_DEFAULT)", m_pCurrentDevmode->Public(), nullptr, *m_pCurrentDevmode);
  const DEVMODEW& devmode = *m_pCurrentDevmode->Public();
  m_report.Passed("DevMode(OEMDM_DEFAULT)",
                  "empty private block; default paper " + FormName(devmode) + " (" +
                      std::to_string(devmode.dmPaperWidth) + " x " + std::to_string(devmode.dmPaperLength) +
                      " tenths of a millimetre)");
}

void PluginSession::ConvertDevmode() {
  // A devmode of the same driver as an application saved it: the defaults
  // with the settings the user chose in the driver's dialog.
  DriverDevmode incoming = *m_pCurrentDevmode;
  // The settings go into a copy, which leaves m_pCurrentDevmode with plain defaults for
  // MergeDevmode to merge into.
  if (!WriteSettings(incoming, m_settings)) {
    m_report.Failed("DevMode(OEMDM_CONVERT)", "the default private block takes no settings");
  }
  // As the core driver does, the devmode it converts into holds the
  // plug-in's defaults first; the plug-in converts the incoming block over
  // them.
  m_pConvertedDevmode = std::make_unique<DriverDevmode>(m_printer.Name(), m_cbPluginBlock);
  CallDevMode(OEMDM_DEFAULT, "DevMode(OEMDM_DEFAULT) before OEMDM_CONVERT", m_pConvertedDevmode->Public(), nullptr,
              *m_pConvertedDevmode);
  CallDevMode(OEMDM_CONVERT, "DevMode(OEMDM_CONVERT)", incoming.Public(), incoming.PluginBlock(),
              *m_pConvertedDevmode);
  CheckSettingsKept("DevMode(OEMDM_CONVERT)", *m_pConvertedDevmode);
  // The check above can name the lost items; this one catches a difference in any other byte of
  // the block. Equality is expected because the incoming block was made by this same plug-in.
  if (std::memcmp(incoming.PluginBlock(), m_pConvertedDevmode->PluginBlock(), m_cbPluginBlock) != 0) {
    m_report.Failed("DevMode(OEMDM_CONVERT)", "a block of the plug-in's own version came out changed");
  }
  m_report.Passed("DevMode(OEMDM_CONVERT)", "private block of the same version carried over unchanged, with its " +
                                                std::to_string(m_settings.size()) + " items");
}

void PluginSession::MergeDevmode() {
  // The converted devmode merged into the driver's own, which holds the
  // defaults.
  CallDevMode(OEMDM_MERGE, "DevMode(OEMDM_MERGE)", m_pConvertedDevmode->Public(), m_pConvertedDevmode->PluginBlock(),
              *m_pCurrentDevmode);
  // The settings were never written to the target directly, so this tests whether the merge
  // brought them over.
  CheckSettingsKept("DevMode(OEMDM_MERGE)", *m_pCurrentDevmode);
  const OEM_DMEXTRAHEADER header = m_pCurrentDevmode->PluginBlockHeader();
  m_report.Passed("DevMode(OEMDM_MERGE)", "merged into the driver's devmode: block " + std::to_string(header.dwSize) +
                                              " bytes, signature " + SignatureText(header.dwSignature) +
                                              ", version " + std::to_string(header.dwVersion) + ", items " +
                                              ItemIdsText(ItemIds(m_settings)) + " kept");
}

void PluginSession::CheckSettingsKept(const std::string& step, DriverDevmode& devmode) {
  const std::vector<WORD> lost = SettingsNotKept(devmode, m_settings);
  if (!lost.empty()) {
    m_report.Failed(step, "the settings of the incoming devmode were lost: items " + ItemIdsText(lost) +
                              " missing or changed");
  }
}

void PluginSession::EnableDriver() {
  // Cleared first, so that a field the plug-in leaves alone reads as zero and not as an earlier
  // answer.
  m_enableData = DRVENABLEDATA{};
  const HRESULT hr = m_pPlugin->EnableDriver(PRINTER_OEMINTF_VERSION, sizeof m_enableData, &m_enableData);
  if (hr != S_OK) m_report.Failed("EnableDriver", DescribeResult(hr));
  if (m_enableData.iDriverVersion != PRINTER_OEMINTF_VERSION) {
    m_report.Failed("EnableDriver", "interface version " + std::to_string(m_enableData.iDriverVersion) +
                                        " is not the driver's " + std::to_string(PRINTER_OEMINTF_VERSION));
  }
  // A count of 0 with a null table is accepted: the plug-in then hooks nothing. The table itself
  // is not copied, so Hooks() depends on the plug-in's memory staying valid.
  if (m_enableData.c != 0 && m_enableData.pdrvfn == nullptr) m_report.Failed("EnableDriver", "no table of hooks");
  std::string hooks;
  for (ULONG i = 0; i < m_enableData.c; ++i) {
    if (m_enableData.pdrvfn[i].pfn == nullptr) {
      m_report.Failed("EnableDriver", "hook " + DdiFunctionName(m_enableData.pdrvfn[i].iFunc) + " has no function");
    }
    hooks += (i == 0 ? "" : " ") + DdiFunctionName(m_enableData.pdrvfn[i].iFunc);
  }
  m_report.Passed("EnableDriver", std::to_string(m_enableData.c) + " hooked functions: " + hooks);
}

void PluginSession::End() {
  HRESULT hr = m_pPlugin->DisableDriver();
  if (hr != S_OK) m_report.Failed("DisableDriver", DescribeResult(hr));
  // Counted after DisableDriver, by which time the plug-in must have let go of both interfaces,
  // and before the object itself is released.
  if (m_driverService.OutstandingReferences() != 0 || m_coreHelper.OutstandingReferences() != 0) {
    m_report.Failed("DisableDriver", "the plug-in still holds the driver's interfaces (" +
                                         std::to_string(m_driverService.OutstandingReferences()) + " and " +
                                         std::to_string(m_coreHelper.OutstandingReferences()) + " references)");
  }
  m_report.Passed("DisableDriver", "the driver's interfaces given back");
  IPrintOemPS2* pPlugin = m_pPlugin;
  // Cleared before the release, so that a failure reported below does not make the destructor
  // release the object a second time.
  m_pPlugin = nullptr;
  // Release answers the references that remain. The session's should be the last, so 1 would mean
  // that someone still holds the object.
  const ULONG count = pPlugin->Release();
  if (count != 0) m_report.Failed("Release", "the plug-in object is still referenced (" + std::to_string(count) + ")");
  m_report.Passed("Release", "plug-in object destroyed");
}

void PluginSession::Unload() {
  const HRESULT hr = m_library.CanUnloadNow();
  // S_FALSE, the usual answer of a library still in use, is a success code, so a FAILED test would
  // let it through. Call this after End: the plug-in object's code lies in the library being
  // freed.
  if (hr != S_OK) m_report.Failed("DllCanUnloadNow", DescribeResult(hr) + ": the library is still in use");
  m_library.Unload();
  m_report.Passed("DllCanUnloadNow", "S_OK; library unloaded");
}

}  // namespace driverhost
