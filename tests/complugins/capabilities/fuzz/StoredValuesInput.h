// The input form of the capability fuzz targets: a list of stored values,
// each one byte choosing the value name (modulo the number of capability
// values), two bytes of length (little-endian), then that many bytes (fewer
// when the input ends). One test printer serves a whole run; every input
// starts from a store without capability values.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "complugins/capabilities/CapabilityRecords.h"
#include "tests/complugins/capabilities/CapabilityTestPrinter.h"

namespace capabilitytest {

struct FuzzPrinter {
  CapabilityTestPrinter printer;
  std::unique_ptr<DataCache> store = printer.OpenStore();
};

inline FuzzPrinter& TheFuzzPrinter() {
  static FuzzPrinter printer;  // one machine directory for the whole run, removed at exit
  return printer;
}

// One value of an input: the name byte, the length and the bytes.
inline std::string StoredValue(std::uint8_t name, const std::vector<BYTE>& bytes) {
  std::string input(1, static_cast<char>(name));
  input.push_back(static_cast<char>(bytes.size() & 0xFF));
  input.push_back(static_cast<char>(bytes.size() >> 8));
  input.append(bytes.begin(), bytes.end());
  return input;
}

// Deletes every capability value of the printer's store, then stores the
// values of the input; answers the length of the longest value stored.
inline std::size_t StoreValuesFromInput(FuzzPrinter& printer, const std::uint8_t* data, std::size_t size) {
  const auto values = capabilities::AllCapabilityValues();
  std::vector<CQString> names;
  for (const capabilities::CapabilityValueLayout* layout : values) names.emplace_back(layout->name);
  printer.store->DeleteCache(names, false);
  std::size_t at = 0;
  std::size_t largest = 0;
  while (at + 3 <= size) {
    const capabilities::CapabilityValueLayout& layout = *values[data[at] % values.size()];
    std::size_t length = data[at + 1] | (static_cast<std::size_t>(data[at + 2]) << 8);
    at += 3;
    if (length > size - at) length = size - at;
    printer.store->SetCachedValue(layout.name, ByteBuffer(data + at, static_cast<DWORD>(length)));
    largest = std::max(largest, length);
    at += length;
  }
  return largest;
}

}  // namespace capabilitytest
