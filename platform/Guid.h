// GUIDs as COM uses them: the 16-byte GUID record with its IID and CLSID
// aliases, byte-wise comparison, new random GUIDs and the braced upper-case
// text form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", both through libuuid.
//
// platform::MakeGuid("00000000-0000-0000-C000-000000000046") builds a GUID
// from its text at compile time, so interface and class ids are written the
// way they are published.
#pragma once

#include <cstring>

#include "platform/AsciiText.h"
#include "platform/WinError.h"
#include "platform/WinTypes.h"

struct GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
};
static_assert(sizeof(GUID) == 16, "a GUID is 16 bytes");

using IID = GUID;
using CLSID = GUID;
using LPGUID = GUID*;
using LPIID = IID*;
using LPCLSID = CLSID*;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

using OLECHAR = WCHAR;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;

inline bool IsEqualGUID(REFGUID a, REFGUID b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }
inline bool IsEqualIID(REFIID a, REFIID b) { return IsEqualGUID(a, b); }
inline bool IsEqualCLSID(REFCLSID a, REFCLSID b) { return IsEqualGUID(a, b); }
inline bool operator==(REFGUID a, REFGUID b) { return IsEqualGUID(a, b); }
inline bool operator!=(REFGUID a, REFGUID b) { return !IsEqualGUID(a, b); }

inline constexpr GUID GUID_NULL{0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

// Answered by CLSIDFromString for text that is not a braced GUID.
constexpr HRESULT CO_E_CLASSSTRING = MakeHResult(0x800401F3u);

// A new random (version 4) GUID.
HRESULT CoCreateGuid(GUID* guid);

// Writes "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" with its terminating zero
// and answers the number of characters written including the zero (39), or
// 0 when the buffer holds fewer than 39 characters.
int StringFromGUID2(REFGUID guid, LPOLESTR text, int capacity);

// Reads the braced text form (either letter case) into a GUID; NOERROR, or
// CO_E_CLASSSTRING for anything else.
HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid);
inline HRESULT IIDFromString(LPCOLESTR text, LPIID iid) { return CLSIDFromString(text, iid); }

namespace platform {

namespace guid_detail {
constexpr unsigned HexDigit(char c) {
  const int value = ascii::HexDigitValue(c);
  if (value < 0) throw "not a hexadecimal digit in a GUID text";  // a compile error in constant evaluation
  return static_cast<unsigned>(value);
}
constexpr unsigned long long HexField(const char* text, int start, int digits) {
  unsigned long long value = 0;
  for (int i = 0; i < digits; ++i) value = value * 16 + HexDigit(text[start + i]);
  return value;
}
}  // namespace guid_detail

// A GUID from its unbraced text "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX".
consteval GUID MakeGuid(const char (&text)[37]) {
  if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') {
    throw "a GUID text has dashes at 8, 13, 18 and 23";
  }
  GUID guid{};
  guid.Data1 = static_cast<DWORD>(guid_detail::HexField(text, 0, 8));
  guid.Data2 = static_cast<WORD>(guid_detail::HexField(text, 9, 4));
  guid.Data3 = static_cast<WORD>(guid_detail::HexField(text, 14, 4));
  guid.Data4[0] = static_cast<BYTE>(guid_detail::HexField(text, 19, 2));
  guid.Data4[1] = static_cast<BYTE>(guid_detail::HexField(text, 21, 2));
  for (int i = 0; i < 6; ++i) guid.Data4[2 + i] = static_cast<BYTE>(guid_detail::HexField(text, 24 + 2 * i, 2));
  return guid;
}

}  // namespace platform
