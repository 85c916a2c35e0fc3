// What the public DeviceCapabilities documentation gives, for decoding
// answers without our own record code: the index and print-rate-unit
// numbers, the DM_ field bits, and readers of the output buffer (64- and
// 24-character name slots, POINTs in tenths of a millimetre, LONG pairs).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace capabilitytest {

constexpr WORD DC_FIELDS = 1, DC_PAPERS = 2, DC_PAPERSIZE = 3, DC_MINEXTENT = 4, DC_MAXEXTENT = 5, DC_BINS = 6,
               DC_DUPLEX = 7, DC_BINNAMES = 12, DC_ENUMRESOLUTIONS = 13, DC_FILEDEPENDENCIES = 14,
               DC_PAPERNAMES = 16, DC_COPIES = 18, DC_COLLATE = 22, DC_PRINTRATE = 26, DC_PRINTRATEUNIT = 27,
               DC_PRINTERMEM = 28, DC_MEDIAREADY = 29, DC_STAPLE = 30, DC_PRINTRATEPPM = 31, DC_COLORDEVICE = 32,
               DC_NUP = 33, DC_MEDIATYPENAMES = 34, DC_MEDIATYPES = 35;
constexpr DWORD PRINTRATEUNIT_PPM = 1, PRINTRATEUNIT_CPS = 2, PRINTRATEUNIT_LPM = 3, PRINTRATEUNIT_IPM = 4;
// DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES | DM_COLOR |
// DM_DUPLEX | DM_COLLATE | DM_FORMNAME | DM_MEDIATYPE
constexpr DWORD kAnsweredFields = 0x2 | 0x4 | 0x8 | 0x100 | 0x800 | 0x1000 | 0x8000 | 0x10000 | 0x2000000;

// The text of a 64- or 24-unit slot in an output buffer.
inline std::u16string SlotText(const std::vector<BYTE>& out, std::size_t index, std::size_t units) {
  const auto* text = reinterpret_cast<const char16_t*>(out.data()) + index * units;
  std::size_t length = 0;
  while (length < units && text[length] != 0) ++length;
  EXPECT_LT(length, units) << "slot without terminator";
  return std::u16string(text, length);
}

template <typename T>
T At(const std::vector<BYTE>& out, std::size_t offset) {
  T value;
  std::memcpy(&value, out.data() + offset, sizeof value);
  return value;
}

}  // namespace capabilitytest
