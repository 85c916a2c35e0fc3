/*
 * Creates device contexts for windows, the screen and memory, and reads or changes their settings.
 * A context joins a surface to an origin, which places its own (0, 0) on that surface, and a clip
 * rectangle in surface coordinates. A window draws on its top-level window's surface, so
 * MakeWindowDC turns screen positions into offsets from that window. Each context is filled in
 * before InsertGdiObject gives it a handle, and later calls find it again through that handle.
 */
#include <type_traits>
#include <utility>

#include "platform/WinError.h"
#include "platform/ui/Paint.h"
#include "platform/ui/gdi/GdiObjects.h"
#include "platform/ui/gdi/Raster.h"
#include "platform/ui/internal/Geometry.h"
#include "platform/ui/internal/Painting.h"

using namespace platform::ui;

namespace platform::ui {
namespace {

// Selects the stock pen, brush and font only; the caller still has to supply a surface and a clip.
std::shared_ptr<DeviceContext> NewContext() {
  auto dc = std::make_shared<DeviceContext>();
  dc->pen = GetStockObject(BLACK_PEN);
  dc->brush = GetStockObject(WHITE_BRUSH);
  dc->font = GetStockObject(SYSTEM_FONT);
  return dc;
}

// A context's setting: the set functions answer the previous value, both
// answer the failure value for a handle that is not a device context.
template <typename T>
T ExchangeState(HDC handle, T DeviceContext::*setting, std::type_identity_t<T> value,
                std::type_identity_t<T> failure) {
  auto dc = FindDC(handle);
  return dc ? std::exchange((*dc).*setting, value) : failure;
}

// T is deduced from the setting alone, as type_identity_t keeps the failure value out of
// deduction. A plain 0 or GDI_ERROR is then converted to the field's type.
template <typename T>
T ReadState(HDC handle, T DeviceContext::*setting, std::type_identity_t<T> failure) {
  auto dc = FindDC(handle);
  return dc ? (*dc).*setting : failure;
}

}  // namespace

// wholeWindow puts (0, 0) at the window's corner, frame included; otherwise it is the client
// area's corner. An unknown window or one without a surface gives null.
HDC MakeWindowDC(HWND handle, bool wholeWindow) {
  auto dc = NewContext();
  if (handle == nullptr) {
    // The screen: measuring works, drawing lands nowhere.
    dc->surface = std::make_shared<Surface>(1, 1, false, kWhite);
    // The empty clip is what keeps drawing out, since the surface does have one pixel.
    dc->clip = RECT{0, 0, 0, 0};
    return static_cast<HDC>(InsertGdiObject(dc));
  }
  auto window = FindWindowObject(handle);
  if (!window) return nullptr;
  HWND top = TopLevelOf(handle);
  dc->window = handle;
  dc->surface = SurfaceOfTopLevel(top);
  if (!dc->surface) return nullptr;
  // Covers the reading of the origins and the whole walk up the parents. The mutex is recursive,
  // so helpers called on the way may lock it again.
  std::lock_guard<std::recursive_mutex> guard(WindowLock());
  POINT topOrigin = WindowScreenOrigin(top);
  POINT origin = wholeWindow ? WindowScreenOrigin(handle) : ClientScreenOrigin(handle);
  // With the top-level window at (100, 50) and the client corner at (130, 90), the origin is (30,
  // 40).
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
  // Each step narrows the clip: a child from 30 to 230 in a parent's client area from 4 to 200
  // keeps 30 to 200. A parent that cannot be found ends the walk with the clip reached so far.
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
  // A window may extend past the surface, so the clip is finally cut to the surface's size.
  dc->clip = Intersect(clip, RECT{0, 0, dc->surface->width, dc->surface->height});
  return static_cast<HDC>(InsertGdiObject(dc));
}

}  // namespace platform::ui

// The argument is ignored. The context starts on the default bitmap with a clip of one pixel, so a
// real bitmap has to be selected before drawing is of use.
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
    // Frees the bitmap to be selected elsewhere, as it would otherwise go on naming a removed
    // handle. A bitmap that names another context is left alone.
    if (bitmap->selectedInto == handle) bitmap->selectedInto = nullptr;
  }
  return RemoveGdiObject(handle) ? TRUE : FALSE;
}

COLORREF SetBkColor(HDC dc, COLORREF colour) {
  return ExchangeState(dc, &DeviceContext::backgroundColour, colour & 0x00FFFFFF, CLR_INVALID);
}
COLORREF GetBkColor(HDC dc) { return ReadState(dc, &DeviceContext::backgroundColour, CLR_INVALID); }

COLORREF SetTextColor(HDC dc, COLORREF colour) {
  return ExchangeState(dc, &DeviceContext::textColour, colour & 0x00FFFFFF, CLR_INVALID);
}
COLORREF GetTextColor(HDC dc) { return ReadState(dc, &DeviceContext::textColour, CLR_INVALID); }

int SetBkMode(HDC dc, int mode) {
  // An unknown mode changes nothing and gets the same 0 as a bad handle.
  if (mode != OPAQUE && mode != TRANSPARENT) return 0;
  return ExchangeState(dc, &DeviceContext::backgroundMode, mode, 0);
}
int GetBkMode(HDC dc) { return ReadState(dc, &DeviceContext::backgroundMode, 0); }

// Failure is GDI_ERROR because 0 is a valid layout, the normal left-to-right one.
DWORD SetLayout(HDC dc, DWORD layout) { return ExchangeState(dc, &DeviceContext::layout, layout, GDI_ERROR); }
DWORD GetLayout(HDC dc) { return ReadState(dc, &DeviceContext::layout, GDI_ERROR); }

int SetStretchBltMode(HDC dc, int mode) { return ExchangeState(dc, &DeviceContext::stretchMode, mode, 0); }

int GetDeviceCaps(HDC handle, int index) {
  auto dc = FindDC(handle);
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
      return 96;
    case BITSPIXEL:
      // Only this index depends on the context; a handle that is not found is answered as 32-bit
      // colour.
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
