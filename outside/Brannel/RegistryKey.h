// RegistryKey: one open registry key and typed access to its values.
//
// Roots are given as a predefined key (HKEY_LOCAL_MACHINE,
// HKEY_CURRENT_USER) or by the library's root numbers:
//   3  (ROOT_QELVO_MACHINE)  HKEY_LOCAL_MACHINE "Software\Qelvo"
//   12 (ROOT_LOCAL_MACHINE)  HKEY_LOCAL_MACHINE
// Readers answer the default when the key is not open, the value is missing
// or has another type.
#pragma once

#include <vector>

#include "outside/Brannel/ByteBuffer.h"
#include "outside/Brannel/CQString.h"
#include "platform/Registry.h"

class RegistryKey {
 public:
  enum RootEnum {
    ROOT_QELVO_MACHINE = 3,
    ROOT_LOCAL_MACHINE = 12,
  };

  RegistryKey() = default;
  ~RegistryKey();
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;

  // Opens an existing key; true on success. The registry's answer (0 on
  // success, else a Win32 error) goes to *plResult when given. A key that
  // was open is closed first.
  bool OpenRegistryKey(HKEY root, const CQString& subKey, REGSAM access = KEY_READ, LONG* plResult = nullptr);
  bool OpenRegistryKey(int root, const CQString& subKey, REGSAM access = KEY_READ, LONG* plResult = nullptr);
  // Opens the key, creating it (and the keys above it) when missing.
  bool CreateRegistryKey(HKEY root, const CQString& subKey, REGSAM access = KEY_READ | KEY_WRITE,
                         LONG* plResult = nullptr);

  void Close();
  HKEY GetHandle() const { return m_hKey; }

  // REG_DWORD values.
  LONG GetLongValue(const CQString& name, LONG defaultValue) const;
  // REG_DWORD (non-zero is true) or REG_SZ ("1"/"true" and "0"/"false",
  // without case).
  bool GetBooleanValue(const CQString& name, bool defaultValue) const;
  // REG_SZ or REG_EXPAND_SZ values (not expanded).
  CQString GetStringValue(const CQString& name, const CQString& defaultValue) const;
  // Any value's bytes; false when the value cannot be read.
  bool GetBytesValue(const CQString& name, ByteBuffer& bytes, DWORD* pType = nullptr) const;

  // Writers answer the registry's result (ERROR_SUCCESS on success).
  LONG SetLongValue(const CQString& name, LONG value);
  LONG SetBooleanValue(const CQString& name, bool value);
  LONG SetStringValue(const CQString& name, const CQString& value);
  LONG SetBytesValue(const CQString& name, const ByteBuffer& value);
  LONG DeleteValue(const CQString& name);

  // Names of the subkeys, in the registry's order.
  std::vector<CQString> EnumSubKeyNames() const;

  // The answer of the last open, read or write (0 on success).
  LONG GetLastResult() const { return m_lResult; }

 private:
  bool Finish(LONG result, HKEY key, LONG* plResult);

  HKEY m_hKey = nullptr;
  mutable LONG m_lResult = ERROR_SUCCESS;
};
