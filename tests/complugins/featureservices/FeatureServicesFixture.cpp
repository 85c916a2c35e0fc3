/*
 * Supplies what the services tests run on: a small data model and product data as JSON text,
 * builders for single capability records, and functions that write lists of records to the
 * printer's store. Records are written with the layout of their kind and one common seed, then
 * stored under the value name for that kind. The fixture holds the printer, the devmode and the
 * model, and the services it makes work on these, so they must not outlive it.
 */
#include "tests/complugins/featureservices/FeatureServicesFixture.h"

#include <string>

#include "outside/Coldra/FeatureServices.h"

using namespace capabilities;

namespace featureservicestest {

namespace {

// Has to equal the seed the capability object works out for this printer, since stored values are
// written with it; the reset test compares the two.
const DWORD kSeed = capabilitytest::CapabilityTestPrinter::ExpectedSeed();

// The tray table at the end has bins 15 and 1 only, although tray-2 (7123) is a valid media
// source. An answer for bin 2 therefore has to come from attached services and not from the model.
// Defaults appear both as ids (6436) and as names ("plain"), and feature 477 takes its content
// from 210 through copyOf.
constexpr std::string_view TEST_MODEL = R"json({
  "format": "qelvo-model",
  "formatVersion": 1,
  "dataModel": {
    "features": [
      { "id": 94, "name": "printer-resolution", "kind": "resolution", "resolutions": [[600, 600], [1200, 600]],
        "default": [1200, 600] },
      { "id": 210, "name": "media-col", "kind": "list-of-features",
        "features": [
          { "id": 168, "name": "media-size", "kind": "option",
            "values": [ { "id": 6430 }, { "id": 6436 }, { "id": 6431 }, { "id": 6453 } ], "default": 6436 },
          { "id": 175, "name": "media-type", "kind": "option",
            "values": [ { "id": 6800, "name": "plain" }, { "id": 6806, "name": "envelope" },
                        { "id": 7190, "name": "labels-tray" } ],
            "default": "plain" },
          { "id": 193, "name": "media-source", "kind": "option", "required": true,
            "values": [ { "id": 7165, "name": "auto-select" }, { "id": 7147, "name": "tray-1" },
                        { "id": 7123, "name": "tray-2" }, { "id": 7151, "name": "bypass-tray" },
                        { "id": 7190 } ],
            "default": "auto-select" },
          { "id": 238, "name": "media-units", "kind": "option",
            "values": [ { "id": 7491, "name": "millimetres" }, { "id": 7492, "name": "inches" } ],
            "default": "millimetres" }
        ] },
      { "id": 477, "name": "effective-media", "kind": "list-of-features",
        "features": [ { "copyOf": [210] } ] },
      { "id": 192, "name": "input-trays", "kind": "list-of-values",
        "item": { "kind": "list-of-features",
          "features": [ { "id": 710, "name": "tray-source", "kind": "option",
                          "values": [ { "id": 7147 }, { "id": 7123 } ] } ] } }
    ],
    "trays": [
      { "value": "auto-select", "bin": 15, "name": "Automatically select" },
      { "value": "tray-1", "bin": 1, "name": "Tray 1" }
    ]
  }
})json";

}  // namespace

// The view is on a string literal, so it stays valid for the whole run.
std::string_view TestModelText() { return TEST_MODEL; }

// Parses the text anew on every call, so each caller gets a definition of its own.
DataModelDefinition TestModel() { return DataModelDefinition::LoadFromText(TEST_MODEL, u"feature-services-model"); }

PaperCapsRecord Paper(WORD paperId, WORD formNumber, LONG width, LONG length, int value, int type,
                      std::u16string_view name) {
  // The braces zero every field that is not set below. Display units are metric for all papers
  // made here.
  PaperCapsRecord record{};
  record.wPaperId = paperId;
  record.wFormNumber = formNumber;
  record.lWidth = width;
  record.lLength = length;
  record.dwValueId = static_cast<DWORD>(value);
  record.dwDisplayUnits = VAL_UNITS_METRIC;
  record.dwPageSizeType = static_cast<DWORD>(type);
  WriteName(record.szName, name);
  return record;
}

BinCapsRecord Bin(WORD binId, int value, std::u16string_view name) {
  BinCapsRecord record{};
  record.wBinId = binId;
  record.dwValueId = static_cast<DWORD>(value);
  WriteName(record.szName, name);
  return record;
}

// The flag is stored as a number, 1 or 0, not as a bool.
ResolutionRecord ResolutionRow(DWORD kind, DWORD horizontal, DWORD vertical, bool fOfferedByFeature8) {
  ResolutionRecord record{};
  record.dwKind = kind;
  record.dwHorizontalDpi = horizontal;
  record.dwVerticalDpi = vertical;
  record.bOfferedByFeature8 = fOfferedByFeature8 ? 1 : 0;
  return record;
}

_tag_InputBinRec MappingEntry(WORD bin, int value, std::u16string_view name) {
  _tag_InputBinRec entry{};
  entry.wMsBinId = bin;
  entry.dwValueEnum = static_cast<DWORD>(value);
  WriteName(entry.szName, name);
  return entry;
}

// Builds the product data around the given format and answers null if that text does not load, so
// callers should check the result.
std::unique_ptr<ProductStringLoader> MakeLoader(std::u16string_view customSizeFormat, bool fMediaTypeInTrays) {
  std::string format;
  for (char16_t unit : customSizeFormat) {
    // The format lands inside a JSON string, so a quote or backslash gets a backslash in front:
    // a"b becomes a\"b. Each unit is then narrowed to one char, so the format must be plain ASCII.
    if (unit == u'"' || unit == u'\\') format += '\\';
    format += static_cast<char>(unit);
  }
  const std::string text = std::string(R"json({
  "format": "qelvo-model",
  "formatVersion": 1,
  "productData": {
    "modelName": "Feature Services Model",
    "productCode": "M177",
    "controllerFamily": 8434,
    "flags": { "mediaTypeInTrays": )json") +
                           (fMediaTypeInTrays ? "true" : "false") + R"json( },
    "strings": { "1311": ")json" +
                           format + R"json(", "2218": "Unknown tray" },
    "valueNames": { "7147": "Upper tray", "6800": "Plain paper", "7165": "Automatic" }
  }
})json";
  ProductData product;
  if (!product.InitializeFromText(text, u"feature-services-product")) return nullptr;
  return std::make_unique<ProductStringLoader>(product);
}

FeatureServicesFixture::FeatureServicesFixture()
    : devmode(devmodetest::CoreLayout::PostScript, devmodetest::POSTSCRIPT_CORE_SIZE) {
  // The model's value names are known from here on.
  TestModel();
}

// The whole list becomes one stored value. The layout passed to Write has to belong to the same
// record kind as the value name, here and in the other store functions.
void FeatureServicesFixture::StorePapers(const std::vector<PaperCapsRecord>& records) const {
  PaperCapsValue value;
  value.records = records;
  printer.Store(u"QPaperCaps", value.Write(PaperCapsLayout(), kSeed).bytes());
}

// A free function, for tests that have a printer but not this fixture.
void StoreBins(const capabilitytest::CapabilityTestPrinter& printer, const std::vector<BinCapsRecord>& records) {
  BinCapsValue value;
  value.records = records;
  printer.Store(u"QBinCaps", value.Write(BinCapsLayout(), kSeed).bytes());
}

void FeatureServicesFixture::StoreBins(const std::vector<BinCapsRecord>& records) const {
  // The qualification is needed: inside the member, a plain StoreBins would find the member itself
  // and hide the free function.
  featureservicestest::StoreBins(printer, records);
}

void FeatureServicesFixture::StoreResolutions(const std::vector<ResolutionRecord>& records) const {
  ResolutionsValue value;
  value.records = records;
  printer.Store(u"QResolutions", value.Write(ResolutionsLayout(), kSeed).bytes());
}

// Each call makes a separate object over the same printer and devmode, so one test can compare two
// of them.
std::unique_ptr<ApplicationFeatureServices> FeatureServicesFixture::MakeServices(ProductStringLoader* pLoader) {
  return std::make_unique<ApplicationFeatureServices>(nullptr, pLoader, devmode.Get(), printer.Handle());
}

DataModelManager& FeatureServicesFixture::Model() {
  // Made on first use and then kept, so pointers to its services taken in a test and those passed
  // by Attach refer to the same model.
  if (!m_model) m_model = std::make_unique<DataModelManager>(TestModel());
  return *m_model;
}

void FeatureServicesFixture::Attach(ApplicationFeatureServices& services) {
  DataModelManager& model = Model();
  // The settings services are left null on purpose of the provider path: the services get them
  // from the model, passed last.
  services.SetDatamodelServices(&model.GetFeatureServices(), nullptr, &model.GetFeatureServices(), &model);
}

}  // namespace featureservicestest
