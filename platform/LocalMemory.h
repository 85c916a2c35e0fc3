// Local memory blocks, as Windows calls hand them out to be freed by the
// caller (CommandLineToArgvW answers one): LocalAlloc and LocalFree.
#pragma once

#include "platform/WinTypes.h"

using HLOCAL = void*;

constexpr UINT LMEM_FIXED = 0x0000;
constexpr UINT LMEM_ZEROINIT = 0x0040;
constexpr UINT LPTR = LMEM_FIXED | LMEM_ZEROINIT;

// A fixed block of at least bytes bytes (zero-filled with LMEM_ZEROINIT);
// null with ERROR_NOT_ENOUGH_MEMORY when there is no room.
HLOCAL LocalAlloc(UINT flags, SIZE_T bytes);

// Frees a block from LocalAlloc; answers null on success. Null is accepted.
HLOCAL LocalFree(HLOCAL block);
