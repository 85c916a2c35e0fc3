// Run-time loading of modules (shared libraries that stand for Windows DLLs)
// over dlopen, or as data.
//
// Libraries are loaded by absolute path only (Windows or native form): a
// bare file name or a relative path fails with ERROR_MOD_NOT_FOUND, never
// searching anywhere. Every file is checked before it is loaded (see
// TrustedModuleFile.h): a regular file, not a link, of root or this user and
// writable by no one else, in a folder no one else may write, and a whole
// shared object for this machine. Each load is dlopen(RTLD_NOW |
// RTLD_LOCAL) and each FreeLibrary one dlclose, so loads and frees pair up
// as on Windows. An HMODULE is an opaque value of this layer (not a dlopen
// handle); one module has one HMODULE for as long as it stays loaded, and a
// stale one is refused. Libraries that a module uses are loaded by the
// dynamic loader with it, without this check.
//
// A module loaded as data (LOAD_LIBRARY_AS_DATAFILE) passes the same check
// and is then only read: no dlopen, so none of its code (constructors, entry
// point) runs and the libraries it names are not loaded. Its resource
// section is found through the file's ELF section headers and copied, after
// every offset, size, count and name in it has been checked against the file
// (see DataModuleImage.h); a file that fails is refused with
// ERROR_BAD_EXE_FORMAT and nothing is loaded. Its HMODULE is a value of this
// layer like any other: FindResourceW, LoadResource, SizeofResource and
// LoadStringW (StringTables.h) read its resources, GetModuleFileNameW gives
// its path, GetProcAddress answers null with ERROR_PROC_NOT_FOUND, and
// GetModuleHandleW does not find it (as on Windows). Loading the same file,
// unchanged, as data again answers the same HMODULE with one more reference;
// its bytes are released with the last FreeLibrary.
#pragma once

#include <string>

#include "platform/WinError.h"
#include "platform/WinTypes.h"

// Callers cast it to the function's real type; void (*)() is the function
// type that such casts may convert to and from without a warning.
using FARPROC = void (*)();

constexpr DWORD DONT_RESOLVE_DLL_REFERENCES = 0x00000001;
constexpr DWORD LOAD_LIBRARY_AS_DATAFILE = 0x00000002;
constexpr DWORD LOAD_WITH_ALTERED_SEARCH_PATH = 0x00000008;

constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_PIN = 0x00000001;
constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT = 0x00000002;
constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS = 0x00000004;

// Null with ERROR_MOD_NOT_FOUND (not absolute, missing, or a library it
// needs is missing), ERROR_ACCESS_DENIED (the file or its folder is not
// trusted, or the file was replaced while it was loaded) or
// ERROR_BAD_EXE_FORMAT (not a loadable library, cut short, built for
// another machine, or, loaded as data, with malformed section headers or
// resources); LastModuleLoadError then says why. Nothing stays loaded after
// a failure. A module the process already holds under that path is answered
// as it is, once its file passes the check. LOAD_LIBRARY_AS_DATAFILE loads
// the file as data (above), even when the process also holds it as a
// module; the other flags are accepted and change nothing: there is no
// search to alter. The file handle argument is not used.
HMODULE LoadLibraryExW(LPCWSTR fileName, HANDLE file, DWORD flags);
HMODULE LoadLibraryW(LPCWSTR fileName);

// A function or variable the module itself exports (not one of a library it
// uses); null with ERROR_PROC_NOT_FOUND. Ordinals are not supported, and a
// module loaded as data answers nothing.
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);

BOOL FreeLibrary(HMODULE module);

// Null: the program. Otherwise a module already in the process, matched by
// file name without letter case (".dll" is added to a name without a dot),
// or by whole path when the name holds a folder; modules loaded as data are
// not found. Does not add a reference.
HMODULE GetModuleHandleW(LPCWSTR moduleName);

// As GetModuleHandleW, or with GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS the
// module holding the address given in moduleName (a module's own code finds
// its handle so). Adds a reference (to be freed with FreeLibrary) unless
// GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT; GET_MODULE_HANDLE_EX_FLAG_PIN
// keeps the module loaded for good. A module found so that no caller loaded
// through this layer (a library another module uses, or a module asking
// during its own load) is held by its handle until the first LoadLibraryExW
// or counted lookup takes that hold over; from then on it unloads with its
// last FreeLibrary.
BOOL GetModuleHandleExW(DWORD flags, LPCWSTR moduleName, HMODULE* module);

// The module's file in Windows form (null: the program; a module loaded as
// data: the path it was loaded by). When the buffer is too small the path
// is cut to size - 1 characters, size is answered and the last error is
// ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);

namespace platform {

// Makes GetModuleFileNameW(null) answer this Windows path instead of the
// program's own file: a host that stands in for an application's process
// (the driver host printing "from" an application) names that application
// here. An empty path gives the program's own file again.
void SetProgramFileName(const std::u16string& windowsPath);

// The loader's own text for the calling thread's last failed LoadLibrary,
// for messages that should say why.
std::string LastModuleLoadError();

}  // namespace platform
