// Resources of a module: dialog templates, bitmaps and accelerator tables
// are registered by the program at start-up (they are compiled into the
// program as C++ tables) and then loaded by number as usual.
#pragma once

#include <vector>

#include "platform/ui/Dialog.h"
#include "platform/ui/Gdi.h"

namespace platform::ui {

void RegisterDialogResource(HINSTANCE module, int id, const DialogTemplate& dialogTemplate);
// A bitmap given as rows of colours (COLORREF values, top row first).
void RegisterBitmapResource(HINSTANCE module, int id, int width, int height, const std::vector<COLORREF>& pixels);
void RegisterAcceleratorResource(HINSTANCE module, int id, const std::vector<ACCEL>& entries);
// Removes every resource of a module (tests start from a clean module).
void ForgetResources(HINSTANCE module);

const DialogTemplate* FindDialogResource(HINSTANCE module, int id);

}  // namespace platform::ui

constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT IMAGE_ICON = 1;
constexpr UINT IMAGE_CURSOR = 2;
constexpr UINT LR_DEFAULTCOLOR = 0x0000;
constexpr UINT LR_LOADFROMFILE = 0x0010;
constexpr UINT LR_CREATEDIBSECTION = 0x2000;
constexpr UINT LR_SHARED = 0x8000;

// Each call makes a new bitmap the caller deletes.
HBITMAP LoadBitmapW(HINSTANCE module, LPCWSTR name);
HANDLE LoadImageW(HINSTANCE module, LPCWSTR name, UINT type, int width, int height, UINT flags);
HACCEL LoadAcceleratorsW(HINSTANCE module, LPCWSTR name);
HACCEL CreateAcceleratorTableW(const ACCEL* entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
// A key message matching an entry becomes WM_COMMAND (high word 1) sent to
// the window; answers whether it did.
int TranslateAcceleratorW(HWND window, HACCEL table, LPMSG message);
