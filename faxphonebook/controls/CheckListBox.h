// An owner-drawn list box whose items carry check boxes (two states, or
// three with mode 6). The owner subclasses the list box with WindowProc,
// stores the object as its GWLP_USERDATA, and forwards the list box's
// WM_DRAWITEM back to the list box. A click on a box or the space bar
// toggles the item and sends the parent WM_COMMAND with code 40.
#pragma once

#include "platform/ui/UiTypes.h"

struct CheckListItem {
  int iState = 0;  // 0 unchecked, 1 checked, 2 the third state
  BYTE fEnabled = 1;
  void* pReserved = nullptr;
};

struct CheckListBox {
  static constexpr int kMaxItems = 8;
  static constexpr int kThreeStateMode = 6;
  static constexpr WORD kStateChangedCode = 40;
  static constexpr UINT kCheckBitmapId = 229;

  static LRESULT WindowProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam);
  void SetState(int index, int state);
  int GetState(int index) const;
  void SwapItems(int first, int second);
  void InvalidateBox(int index);
  // The check-box bitmap (three cells side by side), loaded once per process.
  static HBITMAP GetSharedBitmap();
  static SIZE GetCellSize();
  // Puts the list box's procedure back and frees the item records.
  void Destroy();

  CheckListItem* m_pItems[kMaxItems] = {};
  WNDPROC m_pfnPreviousProc = nullptr;
  HWND m_hList = nullptr;
  int m_iTextHeight = 0;
  int m_iMode = 0;
  BYTE m_fThemeChanged = 0;

 private:
  bool InsideList(int index) const;
  bool IsItemDisabled(int index) const;
  void Toggle(int index);
  void Draw(const DRAWITEMSTRUCT& item);
};
