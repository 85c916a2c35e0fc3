/*
 * Measures 100 dialog units once per window and scales by that, rounding toward zero: at 150
 * pixels per 100, 7 units give 10.
 */
#include "outside/Gantor/UIServices.h"

#include "platform/ui/Dialog.h"

void UIServices::InitDialogConversion(HWND window) {
  RECT units{0, 0, 100, 100};
  if (window == nullptr || !MapDialogRect(window, &units)) return;
  m_nPer100X = units.right - units.left;
  m_nPer100Y = units.bottom - units.top;
  m_bInitialized = true;
}

int UIServices::DialogToPixelsX(int units) const { return units * m_nPer100X / 100; }
int UIServices::DialogToPixelsY(int units) const { return units * m_nPer100Y / 100; }
