// Resources compiled into a module: FindResourceW, LoadResource,
// LockResource, SizeofResource. Types and names are numbers
// (MAKEINTRESOURCEW, "#123") or texts compared without letter case
// ("PSPROC"); each module answers only for its own resources (null module:
// the program). Resources are added to a target with add_module_resources,
// add_string_table_resources or add_data_module in CMake
// (cmake/Modules.cmake), which lay them out in the module file's resource
// section (ResourceSectionFormat.h). A loaded module registers that section
// when it is loaded (ResourceTable.h); a module loaded as data
// (LOAD_LIBRARY_AS_DATAFILE, Modules.h) brings the section read from its
// file. Either way the bytes are read-only and live as long as the module
// stays loaded; a module without a resource section answers
// ERROR_RESOURCE_DATA_NOT_FOUND.
#pragma once

#include <cstdint>

#include "platform/WinError.h"
#include "platform/WinTypes.h"

PLATFORM_DECLARE_HANDLE(HRSRC);

// A resource named by number instead of by text.
#define MAKEINTRESOURCEW(i) (reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define IS_INTRESOURCE(p) ((reinterpret_cast<ULONG_PTR>(p) >> 16) == 0)
#define MAKEINTRESOURCE(i) MAKEINTRESOURCEW(i)

#define RT_CURSOR MAKEINTRESOURCEW(1)
#define RT_BITMAP MAKEINTRESOURCEW(2)
#define RT_ICON MAKEINTRESOURCEW(3)
#define RT_MENU MAKEINTRESOURCEW(4)
#define RT_DIALOG MAKEINTRESOURCEW(5)
#define RT_STRING MAKEINTRESOURCEW(6)
#define RT_ACCELERATOR MAKEINTRESOURCEW(9)
#define RT_RCDATA MAKEINTRESOURCEW(10)
#define RT_MESSAGETABLE MAKEINTRESOURCEW(11)
#define RT_GROUP_CURSOR MAKEINTRESOURCEW(12)
#define RT_GROUP_ICON MAKEINTRESOURCEW(14)
#define RT_VERSION MAKEINTRESOURCEW(16)
#define RT_HTML MAKEINTRESOURCEW(23)
#define RT_MANIFEST MAKEINTRESOURCEW(24)

// Null with ERROR_RESOURCE_DATA_NOT_FOUND (the module has no resources),
// ERROR_RESOURCE_TYPE_NOT_FOUND or ERROR_RESOURCE_NAME_NOT_FOUND.
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
// The language is not looked at: a module holds one language.
HRSRC FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language);

HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL resourceData);
DWORD SizeofResource(HMODULE module, HRSRC resource);
// Resources need no freeing; answers FALSE as Windows does.
BOOL FreeResource(HGLOBAL resourceData);
