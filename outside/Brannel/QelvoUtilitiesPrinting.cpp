/*
 * Replaces unfit characters in a port name one for one and maps devmode mode numbers to fixed
 * names; neither function keeps state.
 */
#include "outside/Brannel/QelvoUtilitiesPrinting.h"

#include "outside/Brannel/Printer.h"
#include "outside/Brannel/QelvoUtilities.h"

namespace QelvoUtilities {

CQString GetPrinterPortNameCompatibleWithRegistryAndFiles(HANDLE hPrinter, bool fFoldCase) {
  CQString name = Printer(hPrinter).GetPortName();
  for (int i = 0; i < name.GetLength(); ++i) {
    const WCHAR unit = name.GetAt(i);
    // The replacement keeps the length, so the loop's index stays valid. Different names can meet:
    // "A:B" and "A/B" both become "A_B".
    if (unit < 0x20 || unit == 0x7F || CQString(u"\\/:*?\"<>|").Find(unit) >= 0) name.SetAt(i, u'_');
  }
  if (fFoldCase) name.MakeLower();
  return name;
}

CQString DevmodeModeString(DWORD dwMode) {
  switch (dwMode) {
    case 1:
      return u"OEMDM_SIZE";
    case 2:
      return u"OEMDM_DEFAULT";
    case 3:
      return u"OEMDM_CONVERT";
    case 4:
      return u"OEMDM_MERGE";
    default:
      return SafeFormatString(u"Unknown dwMode (%lu)", dwMode);
  }
}

}  // namespace QelvoUtilities
