// What the value-mapper and paper-mapping tests share: a data model with
// what the mapper reads, a devmode access by the private devmode's offsets
// that logs each feature written, and a manager over it that takes part in
// the model as the data model drives its sources.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "complugins/devmode/MsDevmodeUsingReverseEngineering.h"
#include "complugins/devmode/MsFeatureManager.h"
#include "complugins/devmode/QDevmode.h"
#include "outside/Coldra/DataModelManager.h"
#include "tests/complugins/devmode/DevmodeFixture.h"

namespace devmodetest {

// Values of the mapping model.
constexpr int VAL_LETTER = 6430;
constexpr int VAL_LEGAL = 6431;
constexpr int VAL_A4 = 6436;
constexpr int VAL_A4_PLUS = 6560;      // a second size with MS id 9 and A4's dimensions
constexpr int VAL_SIZE_118 = 6561;     // MS id 118
constexpr int VAL_SIZE_119 = 6562;     // MS id 119
constexpr int VAL_NAMED_FORM = 6563;   // form "Named Form", no MS id
constexpr int VAL_KEPT_SIZE = 6732;    // the size the devmode does not take
constexpr int VAL_AUTO_TRAY = 7165;
constexpr int VAL_TRAY_1 = 7147;       // bin 1
constexpr int VAL_TRAY_2 = 7123;       // bin 2
constexpr int VAL_TRAY_NO_BIN = 7149;  // offered, with no Windows bin
constexpr int VAL_SHEET_AS_DOCUMENT = 7261;
constexpr int VAL_SHEET_BOOKLET = 7260;
constexpr int VAL_STANDARD_MARGINS = 8010;
constexpr int VAL_NO_MARGINS = 8011;

struct MappingModelOptions {
  bool fWithFeature201 = false;  // the tray is not written to the devmode
  const char* colorDefault = "true";  // the default of 247, or nullptr for no 247
};

// The model: copies range 43, sides 46, media-col 210 (page size 168 with
// the sizes above, custom size 164, tray 193), 477 and 478 as copies of
// 210, 216, 219, 247, 311, and optionally 201.
std::string MappingModelText(const MappingModelOptions& options = {});
std::unique_ptr<DataModelManager> MakeMappingModel(const MappingModelOptions& options = {});

// Access by the private devmode's offsets that logs every feature written
// (feature, value as handed over).
class RecordingAccess final : public MsDevmodeUsingReverseEngineering {
 public:
  using MsDevmodeUsingReverseEngineering::MsDevmodeUsingReverseEngineering;
  void SetMsFeatureValue(DWORD dwFeature, DWORD dwValue, bool fAsValueEnum) override;

  // The features written so far, each once, in the order first written.
  std::vector<DWORD> WrittenFeatures() const;
  // The last value written to a feature; 0 when none was.
  DWORD LastWritten(DWORD dwFeature) const;
  bool WasWritten(DWORD dwFeature) const;

  std::vector<std::pair<DWORD, DWORD>> writes;
};

// A devmode of the driver's layout, its bag, a recording access object
// and a manager over them.
class MappedDevmode {
 public:
  explicit MappedDevmode(ULONGLONG capabilities);

  DEVMODEW* Dm() { return devmode.Get(); }
  // Lets the manager take part in the model as the data model drives it,
  // and spends its one tray notification.
  void Populate(DataModelManager& model);
  // A mapping model that the manager has taken part in.
  std::unique_ptr<DataModelManager> MakePopulatedModel(const MappingModelOptions& options = {});

  TestPrinter printer;
  TestDevmode devmode;
  QDevmode qdm;
  RecordingAccess access;
  MsFeatureManager manager;
};

}  // namespace devmodetest
