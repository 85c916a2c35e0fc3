// Any bytes stored under the capability values, as another process may
// leave them: the values are loaded and validated, the bookkeeping flags
// read, and every record that entered a slot is read field by field. The
// sanitizer configuration turns a read past a value into a failure.
//
// An input is a list of stored values (StoredValuesInput.h).
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "complugins/capabilities/CapabilityRecords.h"
#include "complugins/capabilities/MSDeviceCapabilities.h"
#include "outside/Brannel/QelvoUtilities.h"
#include "tests/complugins/capabilities/fuzz/StoredValuesInput.h"
#include "tests/support/fuzz/FuzzTarget.h"

using namespace capabilities;
using capabilitytest::StoredValue;

namespace {

// Reads every field of a record that is in a slot.
void ReadSlot(const MSDeviceCapabilities& object, MSDeviceCapabilities::RecordSlot slot) {
  const ByteBuffer* record = object.GetRecord(slot);
  if (record == nullptr) return;
  const CapabilityValueLayout& layout = MSDeviceCapabilities::LayoutOf(slot);
  const std::span<const BYTE> bytes = ValueBytes(*record);
  if (!IsWellFormed(layout, bytes)) std::abort();  // nothing malformed enters a slot
  std::size_t names = 0;
  if (auto paper = PaperCapsValue::Read(layout, bytes)) {
    for (const auto& entry : paper->records) names += ReadName(entry.szName).GetLength();
  } else if (auto bins = BinCapsValue::Read(layout, bytes)) {
    for (const auto& entry : bins->records) names += ReadName(entry.szName).GetLength();
  } else if (auto list = ValueNameListValue::Read(layout, bytes)) {
    for (const auto& entry : list->records) names += ReadName(entry.szName).GetLength();
  } else if (auto ready = MediaReadyValue::Read(layout, bytes)) {
    for (const auto& entry : ready->records) names += ReadName(entry.szMediaTypeName).GetLength();
  } else if (auto files = DependentFilesValue::Read(layout, bytes)) {
    for (const auto& entry : files->records) names += ReadName(entry.szFileName).GetLength();
  } else if (auto resolutions = ResolutionsValue::Read(layout, bytes)) {
    for (const auto& entry : resolutions->records) names += ReadName(entry.szName).GetLength();
  } else if (!ReadDevCaps(bytes) && !ReadStaple(bytes)) {
    std::abort();  // a well-formed value that no reader takes
  }
  if (names > bytes.size()) std::abort();
}

}  // namespace

std::vector<std::string> FuzzSeedInputs() {
  PaperCapsValue paper;
  paper.records.resize(2);
  WriteName(paper.records[0].szName, u"A4");
  BinCapsValue bins;
  bins.records.resize(1);
  ResolutionsValue resolutions;
  resolutions.records.resize(3);
  return {
      StoredValue(0, paper.Write(PaperCapsLayout(), 0).bytes()) + StoredValue(14, WriteWord(0x6800).bytes()),
      StoredValue(1, bins.Write(BinCapsLayout(), 0).bytes()) +
          StoredValue(10, WriteDevCaps(DevCapsRecord{}, 0).bytes()) + StoredValue(14, WriteWord(1).bytes()),
      StoredValue(12, resolutions.Write(ResolutionsLayout(), 0).bytes()) +
          StoredValue(11, WriteStaple({0, 1}, 0).bytes()) + StoredValue(8, std::vector<BYTE>(8 + 256, 0x41)),
  };
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  capabilitytest::FuzzPrinter& printer = capabilitytest::TheFuzzPrinter();
  capabilitytest::StoreValuesFromInput(printer, data, size);

  QelvoUtilities::ResetOccurrences();
  auto object = printer.printer.MakeBoundObject();
  object->GetCachedCapabilityFlags();
  object->ValidateCachesForMostCommonCapabilities(MSDeviceCapabilities::VALIDATE_LOAD, true, false);
  object->ValidateCache(MSDeviceCapabilities::MOST_COMMON_CAPABILITIES, MSDeviceCapabilities::VALIDATE_LOAD_VERIFY_AND_KEEP);
  for (int slot = 0; slot < MSDeviceCapabilities::RECORD_SLOT_COUNT; ++slot) {
    ReadSlot(*object, static_cast<MSDeviceCapabilities::RecordSlot>(slot));
  }
  return 0;
}
