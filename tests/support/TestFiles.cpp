/*
 * Reads and writes whole files in binary mode, so no line ending is changed, and lists folders.
 * Reading and listing give an empty result for something that cannot be opened, while writing
 * throws.
 */
#include "tests/support/TestFiles.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace testsupport {

std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<BYTE> ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A stream that did not open stays failed through the write, so this one check covers both a
  // failed open and a failed write.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void WriteWholeFile(const std::filesystem::path& path, const std::vector<BYTE>& bytes) {
  WriteWholeFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void SetFileMode(const std::filesystem::path& path, std::filesystem::perms mode) {
  std::filesystem::permissions(path, mode, std::filesystem::perm_options::replace);
}

std::vector<std::filesystem::path> FolderEntries(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> entries;
  std::error_code error;
  // The error-code forms keep a missing folder from throwing; an error part way ends the loop with
  // the entries found so far.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    entries.push_back(it->path());
  }
  // Directory order is unspecified, so sorting lets tests compare the list directly.
  std::sort(entries.begin(), entries.end());
  return entries;
}

}  // namespace testsupport
