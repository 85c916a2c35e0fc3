/*
 * Turns one environment variable into the paths of the machine's data, creates folders with set
 * permissions, and converts names and paths between Windows and native form. The folder getters go
 * through MachinePath, which reads the root anew on each call, so no path is cached. The getters
 * for machine-wide folders only compute a path, while the CurrentUser ones also create and check
 * their folder before answering.
 */
#include "platform/AsciiText.h"
#include "platform/MachineDirectory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "platform/TextConversion.h"

namespace platform {

std::filesystem::path MachineRoot() {
  const char* value = std::getenv(kMachineDirectoryVariable);
  // A variable set to empty text counts as unset.
  if (!value || !*value) return {};
  return std::filesystem::path(value);
}

std::filesystem::path MachinePath(std::string_view relative) {
  std::filesystem::path root = MachineRoot();
  if (root.empty()) {
    throw std::runtime_error(std::string("no machine directory: set ") + kMachineDirectoryVariable);
  }
  // An absolute argument would replace the root in this join, so the path must not begin with "/".
  return root / std::filesystem::path(relative);
}

std::filesystem::path RegistryFolder() { return MachinePath("registry"); }
std::filesystem::path PrintersFolder() { return MachinePath("printers"); }
std::filesystem::path FormsFolder() { return MachinePath("forms"); }
std::filesystem::path PrinterDriverDirectory() { return MachinePath("spool/drivers/x64"); }
std::filesystem::path JobSpoolFolder() { return MachinePath("spool/jobs"); }
std::filesystem::path MachineObjectsFolder() { return MachinePath("objects"); }

void EnsureFolder(const std::filesystem::path& folder, unsigned mode) {
  std::error_code error;
  // With the error code overload a failed test reads as "not a folder", and the mkdir below then
  // reports the reason.
  if (std::filesystem::is_directory(folder, error)) return;
  // The recursion ends at an existing folder, at "/", which is its own parent, or at the first
  // component of a relative path.
  if (folder.has_parent_path() && folder.parent_path() != folder) {
    EnsureFolder(folder.parent_path(), 0755);
  }
  // EEXIST is accepted because another process may create the folder after the test above.
  if (::mkdir(folder.c_str(), mode) != 0 && errno != EEXIST) {
    throw std::system_error(errno, std::generic_category(), "cannot create folder " + folder.string());
  }
}

void EnsureSharedFolder(const std::filesystem::path& folder) {
  EnsureFolder(folder.parent_path(), 0755);
  // Only the call that creates the folder sets its mode; under umask 022 mkdir alone would leave
  // 01755.
  if (::mkdir(folder.c_str(), 01777) == 0) {
    // mkdir's mode passes through the umask; a shared folder needs its full mode.
    if (::chmod(folder.c_str(), 01777) != 0) {
      throw std::system_error(errno, std::generic_category(), "cannot share folder " + folder.string());
    }
  } else if (errno != EEXIST) {
    throw std::system_error(errno, std::generic_category(), "cannot create folder " + folder.string());
  }
  struct stat info {};
  // lstat does not follow a symbolic link, so a link fails the folder test below.
  if (::lstat(folder.c_str(), &info) != 0) {
    throw std::system_error(errno, std::generic_category(), "cannot inspect folder " + folder.string());
  }
  if (!S_ISDIR(info.st_mode)) {
    throw std::system_error(EACCES, std::generic_category(), "not a folder: " + folder.string());
  }
}

namespace {

std::filesystem::path PrivateFolder(const std::filesystem::path& folder) {
  EnsureFolder(folder.parent_path(), 0755);
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    throw std::system_error(errno, std::generic_category(), "cannot create folder " + folder.string());
  }
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0) {
    throw std::system_error(errno, std::generic_category(), "cannot inspect folder " + folder.string());
  }
  // Runs for a folder just made and for an existing one. Mode 0755 leaves 0055 under the mask and
  // is refused; 0700 leaves 0.
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 0077) != 0) {
    throw std::runtime_error("refusing per-user folder not private to this user: " + folder.string());
  }
  return folder;
}

}  // namespace

std::filesystem::path CurrentUserFolder() {
  return PrivateFolder(MachinePath("users") / std::to_string(::geteuid()));
}

// The parent goes through its own check first, so a refused user folder throws before anything is
// created in it.
std::filesystem::path CurrentUserObjectsFolder() { return PrivateFolder(CurrentUserFolder() / "objects"); }

std::filesystem::path CurrentUserTempFolder() { return PrivateFolder(CurrentUserFolder() / "temp"); }

std::filesystem::path CurrentUserRedirectFolder() { return PrivateFolder(CurrentUserFolder() / "redirect"); }

namespace {

bool IsPlainNameByte(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '_' ||
         c == '-' || c == ',' || c == '+' || c == '(' || c == ')';
}

}  // namespace

std::string EncodeNameComponent(std::u16string_view name) {
  if (name.empty()) return "%";
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string utf8 = Utf16ToUtf8(name);
  std::string out;
  out.reserve(utf8.size());
  // The byte must be unsigned: a negative value would index outside kHex. "A/é" is the bytes 41 2F
  // C3 A9 and becomes "A%2F%C3%A9". "%" itself becomes "%25", so a lone "%" can only mean the
  // empty name.
  for (unsigned char c : utf8) {
    if (IsPlainNameByte(c)) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    }
  }
  return out;
}

std::u16string DecodeNameComponent(std::string_view component) {
  if (component == "%") return {};
  std::string utf8;
  for (std::size_t i = 0; i < component.size(); ++i) {
    // "%2F" gives 2 * 16 + 15 = 47, which is "/". An incomplete or non-hex escape such as "%4" is
    // kept as it stands.
    if (component[i] == '%' && i + 2 < component.size()) {
      int high = ascii::HexDigitValue(component[i + 1]);
      int low = ascii::HexDigitValue(component[i + 2]);
      if (high >= 0 && low >= 0) {
        utf8.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    utf8.push_back(component[i]);
  }
  // Converted only once all bytes are collected, since one character may span several escapes.
  return Utf8ToUtf16(utf8);
}

std::filesystem::path NativePath(std::u16string_view windowsPath) {
  std::string utf8 = Utf16ToUtf8(windowsPath);
  // Replacing single bytes is sound in UTF-8, where a backslash byte never occurs inside a longer
  // character.
  for (char& c : utf8) {
    if (c == '\\') c = '/';
  }
  return std::filesystem::path(utf8);
}

std::u16string WindowsPath(const std::filesystem::path& nativePath) {
  std::u16string text = Utf8ToUtf16(nativePath.string());
  for (char16_t& c : text) {
    if (c == u'/') c = u'\\';
  }
  return text;
}

}  // namespace platform
