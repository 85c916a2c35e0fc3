/*
 * Answers size queries from fixed layout constants and from one process-wide screen record, which
 * the setters change under a lock. Readers work on a copy of that record. Until a work area is
 * set, it is worked out from the screen size at each query. GetGuiResources stands apart from this
 * and counts live objects.
 */
#include "platform/ui/SystemMetrics.h"

#include <mutex>

#include "platform/ui/gdi/GdiObjects.h"
#include "platform/ui/internal/Geometry.h"

using namespace platform::ui;

namespace {

// The last two fields give three states: flag false, derive the work area; flag true with a
// rectangle, answer it; flag true without one, fail the query.
struct ScreenSettings {
  int width = kScreenWidth;
  int height = kScreenHeight;
  bool workAreaSet = false;
  std::optional<RECT> workArea;
};

std::mutex g_screenLock;
ScreenSettings g_screen;

ScreenSettings Screen() {
  std::lock_guard<std::mutex> guard(g_screenLock);
  return g_screen;
}

}  // namespace

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
      return Screen().width;
    case SM_CYSCREEN:
      return Screen().height;
    case SM_CYFULLSCREEN:
      return Screen().height - kTaskbarHeight - kCaptionHeight;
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
    // One copy serves the whole answer, so width and height belong together. With the default 1920
    // x 1080 screen and 40-pixel taskbar the derived area is 0, 0, 1920, 1040.
    const ScreenSettings screen = Screen();
    if (!screen.workAreaSet) {
      *static_cast<RECT*>(pvParam) = RECT{0, 0, screen.width, screen.height - kTaskbarHeight};
      return TRUE;
    }
    if (!screen.workArea) return FALSE;
    *static_cast<RECT*>(pvParam) = *screen.workArea;
    return TRUE;
  }
  return FALSE;
}

DWORD GetGuiResources(HANDLE process, DWORD flags) {
  if (process != nullptr && process != reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1))) return 0;
  switch (flags) {
    case GR_GDIOBJECTS:
      return static_cast<DWORD>(CountGdiObjects());
    case GR_USEROBJECTS:
      return static_cast<DWORD>(AllWindowObjects().size());
    default:
      return 0;
  }
}

namespace platform::ui {

void SetScreenSize(int width, int height) {
  std::lock_guard<std::mutex> guard(g_screenLock);
  g_screen.width = width;
  g_screen.height = height;
}

// Passing none still sets the flag, so it does not bring back the derived area;
// ResetScreenSettings does. A rectangle set here stays as it is when SetScreenSize is called
// later.
void SetWorkArea(std::optional<RECT> workArea) {
  std::lock_guard<std::mutex> guard(g_screenLock);
  g_screen.workAreaSet = true;
  g_screen.workArea = workArea;
}

void ResetScreenSettings() {
  std::lock_guard<std::mutex> guard(g_screenLock);
  g_screen = ScreenSettings{};
}

}  // namespace platform::ui
