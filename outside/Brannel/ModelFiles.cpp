/*
 * Finds the model file for a printer. The model name comes from the printer's stored data or,
 * failing that, from the device's identification text. The driver folder is then searched for a
 * model file that carries the name, each candidate being read through a shared content cache. An
 * empty string passes through the steps as "not found", while a malformed file can end the search
 * with an exception.
 */
#include "outside/Brannel/ModelFiles.h"
#include "platform/AsciiText.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "outside/Brannel/ExceptionInvalidDataFile.h"
#include "outside/Brannel/FileContentCache.h"
#include "outside/Brannel/Printer.h"
#include "platform/MachineDirectory.h"
#include "platform/PrinterDriver.h"
#include "platform/TextConversion.h"

namespace {

FileContentCache<ProductDataContent>& ProductDataCache() {
  // Never destroyed: product data may be read until the process ends.
  static auto* cache = new FileContentCache<ProductDataContent>();
  return *cache;
}

bool EndsWithNoCase(const std::u16string& text, std::u16string_view suffix) {
  // The length test must come first, because the subtraction would wrap for a text shorter than
  // the suffix.
  return text.size() >= suffix.size() &&
         platform::ascii::EqualNoCase(std::u16string_view(text).substr(text.size() - suffix.size()), suffix);
}

}  // namespace

CQString ModelFiles::GetDriverFilesFolder() {
  DWORD needed = 0;
  // This first call passes no buffer and only learns the size in bytes; the second fills a buffer
  // of that size.
  GetPrinterDriverDirectoryW(nullptr, nullptr, 1, nullptr, 0, &needed);
  if (needed == 0) return CQString();
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, buffer.data(), needed, &needed)) return CQString();
  CQString folder(reinterpret_cast<const WCHAR*>(buffer.data()));
  folder += u"\\3";
  return folder;
}

std::shared_ptr<const ProductDataContent> ModelFiles::ReadProductData(const CQString& path) {
  // The cache is asked by native path, but the reader uses the path as given, so error messages
  // show the caller's form.
  return ProductDataCache().Get(platform::NativePath(path.View()), [&](const std::filesystem::path&) {
    return ProductDataContent::Read(*JsonDataFile::Load(path), path);
  });
}

CQString ModelFiles::FindModelFile(const CQString& modelName) {
  if (modelName.IsEmpty()) return CQString();
  const CQString folder = GetDriverFilesFolder();
  if (folder.IsEmpty()) return CQString();
  // With an error code, a folder that cannot be opened gives an empty walk instead of an
  // exception.
  std::error_code error;
  std::vector<std::filesystem::path> files;
  for (const auto& item : std::filesystem::directory_iterator(platform::NativePath(folder.View()), error)) {
    const std::u16string name = platform::Utf8ToUtf16(item.path().filename().string());
    if (item.is_regular_file(error) && EndsWithNoCase(name, MODEL_FILE_SUFFIX)) files.push_back(item.path());
  }
  // Directory order is unspecified; sorting makes the result repeatable, so if two files carry the
  // same model, the first by path wins.
  std::sort(files.begin(), files.end());
  // A malformed model file does not keep the other models from being
  // found; it is refused only when no file has the model (it may be the
  // one asked for).
  std::optional<ExceptionInvalidDataFile> refused;
  for (const std::filesystem::path& file : files) {
    CQString path = folder;
    path += u"\\";
    path += platform::Utf8ToUtf16(file.filename().string());
    std::shared_ptr<const ProductDataContent> content;
    try {
      content = ReadProductData(path);
    } catch (const ExceptionInvalidDataFile& exception) {
      // Keeps the first refusal in sorted order; later ones are passed over.
      if (!refused) refused.emplace(exception);
      continue;
    }
    // Case is ignored, both here and for the device names below.
    if (content->modelName.CompareNoCase(modelName) == 0) return path;
    for (const std::u16string& deviceName : content->deviceModelNames)
      if (modelName.CompareNoCase(deviceName) == 0) return path;
  }
  if (refused) throw *refused;
  return CQString();
}

// Reads fields of the form key:value separated by semicolons and returns the value of the first
// model key. "MFG:A;MDL: X 200 ;" gives "X 200".
CQString ModelFiles::ModelNameFromIdentification(const CQString& identification) {
  int start = 0;
  while (start >= 0) {
    CQString field = identification.Tokenize(u";", start);
    if (field.IsEmpty()) break;
    const int colon = field.Find(u':');
    // Skips a field with no colon or with nothing before it.
    if (colon <= 0) continue;
    CQString key = field.Left(colon);
    // Spaces in the key are dropped before comparing, so " MDL" still matches.
    key.Replace(u" ", u"");
    if (key.CompareNoCase(u"MDL") == 0 || key.CompareNoCase(u"MODEL") == 0) {
      CQString value = field.Mid(colon + 1);
      while (!value.IsEmpty() && value.GetAt(0) == u' ') value = value.Mid(1);
      while (!value.IsEmpty() && value.GetAt(value.GetLength() - 1) == u' ') value = value.Left(value.GetLength() - 1);
      return value;
    }
  }
  return CQString();
}

CQString ModelFiles::GetModelName(HANDLE hPrinter, const CQString& deviceIdentification) {
  // The stored name takes precedence; the identification text is parsed only when that name is
  // empty.
  const CQString name = Printer(hPrinter).GetPrinterDataString(CURRENT_MODEL_KEY, CURRENT_MODEL_VALUE);
  return name.IsEmpty() ? ModelNameFromIdentification(deviceIdentification) : name;
}

CQString ModelFiles::FindModelFileForPrinter(HANDLE hPrinter, const CQString& deviceIdentification) {
  // When neither source gives a name, FindModelFile returns an empty path without reading the
  // folder.
  return FindModelFile(GetModelName(hPrinter, deviceIdentification));
}
