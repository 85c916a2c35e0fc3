/*
 * Keeps one process-wide table from handles to shared objects, and builds creation, selection,
 * queries and deletion on it. Creators fill in an object and pass it to InsertGdiObject; the other
 * calls begin by looking a handle up, and the shared pointer they get keeps the object alive even
 * if its handle is removed meanwhile. A context stores handles for its selected objects, plus a
 * direct reference to the surface of its bitmap. Objects marked stock are shared, and DeleteObject
 * leaves them in place.
 */
#include "platform/ui/gdi/GdiObjects.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/WinError.h"
#include "platform/ui/Drawing.h"

using namespace platform::ui;

namespace platform::ui {
namespace {

// next only rises, so a stale handle never comes to mean a newer object. It starts far above 31,
// which lets ResolveBrush tell real handles from system colour numbers.
struct GdiTable {
  std::recursive_mutex lock;
  std::unordered_map<std::uintptr_t, std::shared_ptr<GdiObject>> objects;
  std::uintptr_t next = 0x40000000;
};

GdiTable& Table() {
  // Never deleted, so handles can still be looked up while static objects are being destroyed at
  // exit.
  static GdiTable* table = new GdiTable();
  return *table;
}

void CopyFace(LOGFONTW& font, std::u16string_view face) {
  // The face name array holds 32 units, so a longer name is cut to 31 to leave room for the
  // terminator.
  std::size_t count = std::min<std::size_t>(face.size(), 31);
  std::copy_n(face.begin(), count, font.lfFaceName);
  font.lfFaceName[count] = 0;
}

HGDIOBJ MakeStock(std::shared_ptr<GdiObject> object) {
  // Set before insertion, so no other thread can find the object in the table while it still looks
  // deletable.
  object->stock = true;
  return InsertGdiObject(std::move(object));
}

// Creates the shared objects in one go, the first time any of them is needed. Indexes that get no
// object here stay null, and GetStockObject returns that null.
struct StockObjects {
  HGDIOBJ objects[20]{};
  HBITMAP defaultBitmap = nullptr;
  StockObjects() {
    auto brush = [](COLORREF colour, bool hollow = false) {
      auto object = std::make_shared<BrushObject>();
      object->colour = colour;
      object->hollow = hollow;
      return MakeStock(object);
    };
    auto pen = [](COLORREF colour, int style = PS_SOLID) {
      auto object = std::make_shared<PenObject>();
      object->colour = colour;
      object->style = style;
      return MakeStock(object);
    };
    auto font = [](LONG height, LONG weight) {
      auto object = std::make_shared<FontObject>();
      object->font.lfHeight = height;
      object->font.lfWeight = weight;
      CopyFace(object->font, u"DejaVu Sans");
      return MakeStock(object);
    };
    objects[WHITE_BRUSH] = brush(RGB(255, 255, 255));
    objects[LTGRAY_BRUSH] = brush(RGB(192, 192, 192));
    objects[GRAY_BRUSH] = brush(RGB(128, 128, 128));
    objects[DKGRAY_BRUSH] = brush(RGB(64, 64, 64));
    objects[BLACK_BRUSH] = brush(RGB(0, 0, 0));
    // Hollow, so its colour is never painted: FillRect succeeds without drawing and FrameRect
    // returns 0.
    objects[NULL_BRUSH] = brush(0, true);
    objects[WHITE_PEN] = pen(RGB(255, 255, 255));
    objects[BLACK_PEN] = pen(RGB(0, 0, 0));
    objects[NULL_PEN] = pen(0, PS_NULL);
    // Negative heights ask for the em size directly, here 13 and 11 pixels, without the cell
    // height conversion.
    objects[SYSTEM_FONT] = font(-13, FW_NORMAL);
    objects[DEFAULT_GUI_FONT] = font(-11, FW_NORMAL);
    auto bitmap = std::make_shared<BitmapObject>();
    // Being monochrome matters: CreateCompatibleBitmap looks at the selected surface to decide
    // whether a new bitmap is monochrome.
    bitmap->surface = std::make_shared<Surface>(1, 1, true, kBlack);
    defaultBitmap = static_cast<HBITMAP>(MakeStock(bitmap));
  }
};

StockObjects& Stock() {
  // The constructor runs inside this initialisation, so nothing it calls may come back to Stock()
  // or GetStockObject.
  static StockObjects* stock = new StockObjects();
  return *stock;
}

}  // namespace

// The table takes a share in the object and holds it until RemoveGdiObject. The handle is just a
// number, not an address, and must not be dereferenced.
HGDIOBJ InsertGdiObject(std::shared_ptr<GdiObject> object) {
  GdiTable& table = Table();
  std::lock_guard<std::recursive_mutex> guard(table.lock);
  auto value = table.next;
  table.next += 4;
  table.objects.emplace(value, std::move(object));
  return reinterpret_cast<HGDIOBJ>(value);
}

std::shared_ptr<GdiObject> FindGdiObject(HGDIOBJ handle) {
  GdiTable& table = Table();
  std::lock_guard<std::recursive_mutex> guard(table.lock);
  auto it = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
  if (it == table.objects.end()) {
    // Also reached for a null handle, since 0 is never handed out. A live handle of the wrong type
    // gets past this, and FindGdiObjectAs then returns null without setting an error.
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return it->second;
}

bool RemoveGdiObject(HGDIOBJ handle) {
  // Declared before the guard so that it is destroyed after it: if this was the last reference,
  // the object's destructor runs with the table unlocked.
  std::shared_ptr<GdiObject> removed;
  GdiTable& table = Table();
  std::lock_guard<std::recursive_mutex> guard(table.lock);
  auto it = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
  if (it == table.objects.end()) return false;
  removed = std::move(it->second);
  table.objects.erase(it);
  return true;
}

std::size_t CountGdiObjects() {
  GdiTable& table = Table();
  std::lock_guard<std::recursive_mutex> guard(table.lock);
  std::size_t count = 0;
  for (const auto& entry : table.objects) {
    if (!entry.second->stock) ++count;
  }
  return count;
}

std::shared_ptr<BrushObject> ResolveBrush(HBRUSH brush) {
  auto value = reinterpret_cast<std::uintptr_t>(brush);
  // Undoes the plus one: the value 16 means colour index 15. The limit of 31 must match the size
  // of the colour table behind GetSysColorBrush. Null is not a colour number and fails in the
  // ordinary lookup below.
  if (value != 0 && value <= 31) return FindGdiObjectAs<BrushObject>(GetSysColorBrush(static_cast<int>(value - 1)));
  return FindGdiObjectAs<BrushObject>(brush);
}

HBITMAP DefaultMemoryBitmap() { return Stock().defaultBitmap; }

LOGFONTW CurrentFont(const DeviceContext& dc) {
  // DeleteObject does not check whether a font is selected, so the handle in the context may be
  // dead; the system font then takes over. The result is a copy, independent of the table.
  if (auto font = FindGdiObjectAs<FontObject>(dc.font)) return font->font;
  return FindGdiObjectAs<FontObject>(GetStockObject(SYSTEM_FONT))->font;
}

}  // namespace platform::ui

HGDIOBJ GetStockObject(int index) {
  if (index < 0 || index >= 20) return nullptr;
  return Stock().objects[index];
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (width <= 0 || height <= 0 || planes != 1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto bitmap = std::make_shared<BitmapObject>();
  bool mono = bitsPerPixel == 1;
  bitmap->surface = std::make_shared<Surface>(width, height, mono, kBlack);
  if (bits != nullptr) {
    const BYTE* bytes = static_cast<const BYTE*>(bits);
    if (mono) {
      // A width of 17 needs two 16-bit words, so 4 bytes per row.
      int stride = ((width + 15) / 16) * 2;  // rows are WORD-aligned
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          // The highest bit is the leftmost pixel: x = 10 tests 0x20 in the second byte of the
          // row.
          bool set = (bytes[y * stride + x / 8] & (0x80 >> (x % 8))) != 0;
          bitmap->surface->Set(x, y, set ? kWhite : kBlack);
        }
      }
    } else if (bitsPerPixel == 32) {
      // 0x00RRGGBB per pixel, as device-independent pixels are laid out.
      const DWORD* words = static_cast<const DWORD*>(bits);
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          // Each pixel fills a whole DWORD, so rows follow each other without padding, top row
          // first.
          DWORD value = words[y * width + x];
          // A COLORREF keeps red in its lowest byte, the reverse of the source, so the channels
          // are taken apart and reassembled: 0x00FF8000 becomes RGB(255, 128, 0).
          bitmap->surface->Set(x, y, RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF));
        }
      }
    }
  }
  return static_cast<HBITMAP>(InsertGdiObject(bitmap));
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  auto context = FindDC(dc);
  if (!context || width <= 0 || height <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Like the real thing, a memory context that still holds its default
  // bitmap makes monochrome bitmaps.
  bool mono = context->memory && context->surface && context->surface->monochrome;
  auto bitmap = std::make_shared<BitmapObject>();
  bitmap->surface = std::make_shared<Surface>(width, height, mono, kBlack);
  return static_cast<HBITMAP>(InsertGdiObject(bitmap));
}

HBRUSH CreateSolidBrush(COLORREF colour) {
  auto brush = std::make_shared<BrushObject>();
  // Keeps the three colour bytes and drops the top one, which is not part of the colour.
  brush->colour = colour & 0x00FFFFFF;
  return static_cast<HBRUSH>(InsertGdiObject(brush));
}

HPEN CreatePen(int style, int width, COLORREF colour) {
  auto pen = std::make_shared<PenObject>();
  pen->style = style;
  // A requested width of 0 means the thinnest line, which is stored as 1.
  pen->width = std::max(1, width);
  pen->colour = colour & 0x00FFFFFF;
  return static_cast<HPEN>(InsertGdiObject(pen));
}

HFONT CreateFontIndirectW(const LOGFONTW* font) {
  if (font == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto object = std::make_shared<FontObject>();
  object->font = *font;
  return static_cast<HFONT>(InsertGdiObject(object));
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCWSTR faceName) {
  // Zeroed first, so the face name is an empty string when the caller passes none.
  LOGFONTW font{};
  font.lfHeight = height;
  font.lfWidth = width;
  font.lfEscapement = escapement;
  font.lfOrientation = orientation;
  font.lfWeight = weight;
  font.lfItalic = static_cast<BYTE>(italic);
  font.lfUnderline = static_cast<BYTE>(underline);
  font.lfStrikeOut = static_cast<BYTE>(strikeOut);
  font.lfCharSet = static_cast<BYTE>(charSet);
  font.lfOutPrecision = static_cast<BYTE>(outPrecision);
  font.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  font.lfQuality = static_cast<BYTE>(quality);
  font.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  if (faceName != nullptr) CopyFace(font, faceName);
  return CreateFontIndirectW(&font);
}

// The object's kind decides which slot of the context it replaces. The previous handle is returned
// so that the caller can select it back later; null means nothing was changed. The context does
// not own what is selected into it.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ handle) {
  auto context = FindDC(dc);
  auto object = FindGdiObject(handle);
  if (!context || !object) return nullptr;
  HGDIOBJ previous = nullptr;
  switch (object->Kind()) {
    case OBJ_PEN:
      previous = context->pen;
      context->pen = handle;
      break;
    case OBJ_BRUSH:
      previous = context->brush;
      context->brush = handle;
      break;
    case OBJ_FONT:
      previous = context->font;
      context->font = handle;
      break;
    case OBJ_BITMAP: {
      // The surface of a window's context belongs to the window, so only memory contexts accept a
      // bitmap.
      if (!context->memory) return nullptr;
      auto bitmap = std::static_pointer_cast<BitmapObject>(object);
      // A bitmap can be in one context at a time. The stock bitmap is exempt because every new
      // memory context starts with it.
      if (bitmap->selectedInto != nullptr && bitmap->selectedInto != dc && !bitmap->stock) return nullptr;
      previous = context->bitmap;
      // The old bitmap is released before the new one is marked. If both are the same bitmap, the
      // reverse order would leave it unmarked, and DeleteObject would remove it while in use.
      if (auto old = FindGdiObjectAs<BitmapObject>(previous)) old->selectedInto = nullptr;
      bitmap->selectedInto = dc;
      context->bitmap = handle;
      // Surface, origin and clip change together with the handle, so drawing lands in the new
      // bitmap and is limited to its size.
      context->surface = bitmap->surface;
      context->origin = POINT{0, 0};
      context->clip = RECT{0, 0, bitmap->surface->width, bitmap->surface->height};
      break;
    }
    default:
      return nullptr;
  }
  return previous;
}

HGDIOBJ GetCurrentObject(HDC dc, UINT kind) {
  auto context = FindDC(dc);
  if (!context) return nullptr;
  switch (kind) {
    case OBJ_PEN:
      return context->pen;
    case OBJ_BRUSH:
      return context->brush;
    case OBJ_FONT:
      return context->font;
    case OBJ_BITMAP:
      return context->bitmap;
    default:
      return nullptr;
  }
}

BOOL DeleteObject(HGDIOBJ handle) {
  auto object = FindGdiObject(handle);
  // Device contexts share the table but are not deleted through this call.
  if (!object || object->Kind() == OBJ_DC || object->Kind() == OBJ_MEMDC) return FALSE;
  if (object->stock) return TRUE;
  if (auto bitmap = std::dynamic_pointer_cast<BitmapObject>(object)) {
    // The caller must first select another bitmap into that context, which clears selectedInto.
    if (bitmap->selectedInto != nullptr) return FALSE;  // still in use by a memory context
  }
  return RemoveGdiObject(handle) ? TRUE : FALSE;
}

// A null target asks only for the size of the structure. Bitmaps need room for the complete
// structure, while fonts copy as much as fits and return that count. Other kinds give 0.
int GetObjectW(HGDIOBJ handle, int size, LPVOID target) {
  auto object = FindGdiObject(handle);
  if (!object) return 0;
  switch (object->Kind()) {
    case OBJ_BITMAP: {
      auto bitmap = std::static_pointer_cast<BitmapObject>(object);
      if (target == nullptr) return sizeof(BITMAP);
      if (size < static_cast<int>(sizeof(BITMAP))) return 0;
      BITMAP info{};
      info.bmWidth = bitmap->surface->width;
      info.bmHeight = bitmap->surface->height;
      info.bmPlanes = 1;
      info.bmBitsPixel = bitmap->surface->monochrome ? 1 : 32;
      // Uses the same row rule as CreateBitmap: 17 pixels take 4 bytes in monochrome and 68 in
      // colour.
      info.bmWidthBytes = bitmap->surface->monochrome ? ((info.bmWidth + 15) / 16) * 2 : info.bmWidth * 4;
      std::memcpy(target, &info, sizeof(info));
      return sizeof(BITMAP);
    }
    case OBJ_FONT: {
      auto font = std::static_pointer_cast<FontObject>(object);
      if (target == nullptr) return sizeof(LOGFONTW);
      int count = std::min<int>(size, sizeof(LOGFONTW));
      std::memcpy(target, &font->font, static_cast<std::size_t>(count));
      return count;
    }
    default:
      return 0;
  }
}

DWORD GetObjectType(HGDIOBJ handle) {
  auto object = FindGdiObject(handle);
  // An unknown handle gives 0 and also leaves ERROR_INVALID_HANDLE as the last error, set by the
  // lookup.
  return object ? object->Kind() : 0;
}
