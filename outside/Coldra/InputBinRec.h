// _tag_InputBinRec: one tray as the tray table and the tray mapping keep
// it - the Windows bin number, the tray's value and its name. 56 bytes,
// the layout that capability records and the stored tray mapping share.
#pragma once

#include "platform/WinTypes.h"

struct _tag_InputBinRec {
  WORD wMsBinId;
  DWORD dwValueEnum;
  WCHAR szName[24];
};
static_assert(sizeof(_tag_InputBinRec) == 56);
