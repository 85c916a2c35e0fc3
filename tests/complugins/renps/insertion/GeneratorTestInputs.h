// What the generators' tests give the generator object: a printer model's
// product data as text, feature services with a tray mapping, the settings
// of a saved job, and the rotation records of a job.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "complugins/devmode/QDevmode.h"
#include "complugins/featureservices/ApplicationFeatureServices.h"
#include "complugins/insertion/QPdlInsertionData.h"
#include "complugins/renps/insertion/QPSInsertionCode.h"
#include "outside/Brannel/AttributeBytesRawList.h"
#include "outside/Brannel/Dimension.h"
#include "outside/Coldra/InputBinRec.h"
#include "tests/complugins/devmode/DevmodeFixture.h"
#include "tests/complugins/devmode/JobSettings.h"
#include "tests/complugins/insertion/InsertionListDriver.h"

namespace insertiontest {

// A product of the family with the given switches and PDL commands (JSON
// array members); a colour device unless told otherwise.
inline std::string ProductText(int family, const char* code, bool zavovar, const std::string& commands,
                               bool colour = true) {
  return std::string(R"({ "format": "qelvo-model", "formatVersion": 1, "productData": { "modelName": "Header Test",)") +
         " \"productCode\": \"" + code + "\", \"controllerFamily\": " + std::to_string(family) +
         ", \"infoNumbers\": { \"14\": \"" + (colour ? "Color" : "Mono") + "\" }" +
         ", \"flags\": { \"usesZavovarApi\": " + (zavovar ? "true" : "false") + " }, \"pdlCommands\": [" + commands +
         "] } }";
}

// Feature services with a tray mapping of the given trays, the emulation
// name, and the debug text of each tray's mapping entry.
class MappedTrays : public ApplicationFeatureServices {
 public:
  MappedTrays(HANDLE hPrinter, QDevmode* pDevmode, std::vector<WORD> bins, CQString emulation,
              std::function<CQString(DWORD)> entryText)
      : ApplicationFeatureServices(hPrinter, pDevmode),
        m_bins(std::move(bins)),
        m_emulation(std::move(emulation)),
        m_entryText(std::move(entryText)) {}
  bool IsTrayMappingEnabled() override { return true; }
  void GetMappedTrays(std::vector<_tag_InputBinRec>& trays) override {
    trays.clear();
    for (WORD bin : m_bins) {
      _tag_InputBinRec tray{};
      tray.wMsBinId = bin;
      trays.push_back(tray);
    }
  }
  CQString GetMappingDriverEmulation() override { return m_emulation; }
  CQString GetMappingEntriesDebug(DWORD msBinId) override { return m_entryText(msBinId); }

 private:
  std::vector<WORD> m_bins;
  CQString m_emulation;
  std::function<CQString(DWORD)> m_entryText;
};

// The records that Add180DegreeRotation adds for a Letter page of a job
// with the N-up value (feature 215), as the list writes them at the point
// on page 1.
inline std::vector<std::string> RotationRecords(devmodetest::TestDevmode& devmode, LONG nup, bool fRotate,
                                                DWORD point) {
  AttributeBytesRawList settings;
  settings.AddOptionValue(215, nup);
  devmodetest::StoreJobSettings(devmode, settings);
  QDevmode job(devmode.Get());
  QPdlInsertionData list;
  PdlInsertion record;
  list.StartUpdate();
  QPSInsertionCode::Add180DegreeRotation(job, record, list, Dimension(612, Dimension::UNITS_POINTS),
                                         Dimension(2794, Dimension::UNITS_TENTHS_OF_MILLIMETER), fRotate);
  list.UpdateDone();
  return Drain(list, point, 1);
}

}  // namespace insertiontest
