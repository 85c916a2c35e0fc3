// Any bytes stored under the capability values, then every DeviceCapabilities
// index asked on a fresh object, without and with an output buffer. A list
// answer with a buffer writes at most as many bytes as its stored value
// holds, so a buffer the size of the input is enough; the sanitizer
// configuration turns any write past it, or read past a value, into a
// failure.
//
// An input is a list of values: one byte choosing the value name, two bytes
// of length (little-endian), then that many bytes (fewer when the input
// ends).
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "complugins/capabilities/CapabilityRecords.h"
#include "complugins/capabilities/MSDeviceCapabilities.h"
#include "tests/complugins/capabilities/CapabilityTestPrinter.h"
#include "tests/support/fuzz/FuzzTarget.h"

using namespace capabilities;

namespace {

struct Printer {
  capabilitytest::CapabilityTestPrinter printer;
  std::unique_ptr<DataCache> store = printer.OpenStore();
};

Printer& ThePrinter() {
  static Printer printer;  // one machine directory for the whole run, removed at exit
  return printer;
}

std::string Value(std::uint8_t name, const std::vector<BYTE>& bytes) {
  std::string input(1, static_cast<char>(name));
  input.push_back(static_cast<char>(bytes.size() & 0xFF));
  input.push_back(static_cast<char>(bytes.size() >> 8));
  input.append(bytes.begin(), bytes.end());
  return input;
}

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
      Value(0, paper.Write(PaperCapsLayout(), 0).bytes()) + Value(1, bins.Write(BinCapsLayout(), 0).bytes()),
      Value(12, resolutions.Write(ResolutionsLayout(), 0).bytes()) + Value(11, WriteStaple({0, 1}, 0).bytes()) +
          Value(10, WriteDevCaps(caps, 0).bytes()),
      Value(8, ready.Write(MediaReadyLayout(), 0).bytes()) + Value(2, std::vector<BYTE>(8 + 132, 0x41)) +
          Value(9, std::vector<BYTE>(8 + 128, 0x42)),
  };
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Printer& printer = ThePrinter();
  const auto values = AllCapabilityValues();
  std::vector<CQString> names;
  for (const CapabilityValueLayout* layout : values) names.emplace_back(layout->name);
  printer.store->DeleteCache(names, false);
  std::size_t at = 0;
  std::size_t largest = 0;
  while (at + 3 <= size) {
    const CapabilityValueLayout& layout = *values[data[at] % values.size()];
    std::size_t length = data[at + 1] | (static_cast<std::size_t>(data[at + 2]) << 8);
    at += 3;
    if (length > size - at) length = size - at;
    printer.store->SetCachedValue(layout.name, ByteBuffer(data + at, static_cast<DWORD>(length)));
    largest = std::max(largest, length);
    at += length;
  }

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
