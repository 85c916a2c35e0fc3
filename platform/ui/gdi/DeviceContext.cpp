#include <algorithm>

#include "platform/WinError.h"
#include "platform/ui/Paint.h"
#include "platform/ui/gdi/GdiObjects.h"
#include "platform/ui/internal/Geometry.h"
#include "platform/ui/internal/Painting.h"

using namespace platform::ui;

namespace platform::ui {
namespace {

RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

std::shared_ptr<DeviceContext> NewContext() {
  auto dc = std::make_shared<DeviceContext>();
  dc->pen = GetStockObject(BLACK_PEN);
  dc->brush = GetStockObject(WHITE_BRUSH);
  dc->font = GetStockObject(SYSTEM_FONT);
  return dc;
}

}  // namespace

HDC MakeWindowDC(HWND handle, bool wholeWindow) {
  auto dc = NewContext();
  if (handle == nullptr) {
    // The screen: measuring works, drawing lands nowhere.
    dc->surface = std::make_shared<Surface>(1, 1, false, kWhite);
    dc->clip = RECT{0, 0, 0, 0};
    return static_cast<HDC>(InsertGdiObject(dc));
  }
  auto window = FindWindowObject(handle);
  if (!window) return nullptr;
  HWND top = TopLevelOf(handle);
  dc->window = handle;
  dc->surface = SurfaceOfTopLevel(top);
  if (!dc->surface) return nullptr;
  std::lock_guard<std::recursive_mutex> guard(WindowLock());
  POINT topOrigin = WindowScreenOrigin(top);
  POINT origin = wholeWindow ? WindowScreenOrigin(handle) : ClientScreenOrigin(handle);
  dc->origin = POINT{origin.x - topOrigin.x, origin.y - topOrigin.y};
  RECT area{};
  if (wholeWindow) {
    area = RECT{0, 0, window->rect.right - window->rect.left, window->rect.bottom - window->rect.top};
  } else {
    RECT client = ClientAreaInWindow(*window);
    area = RECT{0, 0, client.right - client.left, client.bottom - client.top};
  }
  RECT clip{dc->origin.x + area.left, dc->origin.y + area.top, dc->origin.x + area.right, dc->origin.y + area.bottom};
  // Ancestors clip their children to their client areas.
  auto ancestor = window;
  while (!IsTopLevel(*ancestor)) {
    auto parent = PeekWindowObject(ancestor->parent);
    if (!parent) break;
    POINT parentOrigin = ClientScreenOrigin(parent->handle);
    RECT parentClient = ClientAreaInWindow(*parent);
    RECT parentClip{parentOrigin.x - topOrigin.x, parentOrigin.y - topOrigin.y,
                    parentOrigin.x - topOrigin.x + (parentClient.right - parentClient.left),
                    parentOrigin.y - topOrigin.y + (parentClient.bottom - parentClient.top)};
    clip = Intersect(clip, parentClip);
    ancestor = parent;
  }
  dc->clip = Intersect(clip, RECT{0, 0, dc->surface->width, dc->surface->height});
  return static_cast<HDC>(InsertGdiObject(dc));
}

}  // namespace platform::ui

HDC CreateCompatibleDC(HDC) {
  auto dc = NewContext();
  dc->memory = true;
  HBITMAP bitmap = DefaultMemoryBitmap();
  auto object = FindGdiObjectAs<BitmapObject>(bitmap);
  dc->bitmap = bitmap;
  dc->surface = object->surface;
  dc->clip = RECT{0, 0, 1, 1};
  return static_cast<HDC>(InsertGdiObject(dc));
}

BOOL DeleteDC(HDC handle) {
  auto dc = FindDC(handle);
  if (!dc) return FALSE;
  if (auto bitmap = FindGdiObjectAs<BitmapObject>(dc->bitmap)) {
    if (bitmap->selectedInto == handle) bitmap->selectedInto = nullptr;
  }
  return RemoveGdiObject(handle) ? TRUE : FALSE;
}

COLORREF SetBkColor(HDC handle, COLORREF colour) {
  auto dc = FindDC(handle);
  if (!dc) return CLR_INVALID;
  COLORREF previous = dc->backgroundColour;
  dc->backgroundColour = colour & 0x00FFFFFF;
  return previous;
}

COLORREF GetBkColor(HDC handle) {
  auto dc = FindDC(handle);
  return dc ? dc->backgroundColour : CLR_INVALID;
}

COLORREF SetTextColor(HDC handle, COLORREF colour) {
  auto dc = FindDC(handle);
  if (!dc) return CLR_INVALID;
  COLORREF previous = dc->textColour;
  dc->textColour = colour & 0x00FFFFFF;
  return previous;
}

COLORREF GetTextColor(HDC handle) {
  auto dc = FindDC(handle);
  return dc ? dc->textColour : CLR_INVALID;
}

int SetBkMode(HDC handle, int mode) {
  auto dc = FindDC(handle);
  if (!dc || (mode != OPAQUE && mode != TRANSPARENT)) return 0;
  int previous = dc->backgroundMode;
  dc->backgroundMode = mode;
  return previous;
}

int GetBkMode(HDC handle) {
  auto dc = FindDC(handle);
  return dc ? dc->backgroundMode : 0;
}

DWORD SetLayout(HDC handle, DWORD layout) {
  auto dc = FindDC(handle);
  if (!dc) return GDI_ERROR;
  DWORD previous = dc->layout;
  dc->layout = layout;
  return previous;
}

DWORD GetLayout(HDC handle) {
  auto dc = FindDC(handle);
  return dc ? dc->layout : GDI_ERROR;
}

int SetStretchBltMode(HDC handle, int mode) {
  auto dc = FindDC(handle);
  if (!dc) return 0;
  int previous = dc->stretchMode;
  dc->stretchMode = mode;
  return previous;
}

int GetDeviceCaps(HDC handle, int index) {
  auto dc = FindDC(handle);
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
      return 96;
    case BITSPIXEL:
      return (dc && dc->surface && dc->surface->monochrome) ? 1 : 32;
    case PLANES:
      return 1;
    case HORZRES:
      return kScreenWidth;
    case VERTRES:
      return kScreenHeight;
    default:
      return 0;
  }
}
