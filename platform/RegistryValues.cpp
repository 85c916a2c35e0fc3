// Registry calls on values: query, set, get (typed), delete, enumerate.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/RegistryKeyHandle.h"
#include "platform/TextConversion.h"

using platform::registry::ChangeKey;
using platform::registry::KeyTimeNow;
using platform::registry::ReadKey;
using platform::registry::RegistryKeyNode;
using platform::registry::RegistryValue;
using platform::registry::ResolvedKey;
using platform::registry::ResolveKey;

namespace {

// A null name and an empty one both mean the value stored under the empty name.
std::u16string_view ValueName(LPCWSTR name) { return name ? std::u16string_view(name) : std::u16string_view(); }

// The size protocol shared by the value reads: no buffer asks for the size;
// a buffer too small gets the size and ERROR_MORE_DATA.
LONG CopyData(const std::vector<BYTE>& data, LPBYTE buffer, LPDWORD size) {
  // Without a size pointer there is nowhere to report to, so the call just confirms that the value
  // exists. Callers have already refused a buffer that comes without a size.
  if (!size) return ERROR_SUCCESS;
  DWORD needed = static_cast<DWORD>(data.size());
  if (buffer) {
    // A buffer that is too small is left untouched; no partial data is copied.
    if (*size < needed) {
      *size = needed;
      return ERROR_MORE_DATA;
    }
    if (needed) std::memcpy(buffer, data.data(), needed);
  }
  *size = needed;
  return ERROR_SUCCESS;
}

bool IsStringType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

std::u16string BytesToText(const std::vector<BYTE>& data) {
  // An odd last byte is dropped: 5 bytes give 2 units.
  std::u16string text(data.size() / 2, u'\0');
  if (!text.empty()) std::memcpy(text.data(), data.data(), text.size() * 2);
  return text;
}

std::vector<BYTE> TextToBytes(const std::u16string& text) {
  std::vector<BYTE> data(text.size() * 2);
  if (!data.empty()) std::memcpy(data.data(), text.data(), data.size());
  return data;
}

// Stored strings may lack their terminator; RegGetValueW never returns one
// without it (a REG_MULTI_SZ ends in two).
std::vector<BYTE> TerminatedString(const std::vector<BYTE>& data, DWORD type) {
  // Counts the zero units already at the end, up to the number wanted, and appends the rest. A
  // REG_MULTI_SZ ending in one zero after text gains a second; a REG_SZ that has its zero is
  // unchanged.
  std::u16string text = BytesToText(data);
  std::size_t wanted = type == REG_MULTI_SZ ? 2 : 1;
  std::size_t present = 0;
  while (present < wanted && present < text.size() && text[text.size() - 1 - present] == 0) ++present;
  // A lone zero unit already stands for an empty list, so it is not lengthened to two.
  if (type == REG_MULTI_SZ && present == 1 && text.size() == 1) present = 2;  // the empty list
  text.append(wanted - present, u'\0');
  return TextToBytes(text);
}

// Replaces %NAME% with the environment variable's value; unknown names stay.
std::vector<BYTE> ExpandEnvironment(const std::vector<BYTE>& data) {
  std::u16string text = BytesToText(data);
  std::u16string out;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = text[i] == u'%' ? text.find(u'%', i + 1) : std::u16string::npos;
    // A pair "%%" encloses no name, so its first sign is copied and the second may open a name:
    // "%%TEMP%" becomes "%" followed by the value of TEMP.
    if (end != std::u16string::npos && end > i + 1) {
      std::string name = platform::Utf16ToUtf8(text.substr(i + 1, end - i - 1));
      if (const char* value = std::getenv(name.c_str())) {
        out += platform::Utf8ToUtf16(value);
        // Continues behind the closing sign, so percent signs inside the inserted value are not
        // expanded again.
        i = end + 1;
        continue;
      }
    }
    // After an unknown name only the opening "%" is copied here, so its closing sign can still
    // open the next name: in "%A%B%" with A unknown, "%B%" is tried too.
    out.push_back(text[i]);
    ++i;
  }
  return TerminatedString(TextToBytes(out), REG_SZ);
}

// Types without a flag give 0, so CheckRestriction accepts them only under RRF_RT_ANY.
DWORD TypeFlag(DWORD type) {
  switch (type) {
    case REG_NONE: return RRF_RT_REG_NONE;
    case REG_SZ: return RRF_RT_REG_SZ;
    case REG_EXPAND_SZ: return RRF_RT_REG_EXPAND_SZ;
    case REG_BINARY: return RRF_RT_REG_BINARY;
    case REG_DWORD: return RRF_RT_REG_DWORD;
    case REG_MULTI_SZ: return RRF_RT_REG_MULTI_SZ;
    case REG_QWORD: return RRF_RT_REG_QWORD;
    default: return 0;
  }
}

// Checks a value against RegGetValueW's type restriction.
LONG CheckRestriction(DWORD type, std::size_t size, DWORD flags) {
  DWORD allowed = flags & RRF_RT_ANY;
  if (allowed == RRF_RT_ANY) return ERROR_SUCCESS;
  if (!(allowed & TypeFlag(type))) return ERROR_UNSUPPORTED_TYPE;
  // RegSetValueExW stores a number type with data of any length, so the size has to be checked on
  // reading.
  if (type == REG_DWORD && size != 4) return ERROR_DATATYPE_MISMATCH;
  if (type == REG_QWORD && size != 8) return ERROR_DATATYPE_MISMATCH;
  // RRF_RT_DWORD and RRF_RT_QWORD take binary data of the number's size.
  if (type == REG_BINARY && (allowed & (RRF_RT_REG_DWORD | RRF_RT_REG_QWORD))) {
    // With both number flags set, 4 or 8 bytes pass; with only RRF_RT_REG_DWORD, 8 bytes are a
    // mismatch.
    bool fits = ((allowed & RRF_RT_REG_DWORD) && size == 4) || ((allowed & RRF_RT_REG_QWORD) && size == 8);
    if (!fits) return ERROR_DATATYPE_MISMATCH;
  }
  return ERROR_SUCCESS;
}

}  // namespace

LSTATUS RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData,
                         LPDWORD lpcbData) {
  if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
  ResolvedKey key;
  if (LONG error = ResolveKey(hKey, key); error != ERROR_SUCCESS) return error;
  return ReadKey(key, KEY_QUERY_VALUE, [&](const RegistryKeyNode& node) -> LONG {
    const RegistryValue* value = node.FindValue(ValueName(lpValueName));
    if (!value) return ERROR_FILE_NOT_FOUND;
    // Set before the copy, so the caller learns the type even when the answer is ERROR_MORE_DATA.
    if (lpType) *lpType = value->type;
    return CopyData(value->data, lpData, lpcbData);
  });
}

LSTATUS RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData) {
  if (!lpData && cbData) return ERROR_INVALID_PARAMETER;
  std::u16string_view name = ValueName(lpValueName);
  if (name.size() > platform::registry::kMaxValueNameLength) return ERROR_INVALID_PARAMETER;
  ResolvedKey key;
  if (LONG error = ResolveKey(hKey, key); error != ERROR_SUCCESS) return error;
  std::vector<BYTE> data(lpData, lpData + cbData);
  return ChangeKey(key, KEY_SET_VALUE, [&](RegistryKeyNode& node, bool& changed) -> LONG {
    const RegistryValue* existing = node.FindValue(name);
    // Type, length and bytes must all match. The write time then stays as it is and changed is not
    // set.
    if (existing && existing->type == dwType && existing->data == data) return ERROR_SUCCESS;  // nothing to write
    node.SetValue(name, dwType, std::move(data));
    node.SetLastWriteTime(KeyTimeNow());
    changed = true;
    return ERROR_SUCCESS;
  });
}

LSTATUS RegGetValueW(HKEY hkey, LPCWSTR lpSubKey, LPCWSTR lpValue, DWORD dwFlags, LPDWORD pdwType, PVOID pvData,
                     LPDWORD pcbData) {
  if ((dwFlags & RRF_RT_ANY) == 0 || (pvData && !pcbData)) return ERROR_INVALID_PARAMETER;
  HKEY source = hkey;
  bool opened = false;
  // A null or empty subkey reads from hkey itself; opened makes sure that only a key opened here
  // is closed below.
  if (lpSubKey && *lpSubKey) {
    if (LONG error = RegOpenKeyExW(hkey, lpSubKey, 0, KEY_QUERY_VALUE, &source); error != ERROR_SUCCESS) {
      return error;
    }
    opened = true;
  }
  // Kept because CopyData may overwrite *pcbData with the size needed. If 10 bytes are needed and
  // the buffer has 4, the clearing at the end must cover 4.
  DWORD inputSize = pcbData ? *pcbData : 0;
  ResolvedKey key;
  LONG result = ResolveKey(source, key);
  if (result == ERROR_SUCCESS) {
    result = ReadKey(key, KEY_QUERY_VALUE, [&](const RegistryKeyNode& node) -> LONG {
      const RegistryValue* value = node.FindValue(ValueName(lpValue));
      if (!value) return ERROR_FILE_NOT_FOUND;
      DWORD type = value->type;
      // Works on a copy, since expanding and terminating change the bytes while the stored value
      // must stay as it was set.
      std::vector<BYTE> data = value->data;
      if (type == REG_EXPAND_SZ && !(dwFlags & RRF_NOEXPAND)) {
        data = ExpandEnvironment(data);
        // From here on the value counts as REG_SZ, so a caller that allows only
        // RRF_RT_REG_EXPAND_SZ must also pass RRF_NOEXPAND.
        type = REG_SZ;
      } else if (IsStringType(type)) {
        data = TerminatedString(data, type);
      }
      // Comes after the conversion, so the restriction applies to the type and size the caller
      // would receive.
      if (LONG error = CheckRestriction(type, data.size(), dwFlags); error != ERROR_SUCCESS) return error;
      if (pdwType) *pdwType = type;
      return CopyData(data, static_cast<LPBYTE>(pvData), pcbData);
    });
  }
  // Closed only after the read, which works on the key resolved from this handle.
  if (opened) RegCloseKey(source);
  if (result != ERROR_SUCCESS && pvData && (dwFlags & RRF_ZEROONFAILURE)) std::memset(pvData, 0, inputSize);
  return result;
}

LSTATUS RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
  ResolvedKey key;
  if (LONG error = ResolveKey(hKey, key); error != ERROR_SUCCESS) return error;
  return ChangeKey(key, KEY_SET_VALUE, [&](RegistryKeyNode& node, bool& changed) -> LONG {
    // A missing value returns before the write time or changed is touched.
    if (!node.RemoveValue(ValueName(lpValueName))) return ERROR_FILE_NOT_FOUND;
    node.SetLastWriteTime(KeyTimeNow());
    changed = true;
    return ERROR_SUCCESS;
  });
}

LSTATUS RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName, LPDWORD,
                      LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  if (!lpValueName || !lpcchValueName || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
  ResolvedKey key;
  if (LONG error = ResolveKey(hKey, key); error != ERROR_SUCCESS) return error;
  return ReadKey(key, KEY_QUERY_VALUE, [&](const RegistryKeyNode& node) -> LONG {
    // The index is a position in the order of first setting. Deleting a value moves the later ones
    // down, so a caller that deletes index 0 finds the next value at 0 again.
    if (dwIndex >= node.Values().size()) return ERROR_NO_MORE_ITEMS;
    const RegistryValue& value = node.Values()[dwIndex];
    // The length counts the terminator on the way in but not on the way out: "Port" needs room for
    // 5 and reports 4. If the room is short, the length is left unchanged.
    if (*lpcchValueName < value.name.size() + 1) return ERROR_MORE_DATA;
    std::memcpy(lpValueName, value.name.data(), value.name.size() * sizeof(WCHAR));
    lpValueName[value.name.size()] = 0;
    *lpcchValueName = static_cast<DWORD>(value.name.size());
    if (lpType) *lpType = value.type;
    // The name and type are already written when this reports that the data buffer is too small.
    return CopyData(value.data, lpData, lpcbData);
  });
}
