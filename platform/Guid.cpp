/*
 * Moves GUIDs between their native record and the 16 text-ordered bytes libuuid works on, and does
 * creating, printing and parsing through those bytes. The two private conversions are exact
 * inverses, so a GUID survives printing and parsing unchanged.
 */
#include "platform/Guid.h"

#include <uuid/uuid.h>

namespace {

// libuuid keeps a UUID as 16 bytes in the order of its text; a GUID keeps its
// first three fields as native integers.
void ToUuidBytes(REFGUID guid, uuid_t bytes) {
  // Shifts, unlike a memory copy, do not depend on the host's byte order: Data1 0x00112233 gives
  // 00 11 22 33.
  bytes[0] = static_cast<unsigned char>(guid.Data1 >> 24);
  bytes[1] = static_cast<unsigned char>(guid.Data1 >> 16);
  bytes[2] = static_cast<unsigned char>(guid.Data1 >> 8);
  bytes[3] = static_cast<unsigned char>(guid.Data1);
  bytes[4] = static_cast<unsigned char>(guid.Data2 >> 8);
  bytes[5] = static_cast<unsigned char>(guid.Data2);
  bytes[6] = static_cast<unsigned char>(guid.Data3 >> 8);
  bytes[7] = static_cast<unsigned char>(guid.Data3);
  for (int i = 0; i < 8; ++i) bytes[8 + i] = guid.Data4[i];
}

GUID FromUuidBytes(const uuid_t bytes) {
  GUID guid{};
  // The casts come before the shifts because a byte promotes to signed int, where 0x80 or more
  // shifted by 24 would not fit.
  guid.Data1 = (static_cast<DWORD>(bytes[0]) << 24) | (static_cast<DWORD>(bytes[1]) << 16) |
               (static_cast<DWORD>(bytes[2]) << 8) | bytes[3];
  guid.Data2 = static_cast<WORD>((bytes[4] << 8) | bytes[5]);
  guid.Data3 = static_cast<WORD>((bytes[6] << 8) | bytes[7]);
  for (int i = 0; i < 8; ++i) guid.Data4[i] = bytes[8 + i];
  return guid;
}

constexpr int kBracedLength = 38;  // without the terminating zero

}  // namespace

HRESULT CoCreateGuid(GUID* guid) {
  if (!guid) return E_INVALIDARG;
  uuid_t bytes;
  uuid_generate_random(bytes);
  *guid = FromUuidBytes(bytes);
  return S_OK;
}

int StringFromGUID2(REFGUID guid, LPOLESTR text, int capacity) {
  if (!text || capacity < kBracedLength + 1) return 0;
  uuid_t bytes;
  ToUuidBytes(guid, bytes);
  char plain[37];
  uuid_unparse_upper(bytes, plain);
  text[0] = u'{';
  for (int i = 0; i < 36; ++i) text[1 + i] = static_cast<WCHAR>(plain[i]);
  text[37] = u'}';
  text[38] = 0;
  return kBracedLength + 1;
}

HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid) {
  if (!text || !clsid) return E_INVALIDARG;
  char plain[37];
  if (text[0] != u'{') return CO_E_CLASSSTRING;
  // A zero character ends the loop at once, so a short string is not read past its terminator.
  for (int i = 0; i < 36; ++i) {
    WCHAR c = text[1 + i];
    if (c == 0 || c > 0x7F) return CO_E_CLASSSTRING;
    plain[i] = static_cast<char>(c);
  }
  plain[36] = 0;
  if (text[37] != u'}' || text[38] != 0) return CO_E_CLASSSTRING;
  uuid_t bytes;
  if (uuid_parse(plain, bytes) != 0) return CO_E_CLASSSTRING;
  *clsid = FromUuidBytes(bytes);
  return S_OK;
}
