// Opens the localized text library for the job tracker: the printer's own
// (a printer name given) or the one in the program's language folder
// (no printer name). Throws std::runtime_error when the named printer
// cannot be opened. The library stays initialised for the process.
#pragma once

#include "outside/Brannel/CQString.h"

class CLocalize {
 public:
  explicit CLocalize(const CQString& printerName);
};

namespace jobtracker {

// The folder of the program's file, with its last "\" (the first 260
// characters of the path at most).
CQString ProgramFolder();

}  // namespace jobtracker
