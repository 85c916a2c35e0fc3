// The Win32 registry over the machine directory.
//
//   HKEY_LOCAL_MACHINE   registry/machine.hive
//   HKEY_CURRENT_USER    registry/users/<uid>.hive, one per Linux user
//                        (effective uid), created 0600; a hive file that
//                        belongs to another user is refused
//
// Values are typed (REG_DWORD, REG_QWORD, REG_SZ, REG_EXPAND_SZ, REG_BINARY,
// REG_MULTI_SZ, REG_NONE, or any other type number) and stored as the bytes
// given. Key and value names compare without case (see RegistryNames.h for
// the characters covered) and keep the case in which they were written.
// Every change is written to disk before the call returns, so RegFlushKey
// has nothing left to do; changes made by another process are seen by the
// next call. A hive file that cannot be read back is reported with
// ERROR_REGISTRY_CORRUPT and left as it is.
//
// Keys opened without KEY_SET_VALUE / KEY_CREATE_SUB_KEY refuse changes with
// ERROR_ACCESS_DENIED; asking for write access to a hive the Linux user may
// not write is refused the same way. A handle names its key by path: once
// the key is deleted, calls through the handle answer ERROR_KEY_DELETED.
// HKEY_CLASSES_ROOT and HKEY_USERS are not provided (ERROR_INVALID_HANDLE);
// REG_OPTION_VOLATILE keys are kept like non-volatile ones.
//
// Security attributes, classes and reserved arguments are accepted and
// ignored.
#pragma once

#include "platform/WinError.h"
#include "platform/WinTypes.h"

using REGSAM = DWORD;
using LSTATUS = LONG;
using PHKEY = HKEY*;

#define PLATFORM_PREDEFINED_HKEY(value) (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG>(value))))
#define HKEY_CLASSES_ROOT PLATFORM_PREDEFINED_HKEY(0x80000000)
#define HKEY_CURRENT_USER PLATFORM_PREDEFINED_HKEY(0x80000001)
#define HKEY_LOCAL_MACHINE PLATFORM_PREDEFINED_HKEY(0x80000002)
#define HKEY_USERS PLATFORM_PREDEFINED_HKEY(0x80000003)

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_DWORD_LITTLE_ENDIAN = 4;
constexpr DWORD REG_DWORD_BIG_ENDIAN = 5;
constexpr DWORD REG_LINK = 6;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;
constexpr DWORD REG_QWORD_LITTLE_ENDIAN = 11;

// Access rights of a key handle.
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_CREATE_LINK = 0x0020;
constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
constexpr REGSAM KEY_READ = 0x20019;       // read control, query, enumerate, notify
constexpr REGSAM KEY_WRITE = 0x20006;      // read control, set value, create subkey
constexpr REGSAM KEY_EXECUTE = KEY_READ;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;  // standard rights and every key right

constexpr DWORD REG_OPTION_RESERVED = 0x0;
constexpr DWORD REG_OPTION_NON_VOLATILE = 0x0;
constexpr DWORD REG_OPTION_VOLATILE = 0x1;
constexpr DWORD REG_OPTION_CREATE_LINK = 0x2;
constexpr DWORD REG_OPTION_BACKUP_RESTORE = 0x4;
constexpr DWORD REG_OPTION_OPEN_LINK = 0x8;

constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// RegGetValueW: the types accepted, and what to do with them.
constexpr DWORD RRF_RT_REG_NONE = 0x00000001;
constexpr DWORD RRF_RT_REG_SZ = 0x00000002;
constexpr DWORD RRF_RT_REG_EXPAND_SZ = 0x00000004;
constexpr DWORD RRF_RT_REG_BINARY = 0x00000008;
constexpr DWORD RRF_RT_REG_DWORD = 0x00000010;
constexpr DWORD RRF_RT_REG_MULTI_SZ = 0x00000020;
constexpr DWORD RRF_RT_REG_QWORD = 0x00000040;
constexpr DWORD RRF_RT_DWORD = RRF_RT_REG_BINARY | RRF_RT_REG_DWORD;
constexpr DWORD RRF_RT_QWORD = RRF_RT_REG_BINARY | RRF_RT_REG_QWORD;
constexpr DWORD RRF_RT_ANY = 0x0000FFFF;
constexpr DWORD RRF_NOEXPAND = 0x10000000;
constexpr DWORD RRF_ZEROONFAILURE = 0x20000000;

LSTATUS RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult);
LSTATUS RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved, LPCWSTR lpClass, DWORD dwOptions,
                        REGSAM samDesired, LPSECURITY_ATTRIBUTES lpSecurityAttributes, PHKEY phkResult,
                        LPDWORD lpdwDisposition);
LSTATUS RegCloseKey(HKEY hKey);
LSTATUS RegFlushKey(HKEY hKey);

// Null lpData with lpcbData: the size only. A buffer too small: the size in
// *lpcbData and ERROR_MORE_DATA.
LSTATUS RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                         LPDWORD lpcbData);
LSTATUS RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData,
                       DWORD cbData);
// Reads a value of hKey or of its subkey lpSubKey, restricted to the types
// of dwFlags (ERROR_UNSUPPORTED_TYPE otherwise); strings come back
// terminated and REG_EXPAND_SZ expanded from the environment unless
// RRF_NOEXPAND is given.
LSTATUS RegGetValueW(HKEY hkey, LPCWSTR lpSubKey, LPCWSTR lpValue, DWORD dwFlags, LPDWORD pdwType, PVOID pvData,
                     LPDWORD pcbData);
LSTATUS RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName);
// Deletes a subkey that has no subkeys of its own (ERROR_ACCESS_DENIED
// otherwise, as on Windows).
LSTATUS RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey);
// Deletes a subkey with everything below it; with no subkey, empties hKey.
LSTATUS RegDeleteTreeW(HKEY hKey, LPCWSTR lpSubKey);

// Subkeys enumerate in name order (without case), values in the order in
// which they were first set. Name lengths are in characters: in, the
// buffer's size with the terminator; out, the name's length without it.
LSTATUS RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved,
                      LPWSTR lpClass, LPDWORD lpcchClass, FILETIME* lpftLastWriteTime);
LSTATUS RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName, LPDWORD lpReserved,
                      LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);
LSTATUS RegQueryInfoKeyW(HKEY hKey, LPWSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved, LPDWORD lpcSubKeys,
                         LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                         LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                         FILETIME* lpftLastWriteTime);
