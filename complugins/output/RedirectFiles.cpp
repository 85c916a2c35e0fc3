/*
 * Creates and recognises redirect files, and streams files through the PDEV's encryption state.
 * Creating a file and checking a path both rest on RedirectFolder, and an empty folder makes both
 * refuse. RewriteThroughEncryption creates the copy, streams the original into it, finishes the
 * job, closes the copy and only then renames it over the original. A failure on the way skips the
 * rename and leads to the deletion of the copy.
 */
#include "complugins/output/RedirectFiles.h"

#include "complugins/output/OutputRoadSink.h"
#include "platform/FileSystem.h"
#include "platform/Files.h"
#include "platform/HandleTable.h"
#include "platform/MachineDirectory.h"
#include "platform/TempFiles.h"

namespace outputroad {

namespace {

constexpr DWORD STREAM_CHUNK = 4096;
constexpr std::u16string_view REDIRECT_PREFIX = u"job";
constexpr std::u16string_view REDIRECT_EXTENSION = u".prn";

HANDLE OpenForReading(const CQString& path) {
  return CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

}  // namespace

CQString RedirectFolder() {
  try {
    std::u16string folder = platform::WindowsPath(platform::CurrentUserRedirectFolder());
    if (folder.empty() || folder.back() != u'\\') folder.push_back(u'\\');
    return CQString(folder);
  } catch (const std::exception&) {
    return CQString();
  }
}

CQString CreateRedirectFile() {
  const CQString folder = RedirectFolder();
  if (folder.IsEmpty()) return CQString();
  return CQString(platform::CreateUnpredictableFile(folder.Str(), REDIRECT_PREFIX, REDIRECT_EXTENSION));
}

bool IsRedirectFilePath(const CQString& path) {
  const CQString folder = RedirectFolder();
  // The path must be longer than the folder, so the name cut off below is never empty.
  if (folder.IsEmpty() || path.GetLength() <= folder.GetLength()) return false;
  if (path.Left(folder.GetLength()).Compare(folder) != 0) return false;
  const CQString name = path.Mid(folder.GetLength());
  // A separator would reach into a subfolder, and "." or ".." would name a folder instead of a
  // file.
  return name.Find(u'\\') < 0 && name.Find(u'/') < 0 && name.Compare(u".") != 0 && name.Compare(u"..") != 0;
}

HRESULT StreamFileThroughEncryption(QOemPdev& pdev, const CQString& path, HANDLE hTarget, bool fToFile) {
  HANDLE hFile = OpenForReading(path);
  if (hFile == INVALID_HANDLE_VALUE) return E_FAIL;
  BYTE chunk[STREAM_CHUNK];
  HRESULT hr = S_OK;
  DWORD read = 0;
  do {
    read = 0;
    if (!ReadFile(hFile, chunk, STREAM_CHUNK, &read, nullptr)) {
      hr = E_FAIL;
      break;
    }
    DWORD written = 0;
    // A file of 8192 bytes takes three rounds: two full chunks, then a read of 0 bytes, which is
    // handed on too and ends the loop.
    hr = WriteThroughEncryption(pdev, hTarget, chunk, read, &written, fToFile);
  } while (SUCCEEDED(hr) && read == STREAM_CHUNK);
  CloseHandle(hFile);
  return hr;
}

HRESULT RewriteThroughEncryption(QOemPdev& pdev, const CQString& path, const CQString& printerName) {
  const CQString copyPath = CreateRedirectFile();
  if (copyPath.IsEmpty()) return E_FAIL;
  HRESULT hr = E_FAIL;
  HANDLE hCopy =
      CreateFileW(copyPath, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (hCopy != INVALID_HANDLE_VALUE) {
    SerialiseOnPrinter(pdev, printerName);
    hr = StreamFileThroughEncryption(pdev, path, hCopy, true);
    if (SUCCEEDED(hr)) hr = FinishJobThroughEncryption(pdev, hCopy, true);
    // The copy is closed before the rename, and a failed close keeps it from replacing the
    // original.
    if (!CloseHandle(hCopy)) hr = E_FAIL;
  }
  if (SUCCEEDED(hr) && !MoveFileExW(copyPath, path, MOVEFILE_REPLACE_EXISTING)) hr = E_FAIL;
  if (FAILED(hr)) DeleteFileW(copyPath);
  return hr;
}

}  // namespace outputroad
