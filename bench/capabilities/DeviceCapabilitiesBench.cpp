// What a DeviceCapabilities query and a capability rebuild cost.
//
// Queries: DC_PAPERS and DC_PAPERNAMES over 374 paper records, DC_BINS over
// 10 bins, DC_ENUMRESOLUTIONS over 6 resolutions and the whole paper records
// (65525), each as the first query of a new object (the store is read) and
// repeated on one object, and each counting only against filling a buffer;
// the counter "store_reads" is the store reads per query.
// Rebuild: UpdateCapabilities of every record from a data model of 120 page
// sizes, 10 trays, 20 media types and 6 resolutions, then the write-back of
// an unchanged rebuild; the counter "values_written" must stay 0.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "complugins/capabilities/CapabilityRecords.h"
#include "complugins/capabilities/MSDeviceCapabilities.h"
#include "outside/Brannel/OperatingSystem.h"
#include "outside/Brannel/ProductData.h"
#include "outside/Coldra/DataModelDefinition.h"
#include "outside/Coldra/DataModelManager.h"
#include "tests/complugins/capabilities/CapabilityTestPrinter.h"

using namespace capabilities;

namespace {

// A printer whose store holds 374 papers, 10 bins and 6 resolutions.
struct QueriedPrinter {
  capabilitytest::CapabilityTestPrinter printer;

  // The three values are put straight into the store under their value names, without a
  // capabilities object, so the first query of an object has to read them from there.
  QueriedPrinter() {
    OperatingSystem::OverrideModuleNameForTesting(CQString(u"printhost"));
    // The paper, bin and resolution values are all written with this one seed, the one the test
    // printer expects; a value added here needs it too.
    const DWORD seed = capabilitytest::CapabilityTestPrinter::ExpectedSeed();
    PaperCapsValue paper;
    // Ids run from 1 to 374 and no two papers share a size: the first is 1000 by 2000, the last
    // 1373 by 2373.
    for (int i = 0; i < 374; ++i) {
      PaperCapsRecord record{};
      record.wPaperId = static_cast<WORD>(i + 1);
      record.lWidth = 1000 + i;
      record.lLength = 2000 + i;
      record.dwPageSizeType = 25001;
      // The letter repeats after 26 papers, so names are not unique: papers 1 and 27 are both
      // "Paper size A". Lookups that need one paper must go by id or size.
      WriteName(record.szName, u"Paper size " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)));
      paper.records.push_back(record);
    }
    printer.Store(u"QPaperCaps", paper.Write(PaperCapsLayout(), seed).bytes());
    BinCapsValue bins;
    for (int i = 0; i < 10; ++i) {
      BinCapsRecord record{};
      record.wBinId = static_cast<WORD>(i + 1);
      record.dwValueId = static_cast<DWORD>(7100 + i);
      WriteName(record.szName, u"Tray");
      bins.records.push_back(record);
    }
    printer.Store(u"QBinCaps", bins.Write(BinCapsLayout(), seed).bytes());
    ResolutionsValue resolutions;
    for (int i = 0; i < 6; ++i) {
      ResolutionRecord record{};
      // The first resolution is of kind 0 and the other five of kind 1; the values are square and
      // go from 300 to 1800 dpi in steps of 300.
      record.dwKind = i == 0 ? 0 : 1;
      record.dwHorizontalDpi = static_cast<DWORD>(300 * (i + 1));
      record.dwVerticalDpi = record.dwHorizontalDpi;
      resolutions.records.push_back(record);
    }
    printer.Store(u"QResolutions", resolutions.Write(ResolutionsLayout(), seed).bytes());
  }
};

// Arguments: index, 1 repeated on one object (0: a new object per query),
// 1 with an output buffer (0: the count only).
void BM_DeviceCapabilitiesQuery(benchmark::State& state) {
  // One run times a single query form. The object asked is either `shared`, kept for the whole
  // run, or a new one per iteration; `object` points to whichever applies, so the timed call is
  // the same code in both cases.
  QueriedPrinter stored;
  const WORD index = static_cast<WORD>(state.range(0));
  const bool fRepeated = state.range(1) != 0;
  const bool fBuffer = state.range(2) != 0;
  // Sized for the whole paper records, which index 65525 returns; it must grow if the printer is
  // given more than 374 papers.
  std::vector<BYTE> out(fBuffer ? 374 * sizeof(PaperCapsRecord) : 0);
  auto shared = stored.printer.MakeBoundObject();
  DWORD reads = 0;
  for (auto _ : state) {
    std::unique_ptr<MSDeviceCapabilities> fresh;
    MSDeviceCapabilities* object = shared.get();
    if (!fRepeated) {
      // Making the new object is kept out of the time, so that the first query is measured and not
      // the binding.
      state.PauseTiming();
      fresh = stored.printer.MakeBoundObject();
      object = fresh.get();
      state.ResumeTiming();
    }
    // The object's count of reads runs on across queries, so the difference around the call is
    // added up. Both readings must be taken before a fresh object is released below.
    const DWORD before = object->GetAnswerStoreReads();
    DWORD answer = 0;
    // A null output buffer asks for the count alone. The null is passed explicitly because data()
    // of an empty vector need not be null.
    const HRESULT hr = object->GetCachedDeviceCapabilities(nullptr, stored.printer.Handle(), nullptr, index,
                                                           fBuffer ? out.data() : nullptr, nullptr, nullptr, 0,
                                                           &answer);
    reads += object->GetAnswerStoreReads() - before;
    benchmark::DoNotOptimize(hr);
    benchmark::DoNotOptimize(answer);
    if (!fRepeated) {
      // Released here with the timer stopped; left to the end of the scope, the destructor would
      // run inside the measured time.
      state.PauseTiming();
      fresh.reset();
      state.ResumeTiming();
    }
  }
  // Repeated runs have no warm-up query, so a read made by the first one is spread over the run:
  // one read in 1,000 iterations shows as 0.001, not 0. With a new object per query the value is
  // the full number of reads for a first query.
  state.counters["store_reads"] = benchmark::Counter(static_cast<double>(reads) / state.iterations());
}
// Five indexes, each repeated or not and with or without a buffer, give 5 x 2 x 2 = 20 runs.
BENCHMARK(BM_DeviceCapabilitiesQuery)
    ->ArgNames({"index", "repeated", "buffer"})
    ->ArgsProduct({{2, 16, 6, 13, 65525}, {0, 1}, {0, 1}});

// A model file of 120 page sizes (20 standard, 100 of the model), 10 trays,
// 20 media types and 6 resolutions.
std::string LargeModel() {
  // These twenty ids stand in the media-size values without a name and get no entry in the model's
  // own pageSizes list, unlike the hundred added below.
  std::string sizes = R"({ "id": 6430 }, { "id": 6431 }, { "id": 6432 }, { "id": 6433 }, { "id": 6434 },
    { "id": 6435 }, { "id": 6436 }, { "id": 6437 }, { "id": 6438 }, { "id": 6439 }, { "id": 6440 }, { "id": 6441 },
    { "id": 6450 }, { "id": 6451 }, { "id": 6452 }, { "id": 6453 }, { "id": 6454 }, { "id": 6455 }, { "id": 6456 },
    { "id": 6457 })";
  std::string pageSizes;
  // Each id goes into two lists that must agree on id and name: the values of media-size and the
  // model's pageSizes. For i = 99 that is 6599, "size-6599", 1099 by 2099. `sizes` already has
  // entries, so its comma is unconditional, while `pageSizes` starts empty and leaves out the
  // first separator.
  for (int i = 0; i < 100; ++i) {
    const std::string id = std::to_string(6500 + i);
    sizes += R"(, { "id": )" + id + R"(, "name": "size-)" + id + R"(" })";
    pageSizes += std::string(i == 0 ? "" : ",\n") + R"({ "id": )" + id + R"(, "name": "size-)" + id + R"(", "display": "Size )" + id +
                 R"(", "type": "standard", "width": )" + std::to_string(1000 + i) + R"(, "length": )" +
                 std::to_string(2000 + i) +
                 R"(, "units": "metric", "msId": 0, "formName": "", "adobeName": "", "mediaSizeName": "" })";
  }
  std::string media;
  for (int i = 0; i < 20; ++i) {
    media += std::string(i == 0 ? "" : ", ") + R"({ "id": )" + std::to_string(6800 + i) + R"(, "name": "media-)" +
             std::to_string(i) + R"(", "display": "Media )" + std::to_string(i) + R"(" })";
  }
  // The same ten ids are written out again as the values of tray-source in the text below, and the
  // default of media-source names the first one, "tray-7147". A change here has to be made in
  // those places as well.
  const int trays[] = {7147, 7123, 7149, 7151, 7125, 7122, 7148, 7164, 7163, 7124};
  std::string trayValues;
  std::string trayItems;
  for (int i = 0; i < 10; ++i) {
    const std::string id = std::to_string(trays[i]);
    trayValues += std::string(i == 0 ? "" : ", ") + R"({ "id": )" + id + R"(, "name": "tray-)" + id + R"(" })";
    // Each tray is ready and loaded with size 6436, but with a media type of its own: tray i takes
    // "media-i", so the ten trays use the first ten of the twenty types and `media` must keep at
    // least that many.
    trayItems += std::string(i == 0 ? "" : ", ") + R"({ "tray-source": )" + id +
                 R"(, "tray-state": "tray-ready", "media-col": { "media-size": 6436, "media-type": "media-)" +
                 std::to_string(i) + R"(" } })";
  }
  // The lists built above are spliced between raw string pieces. Feature 210, media-col, is
  // defined once and taken over by copyOf in effective-media and in each input tray, so its id
  // must stay the same in all three places.
  return R"({ "format": "qelvo-model", "formatVersion": 1,
  "productData": { "modelName": "Qelvo Colour Office 4500", "productCode": "M130", "controllerFamily": 8430 },
  "dataModel": { "features": [
    { "id": 43, "name": "copies", "kind": "integer", "range": [1, 999], "default": 1 },
    { "id": 94, "name": "printer-resolution", "kind": "resolution",
      "resolutions": [[300, 300], [600, 600], [600, 1200], [1200, 600], [1200, 1200], [2400, 2400]],
      "default": [600, 600] },
    { "id": 210, "name": "media-col", "kind": "list-of-features", "features": [
      { "id": 168, "name": "media-size", "kind": "option", "values": [ )" +
         sizes + R"( ], "default": 6436 },
      { "id": 175, "name": "media-type", "kind": "option", "values": [ )" +
         media + R"( ], "default": "media-0" },
      { "id": 193, "name": "media-source", "kind": "option", "values": [ )" +
         trayValues + R"( ], "default": "tray-7147" } ] },
    { "id": 477, "name": "effective-media", "kind": "list-of-features", "features": [ { "copyOf": [210] } ] },
    { "id": 192, "name": "input-trays", "kind": "list-of-values",
      "item": { "kind": "list-of-features", "features": [
        { "id": 710, "name": "tray-source", "kind": "option", "values": [ )" +
         R"({ "id": 7147 }, { "id": 7123 }, { "id": 7149 }, { "id": 7151 }, { "id": 7125 },
          { "id": 7122 }, { "id": 7148 }, { "id": 7164 }, { "id": 7163 }, { "id": 7124 } ] },
        { "id": 855, "name": "tray-state", "kind": "option", "values": [ { "id": 9848, "name": "tray-ready" } ] },
        { "copyOf": [210] } ] },
      "default": [ )" +
         trayItems + R"( ] } ],
  "pageSizes": [ )" +
         pageSizes + R"( ] } })";
}

// The product data and the data model are loaded from the same file, and the object receives both
// before its first rebuild. That rebuild and its write-back happen before the loop, so each timed
// pass rebuilds what the store already holds.
void BM_UpdateEveryRecordThenUnchangedWriteBack(benchmark::State& state) {
  capabilitytest::CapabilityTestPrinter printer;
  printer.Machine().WriteFile("spool/drivers/x64/3/Large.qmodel.json", LargeModel());
  const CQString path(printer.Machine().WindowsPath("spool/drivers/x64/3/Large.qmodel.json"));
  ProductData product;
  product.InitializeFromFile(path);
  DataModelManager model(DataModelDefinition::LoadFromFile(path), 1);
  auto object = printer.MakeBoundObject();
  object->SetDeviceCapabilitiesProductData(product);
  // Writing is forced on, so a zero in "values_written" speaks for the comparison with the stored
  // records and not for writing being switched off.
  object->SetForceCapabilityCacheWrites(true);
  model.PopulateFromSourceData({object.get()}, true);
  object->UpdateCapabilities(0xFFFFFFFF);
  object->WriteChangedCapabilityCaches();
  // Taken after the first write-back, whose writes are expected and must not be counted.
  const DWORD writesBefore = object->GetStoreWrites();
  for (auto _ : state) {
    object->UpdateCapabilities(0xFFFFFFFF);
    object->WriteChangedCapabilityCaches();
  }
  // A total over the run and not an average, so that a single stray write stays visible however
  // many iterations there were.
  state.counters["values_written"] = benchmark::Counter(object->GetStoreWrites() - writesBefore);
  // Reported so that a rebuild that made few or no papers, and was fast for that reason, can be
  // told from a full one; a missing record counts as 0.
  const ByteBuffer* pPaper = object->GetRecord(MSDeviceCapabilities::SLOT_PAPER);
  state.counters["paper_records"] =
      pPaper != nullptr ? RecordCount(PaperCapsLayout(), ValueBytes(*pPaper)) : 0;
}
BENCHMARK(BM_UpdateEveryRecordThenUnchangedWriteBack)->Unit(benchmark::kMicrosecond);

}  // namespace
