// Facts about the layer's screen. The screen's size and its work area are
// settings of the process (1920 x 1080 with a 40-pixel taskbar at the
// bottom unless changed), so tests can place windows on other screens.
#pragma once

#include <optional>

#include "platform/WinTypes.h"

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXDLGFRAME = 7;
constexpr int SM_CYDLGFRAME = 8;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CYMENU = 15;
constexpr int SM_CXFULLSCREEN = 16;
constexpr int SM_CYFULLSCREEN = 17;
constexpr int SM_CXFRAME = 32;
constexpr int SM_CYFRAME = 33;
constexpr int SM_CXEDGE = 45;
constexpr int SM_CYEDGE = 46;
constexpr int SM_CXSMICON = 49;
constexpr int SM_CYSMICON = 50;
constexpr int SM_CYSMCAPTION = 51;
constexpr int SM_CXMENUSIZE = 54;
constexpr int SM_CYMENUSIZE = 55;
constexpr int SM_CXMENUCHECK = 71;
constexpr int SM_CYMENUCHECK = 72;

constexpr UINT SPI_GETWORKAREA = 0x0030;

int GetSystemMetrics(int index);
BOOL SystemParametersInfoW(UINT action, UINT uiParam, PVOID pvParam, UINT winIni);

// GR_GDIOBJECTS counts the live GDI objects of the process that are not
// shared stock objects (pens, brushes, fonts, bitmaps, regions, device
// contexts, image lists and icons not loaded shared); GR_USEROBJECTS counts
// its live windows. The process is named by null or the pseudo handle -1;
// other handles answer 0.
constexpr DWORD GR_GDIOBJECTS = 0;
constexpr DWORD GR_USEROBJECTS = 1;
DWORD GetGuiResources(HANDLE process, DWORD flags);

namespace platform::ui {

// The size SM_CXSCREEN and SM_CYSCREEN answer; the work area follows it
// (the screen less the taskbar) unless set apart.
void SetScreenSize(int width, int height);
// The rectangle SPI_GETWORKAREA answers; none makes that call fail.
void SetWorkArea(std::optional<RECT> workArea);
// Back to 1920 x 1080 and the work area above the taskbar.
void ResetScreenSettings();

}  // namespace platform::ui
