// PrintDriver: facts about the driver of a printer.
#pragma once

#include <vector>

#include "outside/Brannel/ByteBuffer.h"
#include "outside/Brannel/CQString.h"
#include "platform/WinTypes.h"

class PrintDriver {
 public:
  // Masks of the capability bits (platform/PrinterDriverDescription.h names
  // the bits): page description languages, driver class, core-driver kind.
  static constexpr ULONGLONG CAPABILITY_PDL_MASK = 0x807C0;
  static constexpr ULONGLONG CAPABILITY_CLASS_MASK = 0x1800;
  static constexpr ULONGLONG CAPABILITY_KIND_MASK = 0xF;

  // The capability bits of the printer's driver, as its installed
  // description states them, masked. A printer handle that does not name a
  // printer, or a driver without a description, answers 0 (and traces why).
  static ULONGLONG GetDriverCapability(HANDLE hPrinter, ULONGLONG mask);

  // The name of the printer's driver ("Qelvo Universal PS"); empty when the
  // handle names no printer or the driver has no description (traced).
  static CQString GetDriverName(HANDLE hPrinter);
  // The page description language the driver speaks, from its capability
  // bits: "PostScript", "PCL6", "PCL5", "XPS" or "PDF", the first that the
  // bits hold in that order; empty for none or an unreadable description.
  static CQString GetDriverLanguageString(HANDLE hPrinter);
  // The driver's version as its description states it, in four dotted
  // parts ("3.0.0.0"); empty when the description cannot be read.
  static CQString GetDisplayableDriverVersion(HANDLE hPrinter);

  // How far the installation of the printer's driver has come, as its
  // installed description states it: 0 nothing done, 1 files copied, 2
  // driver registered, 3 printer created, 4 and above complete. A handle
  // that names no printer, or a driver without a description, answers 0
  // (traced).
  static DWORD GetInstallationStateFromHandle(HANDLE hPrinter);

  // The printer's driver record at a level of GetPrinterDriverW (2, 3 or
  // 6): the buffer starts with the DRIVER_INFO_<level>W, whose texts point
  // into the buffer. Empty when it cannot be read (traced).
  static ByteBuffer GetDriverInfo(HANDLE hPrinter, DWORD level);

  // A device feature value of the driver from its settings file: the first
  // of its dependent files whose name ends in ".ini", read as lines
  // "keyword = value" (sections and lines starting with ";" are passed
  // over). The value as written, quotes included, without the spaces around
  // it; empty when the driver has no such file or value.
  static CQString GetDeviceFeatureValueString(HANDLE hPrinter, const CQString& keyword);

  // Kinds of the driver's files, for GetDriverFiles (combine them with |).
  static constexpr DWORD DRIVER_FILE_DRIVER = 0x1;
  static constexpr DWORD DRIVER_FILE_DATA = 0x2;
  static constexpr DWORD DRIVER_FILE_CONFIG = 0x4;
  static constexpr DWORD DRIVER_FILE_DEPENDENT = 0x8;
  static constexpr DWORD DRIVER_FILE_HELP = 0x10;

  // The full paths of the printer's driver files of the kinds asked for, in
  // the order driver, data, config, help, dependent, each followed by ";".
  // reserved is kept for the callers' form. Empty when the printer's driver
  // cannot be read (traced).
  static CQString GetDriverFiles(HANDLE hPrinter, DWORD fileTypes, const CQString& reserved);

  // The names of the driver's dependent files, as its installed description
  // lists them (names, not paths), in its order. Empty when the printer's
  // driver cannot be read (traced).
  static std::vector<CQString> GetDriverDependentFiles(HANDLE hPrinter);

  // The path of the printer's model file, the driver data file its data
  // model is made from (see ModelFiles); empty when none is found.
  static CQString GetQelvoDriverDataFilePathFromHandle(HANDLE hPrinter);
};
