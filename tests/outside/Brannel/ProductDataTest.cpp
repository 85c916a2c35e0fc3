// Product data and product strings from the printer models' model files:
// which model a printer has, the facts and switches of a model, its PDL
// commands and paths, and the refusal of malformed product data.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "outside/Brannel/ModelFiles.h"
#include "outside/Brannel/ProductData.h"
#include "outside/Brannel/ProductStringLoader.h"
#include "platform/Spooler.h"
#include "tests/support/DataFileRefusal.h"
#include "tests/support/PrinterFixture.h"
#include "tests/support/SampleMachine.h"
#include "tests/support/TempMachineDirectory.h"
#include "tests/support/TextEdits.h"

namespace {

// Closes the printer when the test leaves its scope, even through a failed ASSERT. In the tests it
// is declared after the temporary machine, so the handle is closed before the machine is taken
// down. A failed open leaves the handle null and nothing is closed.
class PrinterHandle {
 public:
  explicit PrinterHandle(const char16_t* name) { OpenPrinterW(name, &m_handle, nullptr); }
  ~PrinterHandle() {
    if (m_handle != nullptr) ClosePrinter(m_handle);
  }
  HANDLE Get() const { return m_handle; }

 private:
  HANDLE m_handle = nullptr;
};

// The valid model text that the other cases alter. Those cases quote fragments of it, spacing
// included, and name its commands by position, such as pdlCommands[3] for the PJL one, so
// reordering or reformatting it breaks them. The delimiter word is needed because "Custom (%s)"
// contains a bracket followed by a quote, which would end a plain raw string.
constexpr std::string_view PRODUCT = R"json({
  "format": "qelvo-model",
  "formatVersion": 1,
  "productData": {
    "modelName": "Test Model",
    "productCode": "M199",
    "controllerFamily": 8434,
    "info": { "QCPT_SUPPORT": "1.5" },
    "flags": { "sefOnly": true },
    "paths": { "16": "margins/TestModel.ini" },
    "pdlCommands": [
      { "name": "halvern-jobpatch-cmd", "pdl": 3, "command": "<< /JobPatch true >> setpagedevice\n" },
      { "name": "OutputBin", "option": "Top", "pdl": 3, "context": "booklet-job-body", "command": "booklet top" },
      { "name": "OutputBin", "option": "Top", "pdl": 3, "command": "plain top" },
      { "name": "OutputBin", "option": "Top", "pdl": 0, "command": "@PJL SET OUTBIN=UPPER" },
      { "name": "OutputBin", "pdl": 3, "command": "any bin" }
    ],
    "strings": { "1311": "Custom (%s)" },
    "valueNames": { "6430": "US Letter" }
  }
})json";

// The product part with one change.
std::string WithProductPart(const std::string& from, const std::string& to) {
  return testsupport::ReplacedOnce(std::string(PRODUCT), from, to);
}

TEST(ProductDataTest, APrinterHasTheModelItsPrinterDataNames) {
  testsupport::TempMachineDirectory machine;
  testsupport::CopySampleMachine(machine);

  PrinterHandle colour(u"Qelvo Office Colour");
  ProductData office;
  // No device identification is passed, so the model can come from nowhere but the printer data.
  // The getters below depend on this call having succeeded, hence the ASSERT.
  ASSERT_TRUE(office.Initialize(colour.Get(), CQString(), 2, CQString()));
  EXPECT_EQ(office.GetModelName(), CQString(u"Qelvo Colour Office 4500"));
  EXPECT_EQ(office.GetControllerFamily(true), 8430);
  EXPECT_EQ(office.GetPrinterProductUniqueId(), CQString(u"M130"));
  EXPECT_DOUBLE_EQ(office.GetPlatformVersion(), 3.8);
  EXPECT_TRUE(office.IsColorCapable());
  EXPECT_FALSE(office.IsQCPTSupported());
  EXPECT_EQ(office.GetInfo(CQString(u"KVDVERSION")), CQString(u"4.5.2"));
  CQString colourInfo;
  // The same kind of fact can be asked for by name, as above, or by number. The numbered form
  // reports by its return value whether the fact exists and puts the text in the second argument.
  EXPECT_TRUE(office.GetInfo(ProductData::INFO_COLOR_CAPABILITY, colourInfo));
  EXPECT_EQ(colourInfo, CQString(u"Color"));
  // Find gives -1 for no match, so this checks the file name and leaves the folder open.
  EXPECT_NE(office.GetDataFilePath().Find(u"QelvoColourOffice4500.qmodel.json"), -1);

  PrinterHandle mono(u"Qelvo Mono Compact");
  ProductData compact;
  ASSERT_TRUE(compact.Initialize(mono.Get()));
  EXPECT_EQ(compact.GetControllerFamily(), 11322);
  EXPECT_FALSE(compact.IsColorCapable());
  EXPECT_TRUE(compact.IsDriverCollationSupported());
  // Asked again after the second model was loaded: each ProductData keeps its own model, and
  // reading another does not disturb it.
  EXPECT_FALSE(office.IsDriverCollationSupported());
}

TEST(ProductDataTest, WithoutAModelInThePrinterDataTheDeviceIdentificationDecides) {
  testsupport::TempMachineDirectory machine;
  testsupport::CopySampleMachine(machine);
  platform::PrinterDefinition printer = testsupport::TestPrinterDefinition(u"Unnamed Model Printer");
  // An empty node takes away the model name that the helper's definition supplies, which leaves
  // the identification string as the source.
  printer.printerData = platform::registry::RegistryKeyNode();
  testsupport::AddPrinter(printer);
  PrinterHandle handle(u"Unnamed Model Printer");

  ProductData fromDevice;
  // The MDL field lacks the maker's name, yet the model found is "Qelvo Mono Compact 2100".
  EXPECT_TRUE(fromDevice.Initialize(handle.Get(), CQString(u"MFG:Qelvo;MDL:Mono Compact 2100;CMD:PS;")));
  EXPECT_EQ(fromDevice.GetModelName(), CQString(u"Qelvo Mono Compact 2100"));

  ProductData unknown;
  EXPECT_FALSE(unknown.Initialize(handle.Get(), CQString(u"MFG:Other;MDL:Laser 1;")));
  EXPECT_FALSE(unknown.IsInitialized());
  // An object without a model still answers, here with the fallback family 5001, so a caller has
  // to ask IsInitialized to tell a real family from the fallback.
  EXPECT_EQ(unknown.GetControllerFamily(), 5001);
  // The long field names MANUFACTURER and MODEL are accepted as well as MFG and MDL. Blanks around
  // the field name and its value are dropped, so " MODEL: Office 9 " gives "Office 9".
  EXPECT_EQ(ModelFiles::ModelNameFromIdentification(CQString(u"MANUFACTURER:Qelvo; MODEL: Office 9 ;")),
            CQString(u"Office 9"));
}

TEST(ProductDataTest, PdlCommandsAreFoundByNameOptionTypeAndContext) {
  ProductData product;
  // Reads the model from memory, with no machine set up. The second argument is the name that
  // stands at the front of refusal messages.
  ASSERT_TRUE(product.InitializeFromText(PRODUCT, u"test.qmodel.json"));
  struct Case {
    const char16_t* name;
    const char16_t* option;
    int pdl;
    const char16_t* context;
    const char* expected;  // null: no command
  };
  // Names compare without case, but option, type and context must fit exactly and nothing falls
  // back to a more general entry. Top without a context gives "plain top" although the booklet
  // entry comes first in the text; Top with an unlisted context gives nothing; Bottom does not
  // fall back to "any bin", which belongs to the empty option alone.
  const Case cases[] = {
      {u"halvern-jobpatch-cmd", u"", 3, u"", "<< /JobPatch true >> setpagedevice\n"},
      {u"HALVERN-JOBPATCH-CMD", u"", 3, u"", "<< /JobPatch true >> setpagedevice\n"},
      {u"OutputBin", u"Top", 3, u"", "plain top"},
      {u"OutputBin", u"Top", 3, u"booklet-job-body", "booklet top"},
      {u"OutputBin", u"Top", 3, u"non-booklet-job-body", nullptr},
      {u"OutputBin", u"Top", 0, u"", "@PJL SET OUTBIN=UPPER"},
      {u"OutputBin", u"Bottom", 3, u"", nullptr},
      {u"OutputBin", u"", 3, u"", "any bin"},
      {u"OutputBin", u"", 0, u"", nullptr},
      {u"OutputBin", u"", 3, u"booklet-job-body", nullptr},
      {u"lumbra-jobpatch-cmd", u"", 3, u"", nullptr},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(CQString(test.name).ToUtf8() + "/" + CQString(test.context).ToUtf8());
    ByteBuffer command;
    const bool found = product.GetPDLCommand(CQString(test.name), CQString(test.option), test.pdl, command, nullptr,
                                             CQString(test.context), true);
    EXPECT_EQ(found, test.expected != nullptr);
    if (test.expected != nullptr) {
      // The string is built with the buffer's own length, so the command needs no terminating
      // zero, and a stray extra byte would fail the comparison.
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(command.getLpbyte()), command.getDword()), test.expected);
    }
  }
  ByteBuffer wide;
  // With false as the last argument the same command comes back as 16-bit text, where the loop
  // above asked for single bytes.
  ASSERT_TRUE(product.GetPDLCommand(CQString(u"OutputBin"), CQString(u"Top"), 3, wide, nullptr, CQString(), false));
  EXPECT_EQ(wide.getAsStringValue(), CQString(u"plain top"));
}

TEST(ProductDataTest, FactsSwitchesPathsAndStrings) {
  ProductData product;
  ASSERT_TRUE(product.InitializeFromText(PRODUCT, u"test.qmodel.json"));
  EXPECT_TRUE(product.IsQCPTSupported()) << "level 1.5 without a switch";
  // The comparison includes the level itself: 1.5 meets a minimum of 1.5 and fails one of 2.0.
  EXPECT_TRUE(product.IsAcceptableMinimumQCPTLevel(1.5));
  EXPECT_FALSE(product.IsAcceptableMinimumQCPTLevel(2.0));
  EXPECT_TRUE(product.IsSEFOnlyProduct());
  // A switch that the model's flags do not list counts as off, and a fact it does not list reads
  // as an empty string.
  EXPECT_FALSE(product.UsesZavovarAPI());
  EXPECT_TRUE(product.GetInfo(CQString(u"QBDS_SUPPORT")).IsEmpty());

  testsupport::TempMachineDirectory machine;
  // The expected path is built from the driver's files folder, so a machine has to be in place
  // before paths are asked for.
  testsupport::CopySampleMachine(machine);
  CQString margins;
  ASSERT_TRUE(product.GetPath(ProductData::PATH_MARGINS_FILE, margins));
  // The model stores a path relative to the driver's folder under the number 16. GetPath puts the
  // folder in front and turns the slash round, so margins/TestModel.ini ends as
  // \margins\TestModel.ini below that folder. A path the model does not list gives false.
  EXPECT_EQ(margins, ModelFiles::GetDriverFilesFolder() + CQString(u"\\margins\\TestModel.ini"));
  EXPECT_FALSE(product.GetPath(ProductData::PATH_HELP_PAGES, margins));

  ProductStringLoader strings(product);
  // Strings and value names are separate tables: 1311 is looked up in "strings" and 6430 in
  // "valueNames". An unknown number, or a loader made without a product, gives an empty string.
  EXPECT_EQ(strings.LoadStringW(1311), CQString(u"Custom (%s)"));
  EXPECT_TRUE(strings.LoadStringW(1312).IsEmpty());
  EXPECT_EQ(strings.GetStringForValue(6430), CQString(u"US Letter"));
  EXPECT_TRUE(ProductStringLoader().LoadStringW(1311).IsEmpty());
}

TEST(ProductDataTest, MalformedProductDataIsRefusedByFileAndEntry) {
  struct Case {
    std::string text;
    const char* expected;
  };
  // Each expected text is a part of the message, naming the entry by its path from the top. Switch
  // names are compared with case, so "sefonly" is refused. The large numbers are picked so that
  // wrapping would look plausible: 4294967297 would become 1 in 32 bits, and 18446744073709551616
  // would become 0 in 64 bits, the very value it replaces. The doubled backslashes are JSON
  // escapes, since the raw string passes them on unchanged.
  const Case cases[] = {
      {WithProductPart(R"("productCode": "M199",)", ""), "test.qmodel.json: productData: \"productCode\" is missing"},
      {WithProductPart(R"("productCode": "M199")", R"("productCode": "M19")"),
       "test.qmodel.json: productData.productCode: a product code has four characters"},
      {WithProductPart(R"("sefOnly": true)", R"("sefonly": true)"), "productData.flags.sefonly: not a known switch"},
      {WithProductPart(R"("margins/TestModel.ini")", R"("../../etc/passwd")"),
       "productData.paths.16: expected a path inside the driver's folder"},
      {WithProductPart(R"("margins/TestModel.ini")", R"("C:\\Windows\\win.ini")"),
       "productData.paths.16: expected a path inside the driver's folder"},
      {WithProductPart(R"("pdl": 0,)", R"("pdl": "PJL",)"), "productData.pdlCommands[3].pdl: expected a whole number"},
      {WithProductPart(R"x("1311": "Custom (%s)")x", R"x("x1311": "Custom (%s)")x"),
       "productData.strings: \"x1311\" is not a number"},
      // Whole numbers that do not fit are refused, not wrapped.
      {WithProductPart(R"("controllerFamily": 8434)", R"("controllerFamily": 18446744073709551615)"),
       "test.qmodel.json: productData.controllerFamily: the number is out of range"},
      {WithProductPart(R"("pdl": 0,)", R"("pdl": 18446744073709551616,)"),
       "productData.pdlCommands[3].pdl: the number is out of range"},
      {WithProductPart(R"("productData": {)",
                       R"("deviceSettings": [ { "id": 926, "integer": 4294967297 } ], "productData": {)"),
       "test.qmodel.json: deviceSettings[0].integer: the number is out of range"},
      // A misspelt member is refused, not passed over.
      {WithProductPart(R"("flags":)", R"("flag":)"), "test.qmodel.json: productData.flag: not a known member"},
      {WithProductPart(R"("context": "booklet-job-body")", R"("contxt": "booklet-job-body")"),
       "test.qmodel.json: productData.pdlCommands[1].contxt: not a known member"},
      {WithProductPart(R"("productData": {)", R"("deviceSetings": [], "productData": {)"),
       "test.qmodel.json: deviceSetings: not a known member"},
      {WithProductPart(R"("productData": {)",
                       R"("deviceSettings": [ { "id": 926, "colection": [] } ], "productData": {)"),
       "test.qmodel.json: deviceSettings[0].colection: not a known member"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.expected);
    ProductData product;
    // The helper runs the call and returns the message it was refused with, so a text that is
    // wrongly accepted shows up as a failed search below.
    const std::string refusal =
        testsupport::RefusalOf([&] { product.InitializeFromText(test.text, u"test.qmodel.json"); });
    EXPECT_NE(refusal.find(test.expected), std::string::npos) << refusal;
    // A refused text leaves the object without a model; the parts read before the faulty entry do
    // not count.
    EXPECT_FALSE(product.IsInitialized());
  }
}

// The message with which reading the text is refused, or "(accepted)".
std::string RefusalOf(const std::string& text) {
  ProductData product;
  // The qualifier is needed: without it the name would mean this function, which takes a text and
  // not a callable.
  return testsupport::RefusalOf([&] { product.InitializeFromText(text, u"test.qmodel.json"); });
}

TEST(ProductDataTest, NumberedKeysAreWrittenOneWayAndFitTheirNumbers) {
  struct Case {
    const char* member;  // "strings" (numbers 0 to 4294967295) or "infoNumbers" (0 to 2147483647)
    const char* key;
    unsigned number;       // the number read, when accepted
    const char* refusal;  // null: accepted
  };
  // A key must be the plain decimal form of its number, so blanks, signs, leading zeros,
  // hexadecimal and fractions are refused as "not a number"; "0" is accepted but "00" is not.
  // Well-formed keys are then held to the member's range: 4294967295 is the last for "strings" and
  // 2147483647 the last for "infoNumbers". 18446744073709551617 would wrap to 1 in 64 bits and
  // must be refused as well.
  const Case cases[] = {
      {"strings", "0", 0, nullptr},
      {"strings", "1311", 1311, nullptr},
      {"strings", "4294967295", 4294967295u, nullptr},
      {"infoNumbers", "2147483647", 2147483647, nullptr},
      {"strings", " 1311", 0, "productData.strings: \" 1311\" is not a number"},
      {"strings", "1311 ", 0, "productData.strings: \"1311 \" is not a number"},
      {"strings", "13 11", 0, "productData.strings: \"13 11\" is not a number"},
      {"strings", "+1311", 0, "productData.strings: \"+1311\" is not a number"},
      {"strings", "-1", 0, "productData.strings: \"-1\" is not a number"},
      {"strings", "01311", 0, "productData.strings: \"01311\" is not a number"},
      {"strings", "00", 0, "productData.strings: \"00\" is not a number"},
      {"strings", "0x51F", 0, "productData.strings: \"0x51F\" is not a number"},
      {"strings", "1311.0", 0, "productData.strings: \"1311.0\" is not a number"},
      {"strings", "", 0, "productData.strings: \"\" is not a number"},
      {"strings", "4294967296", 0, "productData.strings: \"4294967296\" is out of range"},
      {"strings", "18446744073709551617", 0, "productData.strings: \"18446744073709551617\" is out of range"},
      {"infoNumbers", "014", 0, "productData.infoNumbers: \"014\" is not a number"},
      {"infoNumbers", "2147483648", 0, "productData.infoNumbers: \"2147483648\" is out of range"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(std::string(test.member) + " \"" + test.key + "\"");
    // The whole "strings" member is exchanged, so the text holds just the one key under test. For
    // infoNumbers and 014 the new part reads "infoNumbers": { "014": "Text" }.
    const std::string text =
        WithProductPart(R"x("strings": { "1311": "Custom (%s)" })x",
                        std::string("\"") + test.member + "\": { \"" + test.key + "\": \"Text\" }");
    if (test.refusal != nullptr) {
      // The message is compared in full here, unlike the partial search for malformed data, so an
      // addition to its wording would be noticed.
      EXPECT_EQ(RefusalOf(text), std::string("test.qmodel.json: ") + test.refusal);
      continue;
    }
    ProductData product;
    ASSERT_TRUE(product.InitializeFromText(text, u"test.qmodel.json"));
    CQString read;
    // The two members are read through different calls. GetInfo takes a signed number, and the
    // cast loses nothing because accepted infoNumbers keys end at 2147483647.
    if (std::string(test.member) == "strings") {
      read = ProductStringLoader(product).LoadStringW(test.number);
    } else {
      EXPECT_TRUE(product.GetInfo(static_cast<int>(test.number), read));
    }
    EXPECT_EQ(read, CQString(u"Text"));
  }
}

TEST(ProductDataTest, AKeyGivenTwiceIsRefusedWithItsLine) {
  struct Case {
    std::string text;
    const char* repeated;  // the text of the second key, whose line is named
    const char* expected;
  };
  // In the first case both keys stand on one line; in the second the added "flags" gets a line of
  // its own.
  const Case cases[] = {
      {WithProductPart(R"x("1311": "Custom (%s)")x", R"x("1311": "Custom (%s)", "1311": "Other")x"),
       "\"1311\": \"Other",
       "test.qmodel.json: productData.strings: \"1311\" is given twice"},
      {WithProductPart(R"("valueNames": {)", "\"flags\": {},\n    \"valueNames\": {"), "\"flags\": {}",
       "test.qmodel.json: productData: \"flags\" is given twice"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.expected);
    // Find stops at the first match, so the searched text must fit the second key alone. It does:
    // the first 1311 is followed by "Custom", and the first "flags" does not have empty braces.
    const std::string before = test.text.substr(0, test.text.find(test.repeated));
    const std::string line = std::to_string(1 + std::count(before.begin(), before.end(), '\n'));
    EXPECT_EQ(RefusalOf(test.text), std::string(test.expected) + " (line " + line + ")");
  }
}

}  // namespace

namespace {

TEST(ProductDataTest, AMalformedModelFileKeepsNoOtherModelFromBeingFound) {
  testsupport::TempMachineDirectory machine;
  testsupport::CopySampleMachine(machine);
  // The text breaks off before its closing brace and lies in the folder where the sample machine's
  // model files are looked for.
  machine.WriteFile("spool/drivers/x64/3/Broken.qmodel.json", "{ \"format\": \"qelvo-model\"");
  EXPECT_FALSE(ModelFiles::FindModelFile(CQString(u"Qelvo Mono Compact 2100")).IsEmpty());
  // When no file has the wanted model, the unreadable one is reported instead of a plain "not
  // found", since it might have been the one. As long as another file matches, as above, its fault
  // does not stop the search.
  const std::string refusal = testsupport::RefusalOf([] { ModelFiles::FindModelFile(CQString(u"Qelvo Laser 9")); });
  EXPECT_NE(refusal.find("Broken.qmodel.json: the text is not valid JSON"), std::string::npos) << refusal;
}

}  // namespace
