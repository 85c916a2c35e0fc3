// The objects behind GDI handles: pens, brushes, fonts, bitmaps and device
// contexts. Like windows, their handles are never reused.
#pragma once

#include <memory>

#include "platform/ui/Gdi.h"
#include "platform/ui/internal/Surface.h"

namespace platform::ui {

struct GdiObject {
  virtual ~GdiObject() = default;
  virtual DWORD Kind() const = 0;
  bool stock = false;  // shared by everyone; deleting it does nothing
};

struct PenObject : GdiObject {
  DWORD Kind() const override { return OBJ_PEN; }
  int style = PS_SOLID;
  int width = 1;
  COLORREF colour = kBlack;
};

struct BrushObject : GdiObject {
  DWORD Kind() const override { return OBJ_BRUSH; }
  COLORREF colour = kWhite;
  bool hollow = false;
};

struct FontObject : GdiObject {
  DWORD Kind() const override { return OBJ_FONT; }
  LOGFONTW font{};
};

struct BitmapObject : GdiObject {
  DWORD Kind() const override { return OBJ_BITMAP; }
  std::shared_ptr<Surface> surface;
  HDC selectedInto = nullptr;
};

struct DeviceContext : GdiObject {
  DWORD Kind() const override { return memory ? OBJ_MEMDC : OBJ_DC; }
  bool memory = false;
  HWND window = nullptr;
  std::shared_ptr<Surface> surface;  // where drawing lands
  POINT origin{};                    // surface position of logical 0, 0
  RECT clip{};                       // surface coordinates
  HGDIOBJ pen = nullptr;
  HGDIOBJ brush = nullptr;
  HGDIOBJ font = nullptr;
  HGDIOBJ bitmap = nullptr;
  COLORREF backgroundColour = kWhite;
  COLORREF textColour = kBlack;
  int backgroundMode = OPAQUE;
  DWORD layout = 0;
  int stretchMode = BLACKONWHITE;
  POINT position{};
};

HGDIOBJ InsertGdiObject(std::shared_ptr<GdiObject> object);
std::shared_ptr<GdiObject> FindGdiObject(HGDIOBJ handle);
bool RemoveGdiObject(HGDIOBJ handle);
// The live objects that are not stock (shared) ones.
std::size_t CountGdiObjects();

template <typename T>
std::shared_ptr<T> FindGdiObjectAs(HGDIOBJ handle) {
  return std::dynamic_pointer_cast<T>(FindGdiObject(handle));
}

inline std::shared_ptr<DeviceContext> FindDC(HDC dc) { return FindGdiObjectAs<DeviceContext>(dc); }

// Brushes given as a system colour index plus one resolve to that colour.
std::shared_ptr<BrushObject> ResolveBrush(HBRUSH brush);

// The stock one-by-one monochrome bitmap a new memory context starts with.
HBITMAP DefaultMemoryBitmap();

// A device context over a window's pixels (client area, or the whole
// window); released with ReleaseDC.
HDC MakeWindowDC(HWND window, bool wholeWindow);
// The font a context draws with (its selected font, or the system font).
LOGFONTW CurrentFont(const DeviceContext& dc);

}  // namespace platform::ui
