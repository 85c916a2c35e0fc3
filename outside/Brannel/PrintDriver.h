// PrintDriver: facts about the driver of a printer.
#pragma once

#include "platform/WinTypes.h"

class PrintDriver {
 public:
  // Page description languages (mask 0x807C0).
  static constexpr ULONGLONG CAPABILITY_PCL6 = 0x40;
  static constexpr ULONGLONG CAPABILITY_PCL5 = 0x80;
  static constexpr ULONGLONG CAPABILITY_POSTSCRIPT = 0x200;
  static constexpr ULONGLONG CAPABILITY_XPS = 0x400;
  static constexpr ULONGLONG CAPABILITY_PDF = 0x80000;
  static constexpr ULONGLONG CAPABILITY_PDL_MASK = 0x807C0;
  // Driver class (mask 0x1800) and core-driver kind (mask 0xF).
  static constexpr ULONGLONG CAPABILITY_CLASS_MASK = 0x1800;
  static constexpr ULONGLONG CAPABILITY_KIND_MASK = 0xF;

  // The capability bits of the printer's driver, as its installed
  // description states them, masked. A printer handle that does not name a
  // printer, or a driver without a description, answers 0 (and traces why).
  static ULONGLONG GetDriverCapability(HANDLE hPrinter, ULONGLONG mask);
};
