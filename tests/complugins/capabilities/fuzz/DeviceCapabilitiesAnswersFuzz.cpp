// Any bytes stored under the capability values, then every DeviceCapabilities
// index asked on a fresh object, without and with an output buffer. A list
// answer with a buffer writes at most as many bytes as its stored value
// holds, so a buffer the size of the input is enough; the sanitizer
// configuration turns any write past it, or read past a value, into a
// failure.
//
// An input is a list of stored values (StoredValuesInput.h).
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "complugins/capabilities/CapabilityRecords.h"
#include "complugins/capabilities/MSDeviceCapabilities.h"
#include "tests/complugins/capabilities/fuzz/StoredValuesInput.h"
#include "tests/support/fuzz/FuzzTarget.h"

using namespace capabilities;
using capabilitytest::StoredValue;

namespace {

// Every index the dispatch answers, and two it does not.
constexpr WORD kIndices[] = {1,  2,  3,  4,  5,  6,  7,  12, 13, 14, 16, 18, 22, 26, 27, 28, 29, 30, 31, 32, 34,
                             35, 65514, 65517, 65525, 65526, 65527, 65528, 65529, 65530, 65531, 65532, 65533, 33, 0};

}  // namespace

std::vector<std::string> FuzzSeedInputs() {
  PaperCapsValue paper;
  paper.records.resize(2);
  WriteName(paper.records[0].szName, u"A4");
  BinCapsValue bins;
  bins.records.resize(1);
  ResolutionsValue resolutions;
  resolutions.header.b200DpiPresent = 1;
  resolutions.records.resize(3);
  resolutions.records[1].dwHorizontalDpi = 200;
  MediaReadyValue ready;
  ready.records.resize(1);
  DevCapsRecord caps{};
  caps.dwValidBits = 0xFFFFFFFF;
  return {
      StoredValue(0, paper.Write(PaperCapsLayout(), 0).bytes()) +
          StoredValue(1, bins.Write(BinCapsLayout(), 0).bytes()),
      StoredValue(12, resolutions.Write(ResolutionsLayout(), 0).bytes()) +
          StoredValue(11, WriteStaple({0, 1}, 0).bytes()) + StoredValue(10, WriteDevCaps(caps, 0).bytes()),
      StoredValue(8, ready.Write(MediaReadyLayout(), 0).bytes()) + StoredValue(2, std::vector<BYTE>(8 + 132, 0x41)) +
          StoredValue(9, std::vector<BYTE>(8 + 128, 0x42)),
  };
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  capabilitytest::FuzzPrinter& printer = capabilitytest::TheFuzzPrinter();
  const std::size_t largest = capabilitytest::StoreValuesFromInput(printer, data, size);

  for (WORD index : kIndices) {
    for (bool fBuffer : {false, true}) {
      auto object = printer.printer.MakeBoundObject();
      std::vector<BYTE> out(fBuffer ? largest : 0);
      DWORD answer = 0;
      object->GetCachedDeviceCapabilities(nullptr, printer.printer.Handle(), nullptr, index,
                                          fBuffer ? out.data() : nullptr, nullptr, nullptr, 0, &answer);
    }
  }
  return 0;
}
