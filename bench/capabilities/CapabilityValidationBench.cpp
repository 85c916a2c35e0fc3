// What validation costs the DeviceCapabilities road: the fourteen most
// common validations in mode 2 while the records are held (inside the
// three-second window: no store read, no forms CRC) and after the window
// (every record read again and the forms CRC made), and the forms CRC
// alone over databases of 150 and 500 forms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "complugins/capabilities/CapabilityRecords.h"
#include "complugins/capabilities/MSDeviceCapabilities.h"
#include "outside/Brannel/CForms.h"
#include "platform/Clock.h"
#include "platform/Forms.h"
#include "tests/complugins/capabilities/CapabilityTestPrinter.h"

using namespace capabilities;

namespace {

// A printer whose store holds every validated record.
struct StoredPrinter {
  capabilitytest::CapabilityTestPrinter printer;

  // The records reach the store before the constructor ends, and the object that wrote them is
  // then destroyed. The benchmarks bind objects of their own, so they get these records from the
  // store and not from memory left over here.
  StoredPrinter() {
    auto object = printer.MakeBoundObject();
    object->SetForceCapabilityCacheWrites(true);
    PaperCapsValue paper;
    // Both forms CRCs are taken from this same printer before the record is serialized, so a
    // validation that compares them with the forms database finds the papers current.
    paper.header.dwFormsCrc = object->RefreshFormsDBCRC();
    paper.header.dwCustomFormsCrc = object->GetCustomFormsCRC();
    paper.records.resize(40);
    object->StoreRebuiltRecord(MSDeviceCapabilities::SLOT_PAPER,
                               std::make_unique<ByteBuffer>(paper.Write(PaperCapsLayout(), 0)));
    // The value comes in by copy, so a call can pass an empty temporary and have it grown to
    // `count` default records; the slot alone picks the layout.
    auto list = [&](MSDeviceCapabilities::RecordSlot slot, auto value, std::size_t count) {
      value.records.resize(count);
      object->StoreRebuiltRecord(slot, std::make_unique<ByteBuffer>(value.Write(MSDeviceCapabilities::LayoutOf(slot), 0)));
    };
    list(MSDeviceCapabilities::SLOT_BINS, BinCapsValue(), 6);
    list(MSDeviceCapabilities::SLOT_MEDIA_TYPES, ValueNameListValue(), 12);
    list(MSDeviceCapabilities::SLOT_MEDIA_COLORS, ValueNameListValue(), 4);
    list(MSDeviceCapabilities::SLOT_MEDIA_READY, MediaReadyValue(), 6);
    list(MSDeviceCapabilities::SLOT_DEPENDENT_FILES, DependentFilesValue(), 8);
    list(MSDeviceCapabilities::SLOT_RESOLUTIONS, ResolutionsValue(), 3);
    // This record and the staple record hold no list to resize, so they go through writers of
    // their own.
    object->StoreRebuiltRecord(MSDeviceCapabilities::SLOT_DEVCAPS,
                               std::make_unique<ByteBuffer>(WriteDevCaps(DevCapsRecord{}, 0)));
    object->StoreRebuiltRecord(MSDeviceCapabilities::SLOT_STAPLE,
                               std::make_unique<ByteBuffer>(WriteStaple(StapleRecord{0, 1}, 0)));
    object->WriteChangedCapabilityCaches();
  }
};

void BM_ValidateMostCommonInsideTheWindow(benchmark::State& state) {
  platform::ManualClock clock;
  // Set before the printer and the object are made, so both are built under the manual clock.
  // Nothing advances it in this benchmark, so the window cannot run out however long the loop
  // lasts.
  platform::ScopedClockOverride useClock(clock);
  StoredPrinter stored;
  auto object = stored.printer.MakeBoundObject();
  // Untimed first call: it loads the records and opens the window that the timed calls stay
  // inside.
  object->ValidateCachesForMostCommonCapabilities(MSDeviceCapabilities::VALIDATE_LOAD_VERIFY_AND_KEEP, true, false);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        object->ValidateCachesForMostCommonCapabilities(MSDeviceCapabilities::VALIDATE_LOAD_VERIFY_AND_KEEP, true, false));
  }
}
BENCHMARK(BM_ValidateMostCommonInsideTheWindow);

void BM_ValidateMostCommonAfterTheWindow(benchmark::State& state) {
  platform::ManualClock clock;
  platform::ScopedClockOverride useClock(clock);
  StoredPrinter stored;
  auto object = stored.printer.MakeBoundObject();
  for (auto _ : state) {
    // A step as long as the window before each call puts that call past it, the first one
    // included.
    clock.Advance(std::chrono::seconds(3));
    benchmark::DoNotOptimize(
        object->ValidateCachesForMostCommonCapabilities(MSDeviceCapabilities::VALIDATE_LOAD_VERIFY_AND_KEEP, true, false));
  }
}
BENCHMARK(BM_ValidateMostCommonAfterTheWindow)->Unit(benchmark::kMicrosecond);

void BM_FormsCrc(benchmark::State& state) {
  capabilitytest::CapabilityTestPrinter printer;
  // Counts on 118 forms being there already: for 150 the loop adds numbers 119 to 150, which is 32
  // forms, and 118 + 32 = 150.
  for (std::int64_t number = 119; number <= state.range(0); ++number) {
    const std::u16string name = u"Form " + std::u16string(std::to_string(number).begin(), std::to_string(number).end());
    FORM_INFO_1W form{FORM_USER, const_cast<LPWSTR>(name.c_str()), SIZEL{100000, 150000}, RECTL{0, 0, 100000, 150000}};
    AddFormW(printer.Handle(), 1, reinterpret_cast<LPBYTE>(&form));
  }
  auto object = printer.MakeBoundObject();
  const CForms forms(printer.Handle(), true);
  // The results of AddFormW are not looked at, so this count is what catches a failed add or a
  // different number of starting forms. An error set before the loop keeps the loop from running.
  if (forms.GetCount() != state.range(0)) state.SkipWithError("the forms database did not grow");
  for (auto _ : state) benchmark::DoNotOptimize(object->GetFormsDBCRC(&forms));
  state.SetBytesProcessed(state.iterations() * forms.GetFormTableSize());
}
BENCHMARK(BM_FormsCrc)->Arg(150)->Arg(500);

}  // namespace
