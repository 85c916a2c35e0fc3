// UIServices: the control library's conversions for a window's layout:
// dialog units of a window's font into pixels.
#pragma once

#include "outside/Gantor/GantorApi.h"
#include "platform/ui/UiTypes.h"

class GANTOR_API UIServices {
 public:
  UIServices() = default;
  // Takes the dialog units of the window (through the layer's dialog
  // conversion of its font); until then one unit is one pixel.
  void InitDialogConversion(HWND window);
  int DialogToPixelsX(int units) const;
  int DialogToPixelsY(int units) const;
  bool IsInitialized() const { return m_bInitialized; }

 private:
  // Pixels per 100 dialog units.
  int m_nPer100X = 100;
  int m_nPer100Y = 100;
  bool m_bInitialized = false;
};
