/*
 * Keeps the one set of user interface texts of the process and answers them by number. The
 * Initialize methods work out where a text library lies, from a printer, a path or a folder, and
 * LoadLibraryAt puts it in place of the current one once it has proved to be a text library;
 * English is the fallback. Texts and a writing direction set by the caller lie over the library
 * and win over it. All of this is one shared object, and each method that touches it holds its
 * lock, while the helpers that take it as a parameter expect the lock to be held already.
 */
#include "outside/Brannel/TextResourceLoader.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "outside/Brannel/DebugMessageCategories.h"
#include "outside/Brannel/PrintDriver.h"
#include "outside/Brannel/Printer.h"
#include "outside/Brannel/QelvoTrace.h"
#include "outside/Brannel/ResourceLoader.h"
#include "outside/Brannel/TextLibraryIdentity.h"
#include "outside/Brannel/UILanguages.h"
#include "platform/PrinterDriver.h"

namespace {

constexpr const WCHAR* kLanguageDataFolder = u"\\Qelvo\\Language Data\\V5.0";

// library, libraryPath and language describe the same loaded file and change together. The given
// members are independent of it: loading another library leaves them as they are, and Reset clears
// them.
struct Texts {
  std::mutex lock;
  std::map<UINT, CQString> given;
  std::optional<bool> givenRightToLeft;
  ResourceLoader library;
  CQString libraryPath;
  // Null as long as no library is loaded.
  const brannel::UILanguage* language = nullptr;
};

Texts& TheTexts() {
  static Texts* texts = new Texts();  // never destroyed: texts may be asked for during exit
  return *texts;
}

bool IsSeparator(WCHAR c) { return c == u'\\' || c == u'/'; }

// The folder part of a path ("C:\a\b.dll" -> "C:\a"); empty without one.
CQString FolderOf(const CQString& path) {
  const std::u16string_view text = path.View();
  const std::size_t end = text.find_last_of(u"\\/");
  return end == std::u16string_view::npos ? CQString() : CQString(text.substr(0, end));
}

CQString NameOf(const CQString& path) {
  const std::u16string_view text = path.View();
  const std::size_t end = text.find_last_of(u"\\/");
  return CQString(end == std::u16string_view::npos ? text : text.substr(end + 1));
}

// Adds a separator only when one is needed: "C:\a" and "b" give "C:\a\b", and so does a folder
// that already ends in a separator. An empty folder gives the name alone.
CQString Join(const CQString& folder, const CQString& name) {
  CQString path = folder;
  if (!path.View().empty() && !IsSeparator(path.View().back())) path += u"\\";
  path += name;
  return path;
}

const brannel::UILanguage& UserLanguage() {
  const std::string_view locale = brannel::UserInterfaceLocaleName();
  if (const brannel::UILanguage* language = brannel::UILanguageOfLocale(locale)) return *language;
  return brannel::FallbackUILanguage();
}

// Loads the library at the path in place of the one loaded, unless that one
// came from the same path and no reload is asked. Called with the lock held.
bool LoadLibraryAt(Texts& texts, const CQString& path, bool fReload) {
  if (!fReload && texts.library.IsLoaded() && texts.libraryPath == path) return true;
  // The new library is loaded and identified in an object of its own. When either step fails, the
  // texts loaded before stay in use, and the candidate frees its module as it goes away.
  ResourceLoader candidate;
  if (!candidate.LoadDll(path)) {
    Q_TRACE(DebugMessageCategory::INFO, u"TextResourceLoader: cannot load the text library %s (error %lu).", path,
            GetLastError());
    return false;
  }
  const brannel::UILanguage* language = brannel::IdentifyTextLibrary(candidate);
  if (!language) {
    Q_TRACE(DebugMessageCategory::INFO, u"TextResourceLoader: %s is not a text library; it is not used.", path);
    return false;
  }
  // The move frees the library used until now.
  texts.library = std::move(candidate);
  texts.libraryPath = path;
  texts.language = language;
  Q_TRACE(DebugMessageCategory::INFO, u"TextResourceLoader: loaded the %s texts from %s.", language->folderName, path);
  return true;
}

// Loads "<language data folder>\<language>\<file>", or the English one when
// that fails.
bool LoadLanguageOrEnglish(Texts& texts, const CQString& languageDataFolder, const brannel::UILanguage& language,
                           const CQString& fileName, bool fReload) {
  const CQString path = Join(Join(languageDataFolder, language.folderName), fileName);
  if (LoadLibraryAt(texts, path, fReload)) return true;
  const brannel::UILanguage& english = brannel::FallbackUILanguage();
  // Languages are compared by address, not by name. When English itself was asked for, its file
  // has just failed and is not tried again.
  if (&language == &english) return false;
  Q_TRACE(DebugMessageCategory::INFO, u"TextResourceLoader: no usable %s texts; falling back to %s.",
          language.folderName, english.folderName);
  // After the fallback the recorded language is English, so GetCurrentLanguage and
  // IsRightToLeftLanguage follow the texts really in use. A later call without reload tries the
  // asked language's file again first, and then keeps the English library already loaded.
  return LoadLibraryAt(texts, Join(Join(languageDataFolder, english.folderName), fileName), fReload);
}

// The printer's language: its printer data when that names a shipped
// language, else the user's.
const brannel::UILanguage& PrinterLanguage(HANDLE hPrinter) {
  const Printer printer(hPrinter);
  const CQString setting =
      printer.GetPrinterDataString(u"PrinterDriverData", TextResourceLoader::PRINTER_LANGUAGE_VALUE);
  // A printer without a setting is an ordinary case and is not traced, unlike a setting that names
  // an unknown language.
  if (setting.View().empty()) return UserLanguage();
  if (const brannel::UILanguage* language = brannel::FindShippedUILanguage(setting.View())) return *language;
  Q_TRACE(DebugMessageCategory::INFO,
          u"TextResourceLoader: the printer's language \"%s\" is not one of the shipped languages; the user's is used.",
          setting);
  return UserLanguage();
}

// The folder of the printer driver's files: where its driver file lies, or
// the driver directory's "3" folder when the driver names no file.
CQString DriverFolder(HANDLE hPrinter) {
  CQString files = PrintDriver::GetDriverFiles(hPrinter, PrintDriver::DRIVER_FILE_DRIVER, CQString());
  const std::u16string_view list = files.View();
  // The list separates its files with ';' and the first one counts: "C:\d\a.dll;C:\d\b.dll" gives
  // "C:\d\a.dll". Without a ';' the whole text is taken.
  const std::u16string_view driverFile = list.substr(0, list.find(u';'));
  if (!driverFile.empty()) return FolderOf(CQString(driverFile));
  WCHAR directory[MAX_PATH] = {};
  DWORD needed = 0;
  // The size is given in bytes, not characters. A directory that does not fit makes the call fail,
  // and the empty answer then means that there is no folder.
  if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(directory), sizeof(directory),
                                  &needed)) {
    return CQString();
  }
  return Join(CQString(directory), u"3");
}

// Where a printer's text library lies: the language data folder of its
// driver and the printer's language. None (traced) when the handle names no
// printer or the driver has no folder.
struct PrinterLibraryPlace {
  CQString languageDataFolder;
  const brannel::UILanguage* language;
};

std::optional<PrinterLibraryPlace> FindPrinterLibraryPlace(HANDLE hPrinter) {
  if (!Printer::TestPrinterHandle(hPrinter)) {
    Q_TRACE(DebugMessageCategory::INFO, u"TextResourceLoader: the handle 0x%lx names no printer; texts unchanged.",
            reinterpret_cast<ULONG_PTR>(hPrinter));
    return std::nullopt;
  }
  // Empty also when the driver file is given as a bare name, since FolderOf finds no separator in
  // it.
  const CQString driverFolder = DriverFolder(hPrinter);
  if (driverFolder.View().empty()) {
    Q_TRACE(DebugMessageCategory::INFO, u"TextResourceLoader: the printer's driver has no folder; texts unchanged.");
    return std::nullopt;
  }
  // The constant begins with its own separator, so it is added without Join: "C:\d\3" becomes
  // "C:\d\3\Qelvo\Language Data\V5.0".
  return PrinterLibraryPlace{driverFolder + kLanguageDataFolder, &PrinterLanguage(hPrinter)};
}

}  // namespace

bool TextResourceLoader::Initialize(HANDLE hPrinter, bool fReload) {
  // The printer and its driver are asked before the lock is taken, so a slow answer does not hold
  // up threads that only want a text.
  const std::optional<PrinterLibraryPlace> place = FindPrinterLibraryPlace(hPrinter);
  if (!place) return false;
  Texts& texts = TheTexts();
  std::lock_guard<std::mutex> guard(texts.lock);
  return LoadLanguageOrEnglish(texts, place->languageDataFolder, *place->language, TEXT_LIBRARY_FILE, fReload);
}

bool TextResourceLoader::Initialize(const CQString& textDllPath, bool fReload) {
  Texts& texts = TheTexts();
  std::lock_guard<std::mutex> guard(texts.lock);
  if (LoadLibraryAt(texts, textDllPath, fReload)) return true;
  // ".../<language>/<file>": the English folder beside the language's.
  const CQString languageFolder = FolderOf(textDllPath);
  // For "D:\T\X\t.dll" the language folder is "D:\T\X" and its name "X". When X is a shipped
  // language other than English, the second try is t.dll in the English folder under "D:\T". Any
  // other folder name gives no fallback, since nothing shows that the path follows this layout.
  const brannel::UILanguage* language = brannel::FindShippedUILanguage(NameOf(languageFolder).View());
  if (!language || language == &brannel::FallbackUILanguage()) return false;
  const brannel::UILanguage& english = brannel::FallbackUILanguage();
  Q_TRACE(DebugMessageCategory::INFO, u"TextResourceLoader: no usable %s texts; falling back to %s.",
          language->folderName, english.folderName);
  return LoadLibraryAt(texts, Join(Join(FolderOf(languageFolder), english.folderName), NameOf(textDllPath)),
                       fReload);
}

bool TextResourceLoader::InitializeFromDesignatedStartingPath(const CQString& folder, const CQString& fileName,
                                                             bool fReload) {
  const std::u16string_view name = fileName.View();
  // The name is joined to a folder path, so a separator, a colon or a dot name is refused: with
  // one of them the path could lead out of the language's folder.
  if (name.empty() || name == u"." || name == u".." || name.find_first_of(u"\\/:") != std::u16string_view::npos) {
    Q_TRACE(DebugMessageCategory::INFO, u"TextResourceLoader: \"%s\" is not a file name; texts unchanged.", fileName);
    return false;
  }
  Texts& texts = TheTexts();
  std::lock_guard<std::mutex> guard(texts.lock);
  return LoadLanguageOrEnglish(texts, folder, UserLanguage(), fileName, fReload);
}

// Only works out the path for the printer's language: nothing is loaded, the file is not looked
// for, and the English fallback plays no part.
CQString TextResourceLoader::GenerateTextDllFilePath(HANDLE hPrinter) {
  const std::optional<PrinterLibraryPlace> place = FindPrinterLibraryPlace(hPrinter);
  if (!place) return CQString();
  return Join(Join(place->languageDataFolder, place->language->folderName), TEXT_LIBRARY_FILE);
}

// Goes by the user's locale alone and may therefore differ from GetCurrentLanguage, which tells
// the language of the loaded library.
CQString TextResourceLoader::GetCurrentUserUILanguage() { return UserLanguage().folderName; }

CQString TextResourceLoader::GetCurrentLanguage() {
  Texts& texts = TheTexts();
  std::lock_guard<std::mutex> guard(texts.lock);
  return texts.language ? CQString(texts.language->folderName) : CQString();
}

CQString TextResourceLoader::GetTelemetryStringForLanguage(const CQString& language) {
  const brannel::UILanguage* shipped = brannel::FindShippedUILanguage(language.View());
  // A name that is not a shipped language gives an empty text and is not passed on as it came.
  return shipped ? CQString(shipped->tag) : CQString();
}

CQString TextResourceLoader::LoadStringW(UINT id) {
  Texts& texts = TheTexts();
  std::lock_guard<std::mutex> guard(texts.lock);
  auto given = texts.given.find(id);
  // A text set with SetText wins even when it is empty, and needs no library at all.
  if (given != texts.given.end()) return given->second;
  CQString text;
  if (texts.library.TryLoadString(id, text)) return text;
  if (texts.library.IsLoaded()) {
    Q_TRACE(DebugMessageCategory::INFO, u"TextResourceLoader: text %u is not in %s; it is left empty.", id,
            texts.libraryPath);
  } else {
    Q_TRACE(DebugMessageCategory::INFO, u"TextResourceLoader: text %u asked for with no text library loaded.", id);
  }
  return CQString();
}

bool TextResourceLoader::IsRightToLeftLanguage() {
  Texts& texts = TheTexts();
  std::lock_guard<std::mutex> guard(texts.lock);
  // The optional keeps "not set" apart from false: a direction set to false holds even while a
  // right-to-left library is loaded.
  if (texts.givenRightToLeft) return *texts.givenRightToLeft;
  return texts.language && texts.language->rightToLeft;
}

void TextResourceLoader::SetText(UINT id, const CQString& text) {
  Texts& texts = TheTexts();
  std::lock_guard<std::mutex> guard(texts.lock);
  texts.given[id] = text;
}

void TextResourceLoader::SetRightToLeftLanguage(bool rightToLeft) {
  Texts& texts = TheTexts();
  std::lock_guard<std::mutex> guard(texts.lock);
  texts.givenRightToLeft = rightToLeft;
}

void TextResourceLoader::Reset() {
  Texts& texts = TheTexts();
  std::lock_guard<std::mutex> guard(texts.lock);
  texts.given.clear();
  texts.givenRightToLeft.reset();
  // With the library unloaded, the next Initialize reads its file again even when no reload is
  // asked.
  texts.library.Unload();
  texts.libraryPath = CQString();
  texts.language = nullptr;
}
