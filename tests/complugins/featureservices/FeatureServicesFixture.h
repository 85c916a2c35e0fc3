// What the feature-services tests share: a printer on the test driver with
// its capability store, a devmode, a small data model with page sizes,
// media types, trays and resolutions, and stored capability records written
// as another process would.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "complugins/capabilities/CapabilityRecords.h"
#include "complugins/featureservices/ApplicationFeatureServices.h"
#include "outside/Brannel/ProductStringLoader.h"
#include "outside/Coldra/DataModelManager.h"
#include "tests/complugins/capabilities/CapabilityTestPrinter.h"
#include "tests/complugins/devmode/DevmodeFixture.h"

namespace featureservicestest {

// Values of the test model (the names follow the sample models).
constexpr int VAL_PLAIN = 6800;
constexpr int VAL_ENVELOPE_MEDIA = 6806;
constexpr int VAL_AUTO_SELECT = 7165;
constexpr int VAL_TRAY_1 = 7147;
constexpr int VAL_TRAY_2 = 7123;
constexpr int VAL_BYPASS_TRAY = 7151;
// A value that is both a media type and a tray (a tray named for its media).
constexpr int VAL_LABELS_TRAY = 7190;
constexpr int VAL_LETTER = 6430;
constexpr int VAL_A4 = 6436;
constexpr int VAL_LEGAL = 6431;
constexpr int VAL_DL = 6453;

// The test model's text: media-col (210) with media-size 168, media-type
// 175, media-source 193 and media-units 238; effective-media 477 with 210
// inside; input-trays 192 with tray-source 710; printer-resolution 94.
std::string_view TestModelText();
DataModelDefinition TestModel();

capabilities::PaperCapsRecord Paper(WORD paperId, WORD formNumber, LONG width, LONG length, int value, int type,
                                    std::u16string_view name);
capabilities::BinCapsRecord Bin(WORD binId, int value, std::u16string_view name);
capabilities::ResolutionRecord ResolutionRow(DWORD kind, DWORD horizontal, DWORD vertical, bool fOfferedByFeature8);
// Stores the bin records as the printer's capability record, as another
// process would.
void StoreBins(const capabilitytest::CapabilityTestPrinter& printer,
               const std::vector<capabilities::BinCapsRecord>& records);
// A tray mapping entry: a Windows bin mapped to a tray value under a name.
_tag_InputBinRec MappingEntry(WORD bin, int value, std::u16string_view name);

// A string loader with string 1311 (the custom-size format given), 2218
// "Unknown tray", names of the values 7147 "Upper tray" and 6800 "Plain
// paper", 7165 "Automatic", and whether media types may name trays.
std::unique_ptr<ProductStringLoader> MakeLoader(std::u16string_view customSizeFormat = u"Custom size (%s)",
                                                bool fMediaTypeInTrays = true);

class FeatureServicesFixture {
 public:
  FeatureServicesFixture();

  HANDLE Handle() const { return printer.Handle(); }
  DEVMODEW* Devmode() { return devmode.Get(); }

  void StorePapers(const std::vector<capabilities::PaperCapsRecord>& records) const;
  void StoreBins(const std::vector<capabilities::BinCapsRecord>& records) const;
  void StoreResolutions(const std::vector<capabilities::ResolutionRecord>& records) const;

  // Services bound to the printer and the devmode, without string loader.
  std::unique_ptr<ApplicationFeatureServices> MakeServices(ProductStringLoader* pLoader = nullptr);
  // The data model, made on first need.
  DataModelManager& Model();
  // Attaches the data model to the services.
  void Attach(ApplicationFeatureServices& services);

  capabilitytest::CapabilityTestPrinter printer;
  devmodetest::TestDevmode devmode;

 private:
  std::unique_ptr<DataModelManager> m_model;
};

}  // namespace featureservicestest
