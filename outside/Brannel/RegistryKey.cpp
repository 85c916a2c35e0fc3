/*
 * Holds at most one open key and reads and writes its values through the Win32 registry calls. An
 * open first closes the old key and ends in Finish, which alone stores a new handle; readers and
 * writers then use that handle until Close or the destructor gives it back. The typed readers get
 * their bytes from GetBytesValue and check the type themselves. The calls share m_lResult, which
 * is mutable so that const readers can record the registry's answer too.
 */
#include "outside/Brannel/RegistryKey.h"

namespace {

constexpr const WCHAR* kQelvoMachineKey = u"Software\\Qelvo";

std::u16string TextFromBytes(const ByteBuffer& bytes) { return std::u16string(bytes.getAsStringValue().View()); }

}  // namespace

RegistryKey::~RegistryKey() { Close(); }

void RegistryKey::Close() {
  if (m_hKey != nullptr) RegCloseKey(m_hKey);
  m_hKey = nullptr;
}

// Common end of the opens. The handle is stored only on success; as the callers have run Close
// before, a failed open leaves the object without a key, not with the former one.
bool RegistryKey::Finish(LONG result, HKEY key, LONG* plResult) {
  m_lResult = result;
  if (plResult != nullptr) *plResult = result;
  if (result != ERROR_SUCCESS) return false;
  m_hKey = key;
  return true;
}

bool RegistryKey::OpenRegistryKey(HKEY root, const CQString& subKey, REGSAM access, LONG* plResult) {
  Close();
  HKEY key = nullptr;
  LONG result = RegOpenKeyExW(root, subKey, 0, access, &key);
  return Finish(result, key, plResult);
}

bool RegistryKey::OpenRegistryKey(int root, const CQString& subKey, REGSAM access, LONG* plResult) {
  switch (root) {
    case ROOT_LOCAL_MACHINE:
      return OpenRegistryKey(HKEY_LOCAL_MACHINE, subKey, access, plResult);
    // With subKey "Foo" the path becomes "Software\Qelvo\Foo"; an empty subKey opens
    // "Software\Qelvo" itself, without a trailing backslash.
    case ROOT_QELVO_MACHINE: {
      CQString path(kQelvoMachineKey);
      if (!subKey.IsEmpty()) path += CQString(u"\\") + subKey;
      return OpenRegistryKey(HKEY_LOCAL_MACHINE, path, access, plResult);
    }
    default:
      Close();
      return Finish(static_cast<LONG>(ERROR_INVALID_PARAMETER), nullptr, plResult);
  }
}

bool RegistryKey::CreateRegistryKey(HKEY root, const CQString& subKey, REGSAM access, LONG* plResult) {
  Close();
  HKEY key = nullptr;
  LONG result = RegCreateKeyExW(root, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key, nullptr);
  return Finish(result, key, plResult);
}

bool RegistryKey::GetBytesValue(const CQString& name, ByteBuffer& bytes, DWORD* pType) const {
  if (m_hKey == nullptr) {
    m_lResult = static_cast<LONG>(ERROR_INVALID_HANDLE);
    return false;
  }
  // The value may change between the size query and the read; ask again then.
  for (int attempt = 0; attempt < 4; ++attempt) {
    DWORD type = 0;
    DWORD size = 0;
    // A null data pointer makes the call answer only the size the value needs.
    m_lResult = RegQueryValueExW(m_hKey, name, nullptr, &type, nullptr, &size);
    if (m_lResult != ERROR_SUCCESS) return false;
    bytes.resize(size);
    // Going in, size is the room in the buffer; coming out, it is the bytes stored. If the value
    // grew meanwhile, the answer is ERROR_MORE_DATA and the next round asks for the size anew.
    m_lResult = RegQueryValueExW(m_hKey, name, nullptr, &type, bytes.getLpbyte(), &size);
    if (m_lResult == static_cast<LONG>(ERROR_MORE_DATA)) continue;
    if (m_lResult != ERROR_SUCCESS) return false;
    // The value may also have shrunk since the size query, so the surplus is cut off.
    bytes.resize(size);
    if (pType != nullptr) *pType = type;
    return true;
  }
  // Four rounds in a row found the value grown; m_lResult still holds ERROR_MORE_DATA.
  return false;
}

LONG RegistryKey::GetLongValue(const CQString& name, LONG defaultValue) const {
  ByteBuffer bytes;
  DWORD type = 0;
  // getDword gives the byte count. A value of another type or size yields the default although
  // GetLastResult reports success, since the read itself worked.
  if (!GetBytesValue(name, bytes, &type) || type != REG_DWORD || bytes.getDword() != 4) return defaultValue;
  return bytes.getAsLongValue();
}

bool RegistryKey::GetBooleanValue(const CQString& name, bool defaultValue) const {
  ByteBuffer bytes;
  DWORD type = 0;
  if (!GetBytesValue(name, bytes, &type)) return defaultValue;
  if (type == REG_DWORD && bytes.getDword() == 4) return bytes.getAsLongValue() != 0;
  if (type == REG_SZ) {
    CQString text(TextFromBytes(bytes));
    if (text.CompareNoCase(u"1") == 0 || text.CompareNoCase(u"true") == 0) return true;
    if (text.CompareNoCase(u"0") == 0 || text.CompareNoCase(u"false") == 0) return false;
  }
  // Other types, and texts such as "yes", end here with the default.
  return defaultValue;
}

CQString RegistryKey::GetStringValue(const CQString& name, const CQString& defaultValue) const {
  ByteBuffer bytes;
  DWORD type = 0;
  if (!GetBytesValue(name, bytes, &type) || (type != REG_SZ && type != REG_EXPAND_SZ)) return defaultValue;
  return CQString(TextFromBytes(bytes));
}

LONG RegistryKey::SetBytesValue(const CQString& name, const ByteBuffer& value) {
  if (m_hKey == nullptr) return m_lResult = static_cast<LONG>(ERROR_INVALID_HANDLE);
  return m_lResult = RegSetValueExW(m_hKey, name, 0, REG_BINARY, value.getLpbyte(), value.getDword());
}

LONG RegistryKey::SetLongValue(const CQString& name, LONG value) {
  if (m_hKey == nullptr) return m_lResult = static_cast<LONG>(ERROR_INVALID_HANDLE);
  ByteBuffer bytes = ByteBuffer::createFromLongValue(value);
  return m_lResult = RegSetValueExW(m_hKey, name, 0, REG_DWORD, bytes.getLpbyte(), bytes.getDword());
}

LONG RegistryKey::SetBooleanValue(const CQString& name, bool value) { return SetLongValue(name, value ? 1 : 0); }

LONG RegistryKey::SetStringValue(const CQString& name, const CQString& value) {
  if (m_hKey == nullptr) return m_lResult = static_cast<LONG>(ERROR_INVALID_HANDLE);
  ByteBuffer bytes(value);
  return m_lResult = RegSetValueExW(m_hKey, name, 0, REG_SZ, bytes.getLpbyte(), bytes.getDword());
}

LONG RegistryKey::DeleteValue(const CQString& name) {
  if (m_hKey == nullptr) return m_lResult = static_cast<LONG>(ERROR_INVALID_HANDLE);
  return m_lResult = RegDeleteValueW(m_hKey, name);
}

std::vector<CQString> RegistryKey::EnumSubKeyNames() const {
  std::vector<CQString> names;
  if (m_hKey == nullptr) return names;
  // Registry key names are at most 255 characters.
  WCHAR buffer[256];
  for (DWORD index = 0;; ++index) {
    // The call overwrites length with the name's length without its terminator, so the full room
    // (255 characters and the terminator) must be set again each round.
    DWORD length = 256;
    LONG result = RegEnumKeyExW(m_hKey, index, buffer, &length, nullptr, nullptr, nullptr, nullptr);
    if (result != ERROR_SUCCESS) {
      // Running out of subkeys is the normal end and counts as success; after another error the
      // names gathered so far are still returned.
      m_lResult = result == static_cast<LONG>(ERROR_NO_MORE_ITEMS) ? ERROR_SUCCESS : result;
      break;
    }
    names.emplace_back(buffer, static_cast<int>(length));
  }
  return names;
}
