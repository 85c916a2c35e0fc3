// FormatMessageW for the system's own error texts: the English text of a
// Win32 error number (FORMAT_MESSAGE_FROM_SYSTEM, inserts ignored). Texts
// from a module's message table and argument inserts are not supported.
#pragma once

#include "platform/WinTypes.h"

constexpr DWORD FORMAT_MESSAGE_ALLOCATE_BUFFER = 0x00000100;
constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x00000200;
constexpr DWORD FORMAT_MESSAGE_FROM_STRING = 0x00000400;
constexpr DWORD FORMAT_MESSAGE_FROM_HMODULE = 0x00000800;
constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x00001000;

constexpr WORD LANG_NEUTRAL = 0x00;
constexpr WORD SUBLANG_DEFAULT = 0x01;
constexpr WORD MAKELANGID(WORD primary, WORD sub) { return static_cast<WORD>((sub << 10) | primary); }

// Writes the text of messageId (ended by "\r\n", as Windows does) into the
// buffer and answers its length without the terminating zero; 0 with
// ERROR_INSUFFICIENT_BUFFER when it does not fit, ERROR_INVALID_PARAMETER
// without FORMAT_MESSAGE_FROM_SYSTEM or with a source other than the system.
// An error number without a text of its own gets "Error <n>.". With
// FORMAT_MESSAGE_ALLOCATE_BUFFER the buffer argument is a LPWSTR* that gets
// a LocalAlloc'ed copy.
DWORD FormatMessageW(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPWSTR buffer, DWORD size,
                     void* arguments);
