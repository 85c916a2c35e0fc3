/*
 * Keeps per-user settings as registry values below one area and answers questions about the
 * account the process runs as. The typed readers and writers only convert: they go through
 * ReadValue and WriteValue, which open the key afresh on each call, so no handle is held between
 * calls. A registry failure there becomes either an exception or a plain default or false, as the
 * caller's flag says. An injected failure, shared by all User objects, is checked in both before
 * the key is opened.
 */
#include "outside/Brannel/User.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <vector>

#include "outside/Brannel/OperatingSystem.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/RegistryKey.h"
#include "platform/TempFiles.h"

namespace {

// A key or value that is not there (a store that cannot be reached answers
// another error, such as ERROR_PATH_NOT_FOUND without a machine directory).
bool IsMissing(LONG result) { return result == static_cast<LONG>(ERROR_FILE_NOT_FOUND); }

// Opens a key of the store; answers the registry's result, or
// ERROR_CANTOPEN when the store itself cannot be reached.
LONG OpenStoreKey(RegistryKey& key, HKEY root, const CQString& path, REGSAM access, bool fCreate) {
  // An exception from the key object becomes a result code here, so callers have one error path.
  // ERROR_CANTOPEN differs from ERROR_FILE_NOT_FOUND, so IsMissing does not take an unreachable
  // store for an absent value.
  try {
    LONG result = ERROR_SUCCESS;
    if (fCreate) {
      key.CreateRegistryKey(root, path, access, &result);
    } else {
      key.OpenRegistryKey(root, path, access, &result);
    }
    return result;
  } catch (const std::exception&) {
    return static_cast<LONG>(ERROR_CANTOPEN);
  }
}

}  // namespace

User::User(const CQString& area) : m_area(area) {}

// With the area "PrinterDriver", the key "A\B" gives "Software\Qelvo\PrinterDriver\A\B"; an empty
// key gives the area's own path without a trailing backslash.
CQString User::GetKeyPath(const CQString& key) const {
  CQString path(u"Software\\Qelvo\\");
  path += m_area;
  if (!key.IsEmpty()) path += CQString(u"\\") + key;
  return path;
}

namespace {

// One setting for the whole process, created at first use. Access to it is not synchronized, so
// set it while no other thread is reading or writing values.
std::optional<User::InjectedFailure>& InjectedFailureSetting() {
  static std::optional<User::InjectedFailure> failure;
  return failure;
}

// Raises the injected failure when there is one and the call throws; true
// when the call is to fail.
bool FailAsInjected(const CQString& valueName, bool fThrowOnFailure) {
  const std::optional<User::InjectedFailure> failure = InjectedFailureSetting();
  if (!failure) return false;
  if (fThrowOnFailure) {
    if (*failure == User::InjectedFailure::RegistryRequest) {
      Q_THROW(ExceptionRegistryRequest, u"User: the registry request for \"%s\" failed (injected).", valueName);
    }
    Q_THROW(ExceptionUserFailure, u"User: the value \"%s\" cannot be reached (injected).", valueName);
  }
  return true;
}

}  // namespace

void User::InjectFailureForTesting(std::optional<InjectedFailure> failure) { InjectedFailureSetting() = failure; }

// Tries the user's key and then, if allowed, the machine's. The first value present decides,
// whatever its type: one of the wrong type ends the search with found false, and the machine's
// value is not consulted. REG_NONE as the expected type accepts every type.
ByteBuffer User::ReadValue(const CQString& key, const CQString& valueName, DWORD expectedType, bool& found,
                           bool fThrowOnFailure, bool fFallBackToMachineValue) const {
  found = false;
  ByteBuffer bytes;
  if (FailAsInjected(valueName, fThrowOnFailure)) return bytes;
  LONG result = ERROR_SUCCESS;
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    if (root == HKEY_LOCAL_MACHINE && !fFallBackToMachineValue) break;
    RegistryKey registryKey;
    result = OpenStoreKey(registryKey, root, GetKeyPath(key), KEY_READ, false);
    if (result == ERROR_SUCCESS) {
      DWORD type = REG_NONE;
      if (registryKey.GetBytesValue(valueName, bytes, &type)) {
        found = expectedType == REG_NONE || type == expectedType;
        if (!found) bytes.clear();
        return bytes;
      }
      result = registryKey.GetLastResult();
    }
    // Only absence moves on to the next root. Any other error ends the search, so a machine value
    // cannot hide a user value that could not be read.
    if (!IsMissing(result)) break;
  }
  // A value missing from every root tried leaves ERROR_FILE_NOT_FOUND in result. That is no
  // failure: found stays false and the readers answer their default.
  if (!IsMissing(result) && result != ERROR_SUCCESS && fThrowOnFailure) {
    Q_THROW(ExceptionUserFailure, u"User: the value \"%s\" of \"%s\" cannot be read (error %u).", valueName,
            GetKeyPath(key), static_cast<DWORD>(result));
  }
  return bytes;
}

bool User::WriteValue(const CQString& key, const CQString& valueName, bool fOnlyWhenOkToWriteToHkcu, DWORD type,
                      const ByteBuffer& bytes, bool fThrowOnFailure) const {
  // This refusal answers false without an exception even when fThrowOnFailure is true, so a caller
  // relying on exceptions must still look at the result.
  if (fOnlyWhenOkToWriteToHkcu && !OperatingSystem::IsOkToWriteToHkcu()) return false;
  if (FailAsInjected(valueName, fThrowOnFailure)) return false;
  RegistryKey registryKey;
  // Creating the key lets the first write below a new path succeed. Writes go to the user's root
  // only, even for a value that was read from the machine's by fallback.
  LONG result = OpenStoreKey(registryKey, HKEY_CURRENT_USER, GetKeyPath(key), KEY_READ | KEY_WRITE, true);
  if (result == ERROR_SUCCESS) {
    result = RegSetValueExW(registryKey.GetHandle(), valueName, 0, type, bytes.getLpbyte(), bytes.getDword());
  }
  if (result == ERROR_SUCCESS) return true;
  if (fThrowOnFailure) {
    Q_THROW(ExceptionUserFailure, u"User: the value \"%s\" of \"%s\" cannot be written (error %u).", valueName,
            GetKeyPath(key), static_cast<DWORD>(result));
  }
  return false;
}

LONG User::GetUserDataLongFromRegistry(const CQString& key, const CQString& valueName, LONG defaultValue,
                                       bool fThrowOnFailure) const {
  bool found = false;
  ByteBuffer bytes = ReadValue(key, valueName, REG_DWORD, found, fThrowOnFailure, false);
  // getDword is the byte count here, as in the RegSetValueExW call: a REG_DWORD value whose data
  // is not four bytes long reads as the default.
  return found && bytes.getDword() == 4 ? bytes.getAsLongValue() : defaultValue;
}

bool User::GetUserDataBooleanFromRegistry(const CQString& key, const CQString& valueName, bool defaultValue,
                                          bool fThrowOnFailure) const {
  bool found = false;
  ByteBuffer bytes = ReadValue(key, valueName, REG_DWORD, found, fThrowOnFailure, false);
  // Any nonzero number reads as true, so a stored 2 is true although the writer stores only 0 or
  // 1.
  return found && bytes.getDword() == 4 ? bytes.getAsLongValue() != 0 : defaultValue;
}

CQString User::GetUserDataStringFromRegistry(const CQString& key, const CQString& valueName,
                                             const CQString& defaultValue, bool fThrowOnFailure) const {
  bool found = false;
  ByteBuffer bytes = ReadValue(key, valueName, REG_SZ, found, fThrowOnFailure, false);
  // The type must match exactly: a REG_EXPAND_SZ value also reads as the default.
  return found ? bytes.getAsStringValue() : defaultValue;
}

ByteBuffer User::GetUserDataBytesFromRegistry(const CQString& key, const CQString& valueName,
                                              const ByteBuffer& defaultValue, bool fThrowOnFailure,
                                              bool fFallBackToMachineValue) const {
  bool found = false;
  // REG_NONE lets the raw bytes of a string or number through as well, not only the REG_BINARY
  // that the matching writer stores.
  ByteBuffer bytes = ReadValue(key, valueName, REG_NONE, found, fThrowOnFailure, fFallBackToMachineValue);
  return found ? bytes : defaultValue;
}

bool User::StoreUserDataLongInRegistry(const CQString& key, const CQString& valueName, bool fOnlyWhenOkToWriteToHkcu,
                                       LONG value, bool fThrowOnFailure) const {
  return WriteValue(key, valueName, fOnlyWhenOkToWriteToHkcu, REG_DWORD, ByteBuffer::createFromLongValue(value),
                    fThrowOnFailure);
}

bool User::StoreUserDataBooleanInRegistry(const CQString& key, const CQString& valueName,
                                          bool fOnlyWhenOkToWriteToHkcu, bool value, bool fThrowOnFailure) const {
  return WriteValue(key, valueName, fOnlyWhenOkToWriteToHkcu, REG_DWORD, ByteBuffer::createFromLongValue(value ? 1 : 0),
                    fThrowOnFailure);
}

bool User::StoreUserDataStringInRegistry(const CQString& key, const CQString& valueName,
                                         bool fOnlyWhenOkToWriteToHkcu, const CQString& value,
                                         bool fThrowOnFailure) const {
  return WriteValue(key, valueName, fOnlyWhenOkToWriteToHkcu, REG_SZ, ByteBuffer(value), fThrowOnFailure);
}

bool User::StoreUserDataBytesInRegistry(const CQString& key, const CQString& valueName,
                                        bool fOnlyWhenOkToWriteToHkcu, const ByteBuffer& value,
                                        bool fThrowOnFailure) const {
  return WriteValue(key, valueName, fOnlyWhenOkToWriteToHkcu, REG_BINARY, value, fThrowOnFailure);
}

bool User::DeleteUserDataInRegistry(const CQString& key, const CQString& valueName, bool fThrowOnFailure) const {
  RegistryKey registryKey;
  // Opened without creating, so removing from a path that does not exist leaves no empty key
  // behind and counts as removed.
  LONG result = OpenStoreKey(registryKey, HKEY_CURRENT_USER, GetKeyPath(key), KEY_READ | KEY_WRITE, false);
  if (result == ERROR_SUCCESS) result = registryKey.DeleteValue(valueName);
  if (result == ERROR_SUCCESS || IsMissing(result)) return true;
  if (fThrowOnFailure) {
    Q_THROW(ExceptionUserFailure, u"User: the value \"%s\" of \"%s\" cannot be removed (error %u).", valueName,
            GetKeyPath(key), static_cast<DWORD>(result));
  }
  return false;
}

std::vector<CQString> User::EnumUserKeyNames(const CQString& key) const {
  RegistryKey registryKey;
  // A store that cannot be reached also gives an empty list, without an exception, so an empty
  // result does not prove that there are no sub-keys.
  if (OpenStoreKey(registryKey, HKEY_CURRENT_USER, GetKeyPath(key), KEY_READ, false) != ERROR_SUCCESS) return {};
  return registryKey.EnumSubKeyNames();
}

// Asks the account database for the effective user and turns to USER only when that lookup fails
// or finds no entry; the name is empty when USER is unset too.
CQString User::GetUserNameW() {
  long bufferSize = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf answers -1 when it has no limit to give, and 16384 bytes are used then. An entry too
  // large for the buffer makes getpwuid_r fail, which leads to the environment.
  std::vector<char> buffer(bufferSize > 0 ? static_cast<std::size_t>(bufferSize) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_name != nullptr) {
    return CQString(found->pw_name);
  }
  const char* fromEnvironment = std::getenv("USER");
  return CQString(fromEnvironment != nullptr ? fromEnvironment : "");
}

CQString User::GetCurrentUserName() { return GetUserNameW(); }

CQString User::GetUserPrincipalName() {
  const char* name = std::getenv(USER_PRINCIPAL_NAME_VARIABLE);
  return CQString(name != nullptr ? name : "");
}

CQString User::GetCurrentUsersDomain() {
  char host[256] = {};
  // The last byte of host is kept out of the call and stays zero, so even a name that was cut off
  // is terminated.
  if (::gethostname(host, sizeof(host) - 1) != 0) return CQString();
  CQString name(host);
  int dot = name.Find(u'.');
  // "ws12.corp.example" becomes "WS12"; a name without a dot is kept whole.
  if (dot >= 0) name = name.Left(dot);
  return name.MakeUpper();
}

CQString User::GetTempFileNameW() const {
  WCHAR folder[MAX_PATH + 1] = {};
  WCHAR file[MAX_PATH + 1] = {};
  DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
  // GetTempPathW answers the length it needs when the buffer is too small, so a length above
  // MAX_PATH means folder holds no path. The leading :: is required, since the plain name would
  // mean this method. The 0 asks for a unique name and makes the call create the file, which the
  // caller then has to remove.
  if (length == 0 || length > MAX_PATH || ::GetTempFileNameW(folder, u"qlv", 0, file) == 0) {
    Q_THROW(ExceptionUserFailure, u"User::GetTempFileNameW: no temporary file can be made (error %u).",
            GetLastError());
  }
  return CQString(file);
}
