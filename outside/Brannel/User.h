// User: the running user's values, name and temporary files.
//
// Values of an area ("PrinterDriver") live under HKEY_CURRENT_USER
// "Software\Qelvo\<area>\<key>", which is private to the user. They are
// addressed by a key (which may name sub-keys: "Qelvo Custom Paper Sizes\A4
// wide") and a value name, and read back in the kind they were written:
// longs as REG_DWORD, booleans as REG_DWORD 0 or 1, strings as REG_SZ, bytes
// as REG_BINARY.
//
// A missing value reads as the default. A store that cannot be reached (or a
// value that cannot be read or written for another reason) raises
// ExceptionUserFailure when the call's fThrowOnFailure is true; otherwise
// readers answer the default and writers false.
#pragma once

#include <optional>
#include <vector>

#include "outside/Brannel/ByteBuffer.h"
#include "outside/Brannel/CQString.h"

class User {
 public:
  explicit User(const CQString& area = CQString(u"PrinterDriver"));

  LONG GetUserDataLongFromRegistry(const CQString& key, const CQString& valueName, LONG defaultValue,
                                   bool fThrowOnFailure = true) const;
  bool GetUserDataBooleanFromRegistry(const CQString& key, const CQString& valueName, bool defaultValue,
                                      bool fThrowOnFailure = true) const;
  CQString GetUserDataStringFromRegistry(const CQString& key, const CQString& valueName,
                                         const CQString& defaultValue, bool fThrowOnFailure = true) const;
  // fFallBackToMachineValue: when the user has no such value, the one under
  // HKEY_LOCAL_MACHINE "Software\Qelvo\<area>\<key>" is read instead.
  ByteBuffer GetUserDataBytesFromRegistry(const CQString& key, const CQString& valueName,
                                          const ByteBuffer& defaultValue, bool fThrowOnFailure = true,
                                          bool fFallBackToMachineValue = false) const;

  // Writers: true when the value was written. With fOnlyWhenOkToWriteToHkcu
  // they first ask OperatingSystem::IsOkToWriteToHkcu and write nothing when
  // it says no.
  bool StoreUserDataLongInRegistry(const CQString& key, const CQString& valueName, bool fOnlyWhenOkToWriteToHkcu,
                                   LONG value, bool fThrowOnFailure = true) const;
  bool StoreUserDataBooleanInRegistry(const CQString& key, const CQString& valueName, bool fOnlyWhenOkToWriteToHkcu,
                                      bool value, bool fThrowOnFailure = true) const;
  bool StoreUserDataStringInRegistry(const CQString& key, const CQString& valueName, bool fOnlyWhenOkToWriteToHkcu,
                                     const CQString& value, bool fThrowOnFailure = true) const;
  bool StoreUserDataBytesInRegistry(const CQString& key, const CQString& valueName, bool fOnlyWhenOkToWriteToHkcu,
                                    const ByteBuffer& value, bool fThrowOnFailure = true) const;

  // Removes a value; a value that is not there counts as removed.
  bool DeleteUserDataInRegistry(const CQString& key, const CQString& valueName, bool fThrowOnFailure = true) const;
  // The sub-keys of a key, in the registry's order (by name, without case);
  // none when the key does not exist.
  std::vector<CQString> EnumUserKeyNames(const CQString& key) const;

  // Makes every read and write of values fail as an unreachable store does
  // (the exception when fThrowOnFailure is true, else the default or false),
  // with ExceptionUserFailure or ExceptionRegistryRequest, until it is set
  // to nothing again.
  enum class InjectedFailure { UserFailure, RegistryRequest };
  static void InjectFailureForTesting(std::optional<InjectedFailure> failure);

  // The user's login name, as devices report job owners.
  static CQString GetUserNameW();
  static CQString GetCurrentUserName();
  // The account's user principal name ("ann@corp.example"), which only a
  // directory service gives. This machine has none: the name is a setting
  // of the process, the environment variable USER_PRINCIPAL_NAME_VARIABLE;
  // empty (no principal name) when it is unset.
  static CQString GetUserPrincipalName();
  static constexpr const char* USER_PRINCIPAL_NAME_VARIABLE = "BRANNEL_USER_PRINCIPAL_NAME";
  // The user's domain: for the local accounts of this machine, the
  // computer's name (upper case, without the DNS domain).
  static CQString GetCurrentUsersDomain();

  // A new, empty, private temporary file in the user's temporary folder
  // (Windows form); ExceptionUserFailure when none can be made.
  CQString GetTempFileNameW() const;

  // "Software\Qelvo\<area>\<key>".
  CQString GetKeyPath(const CQString& key) const;

 private:
  ByteBuffer ReadValue(const CQString& key, const CQString& valueName, DWORD expectedType, bool& found,
                       bool fThrowOnFailure, bool fFallBackToMachineValue) const;
  bool WriteValue(const CQString& key, const CQString& valueName, bool fOnlyWhenOkToWriteToHkcu, DWORD type,
                  const ByteBuffer& bytes, bool fThrowOnFailure) const;

  CQString m_area;
};
