// Page-file sections (shared memory) and their views: CreateFileMappingW
// with INVALID_HANDLE_VALUE makes a section of the given size, zero-filled;
// MapViewOfFile maps it into the process. Named sections are shared across
// processes (see NamedObjects.h). A view keeps its section alive after the
// section's handle is closed, until UnmapViewOfFile.
#pragma once

#include "platform/HandleTable.h"
#include "platform/WinError.h"
#include "platform/WinTypes.h"

constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD PAGE_READWRITE = 0x04;

constexpr DWORD FILE_MAP_COPY = 0x0001;
constexpr DWORD FILE_MAP_WRITE = 0x0002;
constexpr DWORD FILE_MAP_READ = 0x0004;
constexpr DWORD FILE_MAP_ALL_ACCESS = 0x000F001F;

// Only page-file sections (file == INVALID_HANDLE_VALUE) are made; a size of
// zero is ERROR_INVALID_PARAMETER. Opening an existing named section keeps
// its size and answers ERROR_ALREADY_EXISTS.
HANDLE CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES attributes, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, LPCWSTR name);

// Null with ERROR_FILE_NOT_FOUND when no process holds a section of that name.
HANDLE OpenFileMappingW(DWORD desiredAccess, BOOL inheritHandle, LPCWSTR name);

// Maps bytes [offset, offset + bytes) of the section; bytes 0 maps to its
// end. The offset must be a multiple of the page size
// (ERROR_MAPPED_ALIGNMENT); a range past the end is ERROR_INVALID_PARAMETER;
// a writable view of a read-only section is ERROR_ACCESS_DENIED.
LPVOID MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes);

// FALSE with ERROR_INVALID_ADDRESS for an address that MapViewOfFile did not
// answer.
BOOL UnmapViewOfFile(LPCVOID address);
