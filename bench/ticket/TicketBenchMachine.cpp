#include "bench/ticket/TicketBenchMachine.h"

#include <filesystem>
#include <stdexcept>
#include <string>

#include "complugins/devmode/QDevmode.h"
#include "complugins/module/ModuleInstance.h"
#include "outside/Brannel/AttributeBytesRawList.h"
#include "outside/Brannel/PersistentAttributes.h"
#include "outside/Brannel/PrintDriver.h"
#include "platform/Devmode.h"
#include "platform/MachineDirectory.h"
#include "platform/Modules.h"
#include "platform/Registry.h"
#include "platform/Spooler.h"
#include "platform/TextConversion.h"
#include "tests/complugins/devmode/DevmodeFixture.h"
#include "tests/complugins/ticket/JobFieldsFixture.h"
#include "tests/support/BuiltModules.h"
#include "tests/support/ByteBuilders.h"
#include "tests/support/PrinterFixture.h"
#include "tests/support/SampleMachine.h"
#include "tests/support/TestFiles.h"

namespace ticketbench {

namespace {

namespace fs = std::filesystem;

constexpr char SAMPLE_MODEL[] = "QelvoColourOffice6800.qmodel.json";
constexpr char SAMPLE_MARGINS[] = "QelvoColourOffice6800.margins.ini";
// The grown model is written twice: under the sample's own file name for the XML printer, and with
// the DSC ticket form added under this one.
constexpr char DSC_MODEL_FILE[] = "QelvoColourOffice6800Dsc.qmodel.json";
constexpr char16_t XML_MODEL_NAME[] = u"Qelvo Colour Office 6800";
// One constant serves as the modelName inside the DSC model file and as the DSC printer's
// qUPDCurrentModel, so the two cannot drift apart.
constexpr char16_t DSC_MODEL_NAME[] = u"Qelvo Colour Office 6800 DSC";
constexpr char16_t XML_PRINTER[] = u"Office Colour XML Ticket";
constexpr char16_t DSC_PRINTER[] = u"Office Colour DSC Ticket";

// A PostScript colour driver: the ticket's colour bits (0x1800) say colour.
constexpr ULONGLONG DRIVER_CAPABILITIES = platform::kDriverPdlPostScript | 0x800 | 0x2;
// The mask spans 0x1000 and 0x800; the capabilities above set 0x800.
constexpr ULONGLONG TICKET_COLOR_MASK = 0x1800;
// The sample model's Windows bin of tray 2.
constexpr SHORT TRAY_2_BIN = 2;

// The plug-in's stand-in (whose folder the plug-in's code takes for its
// own), the validation's library and the workflow libraries it may load.
const char* const BUILT_MODULES[] = {"WorkflowTestPluginStandIn.dll", "Ostrel.dll", "Tesmar.dll", "Vorlek.dll",
                                     "Dormek.dll"};

// The job's settings as an application leaves them: a two-sided, collated,
// colour job of three copies on A4 asking for tray 2, named, with every third
// added option away from its default. The finishing is the model's
// default (a staple and a punch).
ByteBuffer MakeJobDevmode(const ModelGrowth& growth) {
  AttributeBytesRawList settings;
  settings.AddBooleanValue(286, true);  // the job may carry a ticket
  settings.AddOptionValue(36, 7890);    // job type: normal print
  settings.AddIntegerValue(43, 3);      // copies
  settings.AddOptionValue(45, 5410);    // collated
  settings.AddOptionValue(46, 5421);    // two-sided, long edge
  settings.AddOptionValue(52, 5473);    // normal quality
  settings.AddStringValue(78, CQString(u"Quarterly figures for the regional offices"));
  settings.AddBooleanValue(247, true);  // colour
  AttributeBytesRawList media;
  media.AddOptionValue(168, 6436);  // A4
  media.AddOptionValue(175, 6800);  // plain
  media.AddOptionValue(193, 7123);  // tray 2
  settings.AddCollection(210, media);
  // Value index 1 is the second value, while the model's default is the first. With six values per
  // option, option 3 is feature 40004 and gets 60001 + 3 * 6 + 1 = 60020, its default being 60019.
  // An option needs at least two values for this: with one, the number would belong to the next
  // option.
  for (int option = 0; option < growth.extraOptions; option += 3) {
    settings.AddOptionValue(static_cast<AttributeBytesFeatureId>(FIRST_EXTRA_OPTION + option),
                            ExtraOptionValue(growth, option, 1));
  }
  PersistentAttributes attributes;
  attributes.SetAttributeBytesListForNameSpace(PersistentAttributes::GetDataModelDocPropNameSpaceId(), settings);

  devmodetest::TestDevmode devmode(devmodetest::CoreLayout::PostScript);
  // The public fields, which the model takes over the list's values.
  DEVMODEW& pub = *devmode.Get();
  // A member of a DEVMODEW counts only when its dmFields flag is set, so each assignment below
  // needs its flag here.
  pub.dmFields |= DM_PAPERSIZE | DM_COPIES | DM_DEFAULTSOURCE | DM_COLOR | DM_DUPLEX | DM_COLLATE;
  // These repeat what the list above says (A4, three copies, tray 2, colour, long edge, collated),
  // so the job means the same whichever side a reader takes.
  pub.dmPaperSize = DMPAPER_A4;
  pub.dmCopies = 3;
  pub.dmDefaultSource = TRAY_2_BIN;
  pub.dmColor = DMCOLOR_COLOR;
  pub.dmDuplex = DMDUP_VERTICAL;
  pub.dmCollate = DMCOLLATE_TRUE;
  QDevmode writer(devmode.Get());
  // StoreItem changes only the writer's map; the devmode's block is filled by GenerateBinary,
  // which fails when the items outgrow it, as a much larger extraOptions could make them.
  writer.StoreItem(DEVMODE_KEY_DATAMODEL_DATA, attributes.GetPersistentAttributesState());
  if (!writer.GenerateBinary()) throw std::runtime_error("the job's settings do not fit the devmode's block");
  // The bytes are copied out because the fixture that holds them ends with this function.
  return ByteBuffer(devmode.Bytes(), static_cast<DWORD>(devmode.Size()));
}

// Registers a printer and its driver, with the model's name in the printer's driver data, and
// opens it. The caller owns the handle and has to close it.
HANDLE AddModelPrinter(const std::u16string& name, const std::u16string& modelName) {
  platform::PrinterDefinition printer = testsupport::TestPrinterDefinition(name);
  printer.printerData.FindSubkey(u"PrinterDriverData")
      ->SetValue(u"qUPDCurrentModel", REG_SZ, testsupport::WideTextBytes(modelName));
  platform::PrinterDriverDescription driver = testsupport::TestDriverDescription();
  driver.capabilities = DRIVER_CAPABILITIES;
  testsupport::AddPrinter(printer, driver);
  HANDLE handle = nullptr;
  if (!OpenPrinterW(name.c_str(), &handle, nullptr)) throw std::runtime_error("cannot open a benchmark printer");
  return handle;
}

// Needs the model files already in the driver folder and ghInstance set, which is why the
// constructor calls it last for the printers.
std::unique_ptr<ProductData> PrinterProduct(HANDLE hPrinter) {
  auto product = std::make_unique<ProductData>();
  if (!product->Initialize(hPrinter)) throw std::runtime_error("the grown model gives no product data");
  return product;
}

}  // namespace

TicketBenchMachine::TicketBenchMachine(const ModelGrowth& growth) {
  const fs::path driverFolder = platform::PrinterDriverFilesFolder();
  for (const char* module : BUILT_MODULES) testsupport::InstallBuiltModule(module, driverFolder);

  const nlohmann::json sample =
      nlohmann::json::parse(testsupport::ReadWholeFile(testsupport::SampleDriverFile(SAMPLE_MODEL)));
  const nlohmann::json grown =
      GrowOfficeModel(sample, nlohmann::json::parse(tickettest::JOB_FIELDS_MODEL), growth);
  m_modelFeatures = static_cast<int>(grown.at("dataModel").at("features").size());
  testsupport::WriteWholeFile(driverFolder / SAMPLE_MODEL, grown.dump(1));
  testsupport::WriteWholeFile(driverFolder / DSC_MODEL_FILE,
                              WithDscTicketForm(grown, platform::Utf16ToUtf8(DSC_MODEL_NAME)).dump(1));
  fs::copy_file(testsupport::SampleDriverFile(SAMPLE_MARGINS), driverFolder / SAMPLE_MARGINS);

  // Loaded by its full path in the driver folder, so that the folder of the handle stored in
  // ghInstance is the one with the model files.
  m_hPluginStandIn = LoadLibraryExW(
      platform::WindowsPath(driverFolder / "WorkflowTestPluginStandIn.dll").c_str(), nullptr, 0);
  if (m_hPluginStandIn == nullptr) throw std::runtime_error("cannot load the plug-in's stand-in");
  ghInstance = m_hPluginStandIn;

  m_printers[static_cast<int>(TicketForm::Xml)] = AddModelPrinter(XML_PRINTER, XML_MODEL_NAME);
  m_printers[static_cast<int>(TicketForm::Dsc)] = AddModelPrinter(DSC_PRINTER, DSC_MODEL_NAME);
  // The enumerators of TicketForm are 0 and 1, so the loop index is the form.
  for (int form = 0; form < 2; ++form) m_products[form] = PrinterProduct(m_printers[form]);
  m_jobDevmode = MakeJobDevmode(growth);
}

TicketBenchMachine::~TicketBenchMachine() {
  m_products = {};
  for (HANDLE printer : m_printers) {
    if (printer != nullptr) ClosePrinter(printer);
  }
  ghInstance = nullptr;
  if (m_hPluginStandIn != nullptr) FreeLibrary(m_hPluginStandIn);
}

ULONGLONG TicketBenchMachine::PdlType() const { return DRIVER_CAPABILITIES; }

// Asked of the printer's driver through its handle rather than taken from the constant, so the
// answer follows the path a job would use.
ULONGLONG TicketBenchMachine::ColorBits(TicketForm form) const {
  return PrintDriver::GetDriverCapability(Printer(form), TICKET_COLOR_MASK);
}

}  // namespace ticketbench
