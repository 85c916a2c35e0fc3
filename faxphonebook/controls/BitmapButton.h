// An owner-drawn push button that shows a bitmap (a second one while it is
// disabled), drawn with visual styles when they are on. The owner sets the
// button size (pixels) and the image box (dialog units), attaches it while
// handling WM_INITDIALOG, and lets it draw on WM_DRAWITEM.
#pragma once

#include "faxphonebook/controls/ImageRecord.h"
#include "outside/Brannel/OperatingSystem.h"
#include "platform/ui/UiTypes.h"

struct BitmapButton {
  BitmapButton();
  ~BitmapButton();
  BitmapButton(const BitmapButton&) = delete;
  BitmapButton& operator=(const BitmapButton&) = delete;

  // Loads the bitmaps from the program's module; false when one does not load.
  bool SetBitmaps(UINT normalId, UINT disabledId);
  void Attach(HWND dialog, HWND button);
  void Draw(const DRAWITEMSTRUCT* item);
  static LRESULT WindowProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam);
  void ClearHover();
  static bool LoadImage(ImageRecord& image, HINSTANCE module, UINT bitmapId);
  static void DeleteImage(ImageRecord& image);

  ImageRecord m_NormalImage;
  ImageRecord m_DisabledImage;
  HWND m_hButton = nullptr;
  HWND m_hDialog = nullptr;
  SIZE m_szButton{};
  SIZE m_szImageBox{};
  SIZE m_szImage{};
  POINT m_ptImageOffset{};
  int m_iHover = 0;
  int m_iThemed = 0;
  OperatingSystem m_OperatingSystem;
  WNDPROC m_pfnPreviousProc = nullptr;
};
