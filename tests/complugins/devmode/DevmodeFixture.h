// Devmodes and printers for the devmode tests: a whole devmode in one
// buffer (public part, a core driver's private part, the plug-in's block),
// hand-made blocks, and printers whose driver states given capability bits.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "complugins/devmode/QPrivateDevmode.h"
#include "platform/Devmode.h"
#include "platform/WinTypes.h"
#include "tests/support/TempMachineDirectory.h"

namespace devmodetest {

enum class CoreLayout { PostScript, Unidrv };

constexpr WORD POSTSCRIPT_CORE_SIZE = 708;
constexpr WORD UNIDRV_CORE_SIZE = 564;

// An item of a hand-made block.
struct BlockItem {
  WORD id;
  std::vector<BYTE> value;
};

// The bytes of a block: header, CRC over offsets 60..5955 (unless told
// otherwise), count and items, zero to the end.
std::vector<BYTE> MakeBlockBytes(const std::vector<BlockItem>& items, bool fComputeCrc = true);

class TestDevmode {
 public:
  // A devmode whose core part states coreSize (at 114 for the PostScript
  // layout, at 8 for Unidrv) and, with fWithBlock, a cleared block behind
  // it; tail extra bytes follow.
  explicit TestDevmode(CoreLayout layout, WORD coreSize = 0, bool fWithBlock = true, WORD tail = 0);

  DEVMODEW* Get() { return reinterpret_cast<DEVMODEW*>(m_storage.data()); }
  BYTE* Bytes() { return reinterpret_cast<BYTE*>(m_storage.data()); }
  size_t Size() const { return m_size; }
  BYTE* Core() { return Bytes() + Get()->dmSize; }
  BYTE* BlockBytes() { return Core() + m_coreSize; }
  QPrivateDevmode* Block() { return reinterpret_cast<QPrivateDevmode*>(BlockBytes()); }
  WORD CoreSize() const { return m_coreSize; }

  // Places block bytes behind the core part.
  void WriteBlock(const std::vector<BYTE>& block);
  std::vector<BYTE> ReadBlock();

  WORD ReadCoreWord(size_t offset);
  void WriteCoreWord(size_t offset, WORD value);

 private:
  std::vector<std::uint64_t> m_storage;  // keeps the devmode aligned
  size_t m_size;
  WORD m_coreSize;
};

// A machine directory with one printer whose driver states the capability
// bits; the printer stays open for the object's life.
class TestPrinter {
 public:
  explicit TestPrinter(ULONGLONG capabilities);
  ~TestPrinter();
  TestPrinter(const TestPrinter&) = delete;
  TestPrinter& operator=(const TestPrinter&) = delete;

  HANDLE Handle() const { return m_hPrinter; }

 private:
  testsupport::TempMachineDirectory m_machine;
  HANDLE m_hPrinter = nullptr;
};

// Driver capability sets used by the tests.
constexpr ULONGLONG PS_COLOR_PPD = 0x200 | 0x800 | 0x2;
constexpr ULONGLONG PS_COLOR_PPD_CORE = 0x200 | 0x800 | 0x4;
constexpr ULONGLONG PS_MONO_PPD = 0x200 | 0x1000 | 0x2;
constexpr ULONGLONG PCL5_COLOR_GPD = 0x80 | 0x800 | 0x8;
constexpr ULONGLONG PCL5_MONO_GPD = 0x80 | 0x1000 | 0x8;
constexpr ULONGLONG PCL6_COLOR_GPD = 0x40 | 0x800 | 0x8;
constexpr ULONGLONG PCL6_MONO_GPD = 0x40 | 0x1000 | 0x8;
constexpr ULONGLONG XPS_COLOR_GPD = 0x400 | 0x800 | 0x8;
constexpr ULONGLONG XPS_COLOR_PPD_CORE = 0x400 | 0x800 | 0x4;

}  // namespace devmodetest
