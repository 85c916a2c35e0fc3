/*
 * Stands in for themed drawing with flat colours. OpenThemeData hands out a made-up handle and
 * remembers the class text under it; drawing and size queries look that text up and answer
 * E_HANDLE when it is missing. The switch for visual styles is read when a theme is opened, so a
 * handle opened earlier keeps working after styles are turned off, until CloseThemeData drops it.
 */
#include "platform/ui/UxTheme.h"

#include <map>
#include <mutex>
#include <string>

#include "platform/VisualStyles.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/internal/EventLog.h"
#include "platform/ui/internal/WindowObject.h"
#include "platform/ui/testing/UiEvents.h"

using namespace platform::ui;

namespace {

std::mutex g_lock;
// Callers hold g_lock for as long as they use the map or an iterator into it.
std::map<HTHEME, std::u16string>& Themes() {
  static auto* themes = new std::map<HTHEME, std::u16string>();
  return *themes;
}
// Handles are plain numbers, 0x70000000, 0x70000004 and so on. A closed one is not handed out
// again by the next open, so late use is answered with E_HANDLE.
std::uintptr_t g_next = 0x70000000;

// Takes g_lock itself, so it must not be called with the lock held. It returns a copy because the
// entry may be erased once the lock is released.
std::u16string ClassOf(HTHEME theme) {
  std::lock_guard<std::mutex> guard(g_lock);
  auto it = Themes().find(theme);
  return it == Themes().end() ? std::u16string() : it->second;
}

COLORREF PushButtonFace(int state) {
  switch (state) {
    case PBS_HOT:
      return RGB(229, 241, 251);
    case PBS_PRESSED:
      return RGB(204, 228, 247);
    case PBS_DISABLED:
      return RGB(204, 204, 204);
    default:
      return RGB(225, 225, 225);
  }
}

}  // namespace

namespace platform::ui::test {

void SetThemesActive(bool active) { platform::SetVisualStylesActive(active); }

}  // namespace platform::ui::test

BOOL IsAppThemed() { return platform::VisualStylesActive() ? TRUE : FALSE; }
BOOL IsThemeActive() { return platform::VisualStylesActive() ? TRUE : FALSE; }

HTHEME OpenThemeData(HWND, LPCWSTR classList) {
  if (!platform::VisualStylesActive() || classList == nullptr) return nullptr;
  std::lock_guard<std::mutex> guard(g_lock);
  auto theme = reinterpret_cast<HTHEME>(g_next);
  g_next += 4;
  Themes()[theme] = TextFromParameter(classList);
  return theme;
}

HRESULT CloseThemeData(HTHEME theme) {
  std::lock_guard<std::mutex> guard(g_lock);
  return Themes().erase(theme) != 0 ? S_OK : E_HANDLE;
}

HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT*) {
  if (rect == nullptr) return E_POINTER;
  std::u16string themeClass = ClassOf(theme);
  if (themeClass.empty()) return E_HANDLE;
  RecordThemeDraw(themeClass, part, state, *rect);
  RECT box = *rect;
  if (part == BP_CHECKBOX) {
    HBRUSH white = CreateSolidBrush(state == CBS_UNCHECKEDDISABLED ? RGB(230, 230, 230) : RGB(255, 255, 255));
    FillRect(dc, &box, white);
    DeleteObject(white);
    HBRUSH border = CreateSolidBrush(RGB(51, 51, 51));
    FrameRect(dc, &box, border);
    // The checked states are 5 to 8 and the unchecked ones 1 to 4, so one comparison is enough. In
    // a 13 x 13 box at the origin the mark covers 3 to 10, a square of 7 pixels.
    if (state >= CBS_CHECKEDNORMAL) {
      RECT mark{box.left + 3, box.top + 3, box.right - 3, box.bottom - 3};
      FillRect(dc, &mark, border);
    }
    DeleteObject(border);
    return S_OK;
  }
  HBRUSH face = CreateSolidBrush(PushButtonFace(state));
  FillRect(dc, &box, face);
  DeleteObject(face);
  HBRUSH border = CreateSolidBrush(state == PBS_DEFAULTED || state == PBS_HOT ? RGB(0, 120, 215) : RGB(173, 173, 173));
  FrameRect(dc, &box, border);
  DeleteObject(border);
  return S_OK;
}

HRESULT GetThemePartSize(HTHEME theme, HDC, int part, int, const RECT* rect, THEMESIZE, SIZE* size) {
  if (size == nullptr) return E_POINTER;
  if (ClassOf(theme).empty()) return E_HANDLE;
  // Check boxes and radio buttons have a fixed size; other parts fill the given rectangle, or get
  // 75 x 23 without one.
  if (part == BP_CHECKBOX || part == BP_RADIOBUTTON) {
    *size = SIZE{13, 13};
  } else if (rect != nullptr) {
    *size = SIZE{rect->right - rect->left, rect->bottom - rect->top};
  } else {
    *size = SIZE{75, 23};
  }
  return S_OK;
}
