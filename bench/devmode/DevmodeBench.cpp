// The settings bag at driver-callback rate: binding a job's devmode and
// reading a first item (and a first setting) with the process-wide caches
// cold (CRC and parse) and warm (cache hit), and writing a bag of 30 items
// back into the block.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "complugins/devmode/QDevmode.h"
#include "outside/Brannel/AttributeBytesRawList.h"
#include "outside/Brannel/GlobalCaches.h"
#include "outside/Brannel/PersistentAttributes.h"

namespace {

constexpr WORD CORE_SIZE = 708;  // the PostScript core driver's private part
constexpr int ITEM_COUNT = 30;

// A job's devmode whose bag holds 30 items: the data model's settings (item
// 1, with 60 settings), application and user names, and opaque items.
class JobDevmode {
 public:
  JobDevmode() : m_storage((sizeof(DEVMODEW) + CORE_SIZE + 5956 + 7) / 8, 0) {
    DEVMODEW* dm = Get();
    dm->dmSize = sizeof(DEVMODEW);
    dm->dmDriverExtra = CORE_SIZE + 5956;
    BYTE* core = reinterpret_cast<BYTE*>(dm) + dm->dmSize;
    std::memcpy(core + 114, &CORE_SIZE, sizeof CORE_SIZE);
    QDevmode::ClearOemDevmode(reinterpret_cast<QPrivateDevmode*>(core + CORE_SIZE));

    QDevmode bag(dm);
    for (WORD id = 2; id < ITEM_COUNT; ++id) bag.StoreItem(id + 30, Filler(id));
    bag.StoreItem(DEVMODE_KEY_DATAMODEL_DATA, Settings());  // and item 23
    bag.GenerateBinary();
  }

  DEVMODEW* Get() { return reinterpret_cast<DEVMODEW*>(m_storage.data()); }

 private:
  static ByteBuffer Filler(WORD id) {
    std::vector<BYTE> bytes(40 + id * 3, static_cast<BYTE>(id));
    return ByteBuffer(bytes.data(), static_cast<DWORD>(bytes.size()));
  }

  static ByteBuffer Settings() {
    AttributeBytesRawList list;
    for (AttributeBytesFeatureId feature = 1000; feature < 1060; ++feature) {
      list.AddOptionValue(feature, static_cast<LONG>(5000 + feature));
    }
    PersistentAttributes store;
    store.SetAttributeBytesListForNameSpace(PersistentAttributes::GetDataModelDocPropNameSpaceId(), list);
    return store.GetPersistentAttributesState();
  }

  std::vector<std::uint64_t> m_storage;
};

void BM_BindAndFirstItemCold(benchmark::State& state) {
  JobDevmode devmode;
  ByteBuffer value;
  for (auto _ : state) {
    GlobalCaches::ClearQDevmodeCaches();
    QDevmode bag(devmode.Get());
    benchmark::DoNotOptimize(bag.GetItem(40, value));
  }
}
BENCHMARK(BM_BindAndFirstItemCold);

void BM_BindAndFirstItemWarm(benchmark::State& state) {
  JobDevmode devmode;
  ByteBuffer value;
  GlobalCaches::ClearQDevmodeCaches();
  QDevmode(devmode.Get()).GetItem(40, value);
  for (auto _ : state) {
    QDevmode bag(devmode.Get());
    benchmark::DoNotOptimize(bag.GetItem(40, value));
  }
}
BENCHMARK(BM_BindAndFirstItemWarm);

void BM_BindAndFirstSettingCold(benchmark::State& state) {
  JobDevmode devmode;
  for (auto _ : state) {
    GlobalCaches::ClearQDevmodeCaches();
    QDevmode bag(devmode.Get());
    benchmark::DoNotOptimize(bag.GetOptionValueFromAttributeBytes(1030));
  }
}
BENCHMARK(BM_BindAndFirstSettingCold);

void BM_BindAndFirstSettingWarm(benchmark::State& state) {
  JobDevmode devmode;
  GlobalCaches::ClearQDevmodeCaches();
  QDevmode(devmode.Get()).GetOptionValueFromAttributeBytes(1030);
  for (auto _ : state) {
    QDevmode bag(devmode.Get());
    benchmark::DoNotOptimize(bag.GetOptionValueFromAttributeBytes(1030));
  }
}
BENCHMARK(BM_BindAndFirstSettingWarm);

void BM_GenerateBinaryOf30Items(benchmark::State& state) {
  JobDevmode devmode;
  QDevmode bag(devmode.Get());
  const ByteBuffer value = ByteBuffer::createFromLongValue(1);
  for (auto _ : state) {
    bag.StoreItem(40, value);  // one changed item makes the whole bag be written
    benchmark::DoNotOptimize(bag.GenerateBinary());
  }
}
BENCHMARK(BM_GenerateBinaryOf30Items);

}  // namespace
