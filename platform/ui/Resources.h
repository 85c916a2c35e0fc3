// Resources of a module. Bitmaps (RT_BITMAP: .bmp files, with or without
// their file header) and accelerator tables (RT_ACCELERATOR: entries of four
// words, the last flagged 0x80) are compiled into the module with
// add_module_resources and found with FindResourceW. Dialog templates are
// registered by the program at start-up (they are C++ tables) and then
// loaded by number, each only from the module it was registered under.
#pragma once

#include "platform/ui/Dialog.h"
#include "platform/ui/Gdi.h"

#include <string>
#include <vector>

namespace platform::ui {

void RegisterDialogResource(HINSTANCE module, int id, const DialogTemplate& dialogTemplate);
// Removes every dialog template of a module (tests start from a clean module).
void ForgetResources(HINSTANCE module);

const DialogTemplate* FindDialogResource(HINSTANCE module, int id);

// A menu resource: the items of a menu bar or pop-up, in order. An item
// with items of its own is a pop-up; an empty text without items is a
// separator. Registered by the program at start-up like dialogs, and
// loaded by number with LoadMenuW.
struct MenuTemplateItem {
  std::u16string text;
  UINT id = 0;
  UINT state = 0;  // MFS_* bits
  std::vector<MenuTemplateItem> items;
};
void RegisterMenuResource(HINSTANCE module, int id, const std::vector<MenuTemplateItem>& menu);

}  // namespace platform::ui

constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT IMAGE_ICON = 1;
constexpr UINT IMAGE_CURSOR = 2;
constexpr UINT LR_DEFAULTCOLOR = 0x0000;
constexpr UINT LR_LOADFROMFILE = 0x0010;
constexpr UINT LR_CREATEDIBSECTION = 0x2000;
constexpr UINT LR_SHARED = 0x8000;

// Each call makes a new bitmap the caller deletes. Null with the error of
// FindResourceW, or ERROR_INVALID_DATA when the bytes are not a bitmap.
HBITMAP LoadBitmapW(HINSTANCE module, LPCWSTR name);
// IMAGE_BITMAP from the module or, with LR_LOADFROMFILE, from a .bmp file
// named by its path; IMAGE_ICON from the module (platform/ui/Icons.h).
HANDLE LoadImageW(HINSTANCE module, LPCWSTR name, UINT type, int width, int height, UINT flags);
// Null with the error of FindResourceW, or ERROR_INVALID_DATA for a table
// without entries.
HACCEL LoadAcceleratorsW(HINSTANCE module, LPCWSTR name);
// A new menu made from a registered menu resource, which the caller
// destroys; null with ERROR_RESOURCE_NAME_NOT_FOUND when the module has
// none of that number (names other than numbers are not registered).
HMENU LoadMenuW(HINSTANCE module, LPCWSTR name);
HACCEL CreateAcceleratorTableW(const ACCEL* entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
// A key message matching an entry becomes WM_COMMAND (high word 1) sent to
// the window; answers whether it did.
int TranslateAcceleratorW(HWND window, HACCEL table, LPMSG message);
