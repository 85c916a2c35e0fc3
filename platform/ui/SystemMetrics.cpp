#include "platform/ui/SystemMetrics.h"

#include "platform/ui/internal/Geometry.h"

using namespace platform::ui;

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
      return kScreenWidth;
    case SM_CYSCREEN:
      return kScreenHeight;
    case SM_CYFULLSCREEN:
      return kScreenHeight - kTaskbarHeight - kCaptionHeight;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
      return 17;
    case SM_CYCAPTION:
      return kCaptionHeight;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return kBorder;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return kDialogFrame;
    case SM_CXFRAME:
    case SM_CYFRAME:
      return kThickFrame;
    case SM_CXEDGE:
    case SM_CYEDGE:
      return kEdge;
    case SM_CXICON:
    case SM_CYICON:
      return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return 16;
    case SM_CYMENU:
      return kMenuBarHeight;
    case SM_CYSMCAPTION:
      return kToolCaptionHeight;
    case SM_CXMENUSIZE:
    case SM_CYMENUSIZE:
      return kMenuBarHeight - 1;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK:
      return 13;
    default:
      return 0;
  }
}

BOOL SystemParametersInfoW(UINT action, UINT, PVOID pvParam, UINT) {
  if (action == SPI_GETWORKAREA && pvParam != nullptr) {
    *static_cast<RECT*>(pvParam) = RECT{0, 0, kScreenWidth, kScreenHeight - kTaskbarHeight};
    return TRUE;
  }
  return FALSE;
}
