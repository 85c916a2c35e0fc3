/*
 * Sets up a printer, a devmode and a data model on a temporary machine, runs RenBase::GenerateQpif
 * over them and reads back what the run left behind. The constructor installs the modules and the
 * printer, then lends the base object a wrapper over the test's own model. A test may swap that
 * wrapper or change the model before it calls Build. Build writes its inputs to the devmode, notes
 * the counters and clears the old results, so the readers below speak of the latest run. The
 * destructor takes the parts down in an order that the workflow libraries depend on.
 */
#include "tests/complugins/ticket/TicketBuilderJob.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "complugins/featureservices/TrayHandler.h"
#include "complugins/module/ModuleInstance.h"
#include "complugins/workflow/WorkflowLibraryLoader.h"
#include "outside/Brannel/AttributeBytesRawList.h"
#include "outside/Brannel/DeviceSettingsManager.h"
#include "outside/Brannel/GlobalCaches.h"
#include "outside/Brannel/QelvoUtilitiesPrinting.h"
#include "platform/MachineDirectory.h"
#include "platform/Modules.h"
#include "platform/Spooler.h"
#include "tests/complugins/devmode/JobSettings.h"
#include "tests/support/PrinterFixture.h"
#include "tests/support/SampleMachine.h"

namespace tickettest {

namespace {

constexpr AttributeBytesFeatureId DEVMODE_TICKET_ALLOWED = 286;
constexpr AttributeBytesFeatureId DEVICE_COLLECTION = 926;
constexpr AttributeBytesFeatureId DEVICE_TICKET_FORM = 546;
// The tray mapping the services hold when the job begins.
constexpr int TRAY_1 = 7147;
// The counters the builder counts: a ticket begun, its settings complete.
constexpr DWORD COUNTERS[] = {62, 63};

}  // namespace

// Without a printer the workflow library is not initialised, which gives a wrapper that has a
// model but no workflow object. Failure throws, because the fatal googletest assertions cannot be
// used in a constructor.
TestRenderingModel::TestRenderingModel(HANDLE hPrinter, DataModelManager* pModel) : m_pModel(pModel) {
  if (hPrinter != nullptr && !InitializeWorkflowIfNotAlreadyInitialized(hPrinter)) {
    throw std::runtime_error("no workflow library object");
  }
}

FeatureServices* TestRenderingModel::GetFeatureServices() {
  return m_pModel == nullptr ? nullptr : &m_pModel->GetFeatureServices();
}

TicketBuilderJob::TicketBuilderJob(bool fTicketSets)
    : m_printerName(u"Ticket Builder Printer"), m_model(MakeTicketModel({}, fTicketSets)) {
  // Done before the printer and the devmodes are set up, so that this job does not start on cache
  // entries of an earlier one in the same process.
  GlobalCaches::ClearQDevmodeCaches();
  testsupport::InstallBuiltModules({"Tesmar.dll", "Vorlek.dll", "Dormek.dll", "WorkflowTestPluginStandIn.dll"});
  // The printer's model, for the product data of the workflow object.
  std::filesystem::copy_file(testsupport::SampleDriverFile("QelvoColourOffice4500.qmodel.json"),
                             platform::PrinterDriverFilesFolder() / "QelvoColourOffice4500.qmodel.json");
  m_hPluginStandIn = LoadLibraryExW(
      platform::WindowsPath(platform::PrinterDriverFilesFolder() / "WorkflowTestPluginStandIn.dll").c_str(), nullptr,
      0);
  if (m_hPluginStandIn == nullptr) throw std::runtime_error("cannot load the plug-in stand-in");
  ghInstance = m_hPluginStandIn;
  testsupport::AddPrinter(testsupport::TestPrinterDefinition(m_printerName));
  if (!OpenPrinterW(m_printerName.c_str(), &m_hPrinter, nullptr)) throw std::runtime_error("cannot open the printer");

  m_wrapper = std::make_unique<TestRenderingModel>(m_hPrinter, m_model.get());
  m_base.Lend(m_wrapper.get());
  // A monochrome job on a colour model whose colour mode asks for colour.
  Set(Model(), SettingIdentifier(673), 6019);
  Set(Model(), SettingIdentifier(143), 6019);
  // A DEVMODE member counts only when its bit is set in dmFields, so the monochrome choice needs
  // both lines. They come before the services' devmode is initialised from this one.
  m_devmode.Get()->dmFields |= DM_COLOR;
  m_devmode.Get()->dmColor = DMCOLOR_MONOCHROME;
  m_servicesDevmode.Initialize_impl(m_devmode.Get());
  m_services = std::make_unique<ApplicationFeatureServices>(m_hPrinter, &m_servicesDevmode);
  // This mapping is the mark that ServicesReinitialised looks for later.
  m_services->SetMsTrayId(TRAY_1, 1, CQString(u"Tray 1"));
}

TicketBuilderJob::~TicketBuilderJob() {
  // The workflow objects go back to their library before its slot is
  // emptied.
  m_base.Lend(nullptr);
  m_wrapper.reset();
  m_otherWrapper.reset();
  m_services.reset();
  for (DWORD type = 1; type <= 3; ++type) SetWorkflowModuleHandle(type, nullptr);
  ghInstance = nullptr;
  FreeLibrary(m_hPluginStandIn);
  ClosePrinter(m_hPrinter);
}

// The first wrapper stays alive in m_wrapper; what changes is the pointer the base holds.
void TicketBuilderJob::UseWrapperWithoutModel() {
  m_otherWrapper = std::make_unique<TestRenderingModel>(m_hPrinter, nullptr);
  m_base.Lend(m_otherWrapper.get());
}

// The null printer keeps the workflow library from being initialised, while the model is the same
// one Model() returns, so settings made by a test still reach the builder.
void TicketBuilderJob::UseWrapperWithoutWorkflow() {
  m_otherWrapper = std::make_unique<TestRenderingModel>(nullptr, m_model.get());
  m_base.Lend(m_otherWrapper.get());
}

void TicketBuilderJob::UseNoWrapper() { m_base.Lend(nullptr); }

void TicketBuilderJob::SetDeviceTicketForm(LONG value) {
  // The option goes into an inner list, which is then added to the settings as a collection, so
  // the inner list has to be filled first.
  AttributeBytesRawList installed;
  installed.AddOptionValue(DEVICE_TICKET_FORM, value);
  AttributeBytesRawList settings;
  settings.AddCollection(DEVICE_COLLECTION, installed);
  // The job's own handle was opened with default access, which does not cover changing printer
  // settings, so a second handle is opened for the write and closed again.
  HANDLE hAdmin = testsupport::OpenPrinterWithAllAccess(m_printerName);
  ASSERT_NE(hAdmin, nullptr);
  EXPECT_EQ(DeviceSettingsManager::StoreDeviceSettingsInStorage(hAdmin, settings), ERROR_SUCCESS);
  ClosePrinter(hAdmin);
}

// The ticket permission is stored in the devmode before the bag is made from it. Counters are read
// and the old reports and ticket dropped just before the call, so a second Build is not mixed with
// the first. The product is a local and lives until the builder returns.
bool TicketBuilderJob::Build(const BuilderInputs& inputs) {
  AttributeBytesRawList job;
  job.AddBooleanValue(DEVMODE_TICKET_ALLOWED, inputs.fTicketAllowed);
  devmodetest::StoreJobSettings(m_devmode, job);
  QDevmode bag(m_devmode.Get());
  ProductData product = MakeProduct(inputs.product);
  for (DWORD counter : COUNTERS) m_countersBefore[counter] = Counter(counter);
  m_reports.Clear();
  m_ticket.clear();
  return m_base.GenerateQpif(m_hPrinter, m_devmode.Get(), &m_pdev, bag, m_ticket, inputs.pdlType, inputs.colorBits,
                             &product, inputs.fWithServices ? m_services.get() : nullptr,
                             inputs.fWithLanFax ? &m_lanFax : nullptr);
}

std::string TicketBuilderJob::TicketBytes() const {
  return std::string(m_ticket.bytes().begin(), m_ticket.bytes().end());
}

// The constructor registered one tray, so an empty list means that the mapping has been dropped
// since.
bool TicketBuilderJob::ServicesReinitialised() { return m_services->GetTrayHandler(false)->m_Trays.empty(); }

size_t TicketBuilderJob::BuilderReports() const { return m_reports.AssertionsFrom("RenBase::GenerateQpif").size(); }

ULONGLONG TicketBuilderJob::Counter(DWORD counter) const {
  return QelvoUtilities::GetProcmonDiagnosticCounter(CQString(m_printerName.c_str()), counter);
}

// Subtracts the reading Build took before its run: 5 before and 6 now gives 1. Readings exist for
// the counters in COUNTERS once Build has run; without one, 0 is subtracted and the printer's full
// total comes back.
ULONGLONG TicketBuilderJob::CountedInBuild(DWORD counter) const {
  const auto before = m_countersBefore.find(counter);
  return Counter(counter) - (before == m_countersBefore.end() ? 0 : before->second);
}

}  // namespace tickettest
