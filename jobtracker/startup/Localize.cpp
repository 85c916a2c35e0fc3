/*
 * Opens the localized text library, through the printer's handle when a name is given and from a
 * folder beside the program otherwise. A printer that cannot be opened ends the constructor with
 * an exception, while a failed load is passed to Q_ASSERT.
 */
#include "jobtracker/startup/Localize.h"

#include <stdexcept>

#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "platform/Modules.h"
#include "platform/SpoolerPrinters.h"

namespace jobtracker {

CQString ProgramFolder() {
  WCHAR path[260 + 1] = {};
  const DWORD length = GetModuleFileNameW(nullptr, path, 260);
  std::u16string_view text(path, length > 260 ? 260 : length);
  const std::size_t slash = text.rfind(u'\\');
  // "C:\Apps\Tool\jt.exe" gives "C:\Apps\Tool\", and a path without a backslash gives an empty
  // text.
  return CQString(slash == std::u16string_view::npos ? std::u16string_view() : text.substr(0, slash + 1));
}

}  // namespace jobtracker

CLocalize::CLocalize(const CQString& printerName) {
  bool fSucceeded = false;
  if (!printerName.IsEmpty()) {
    HANDLE printer = nullptr;
    if (!OpenPrinterW(printerName.GetString(), &printer, nullptr) || printer == nullptr) {
      throw std::runtime_error("the printer cannot be opened");
    }
    fSucceeded = TextResourceLoader::Initialize(printer, false);
    ClosePrinter(printer);
  } else {
    CQString folder;
    // The folder already ends in a backslash, so none stands between it and the next part.
    folder.Format(u"%sQelvo\\Language Data\\%s", jobtracker::ProgramFolder(), u"V5.0");
    fSucceeded = TextResourceLoader::InitializeFromDesignatedStartingPath(folder, TextResourceLoader::TEXT_LIBRARY_FILE,
                                                                          false);
  }
  Q_ASSERT(fSucceeded, u"Unable to load the text resource DLL For Job Tracker!!!");
}
