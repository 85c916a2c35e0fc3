/*
 * Decodes icon resources into masked images, keeps them as objects in the GDI table and paints
 * them. Loading finds the resource, picks one entry from its directory, decodes that entry into a
 * colour surface with a mask, and inserts the result to obtain a handle. Drawing goes from the
 * handle back to the image and copies its opaque pixels. Shared icons are also remembered by
 * module and number, so repeated loads return the same handle.
 */
#include <map>
#include <mutex>
#include <utility>

#include "platform/LittleEndian.h"
#include "platform/Resources.h"
#include "platform/WinError.h"
#include "platform/ui/Icons.h"
#include "platform/ui/gdi/IconObjects.h"

using namespace platform::ui;
using platform::ReadLittle16;
using platform::ReadLittle32;

namespace {

constexpr std::size_t kDirectorySize = 6;
constexpr std::size_t kEntrySize = 16;
constexpr std::size_t kInfoHeaderSize = 40;

// One directory record. offset counts from the start of the icon bytes. Width and height serve
// only to choose an entry; the decoder takes the real dimensions from the bitmap header.
struct IconEntry {
  int width = 0;
  int height = 0;
  std::size_t offset = 0;
  std::size_t size = 0;
};

std::optional<MaskedImage> ReadEntry(std::span<const unsigned char> bytes, const IconEntry& entry) {
  // Compares the size with what remains after the offset instead of adding the two, so large
  // values cannot wrap round.
  if (entry.offset > bytes.size() || entry.size > bytes.size() - entry.offset || entry.size < kInfoHeaderSize) {
    return std::nullopt;
  }
  const unsigned char* data = bytes.data() + entry.offset;
  const auto width = static_cast<std::int32_t>(ReadLittle32(data + 4));
  const auto doubledHeight = static_cast<std::int32_t>(ReadLittle32(data + 8));
  const int bits = ReadLittle16(data + 14);
  const std::uint32_t compression = ReadLittle32(data + 16);
  // The stored height counts the colour rows and the mask rows together, so it must be even and
  // may reach twice 256. These limits also keep the size calculations below small.
  if (width <= 0 || width > 256 || doubledHeight <= 0 || doubledHeight > 512 || doubledHeight % 2 != 0) {
    return std::nullopt;
  }
  if ((bits != 24 && bits != 32) || compression != 0) return std::nullopt;
  const int height = doubledHeight / 2;
  // Rows are padded to 4 bytes: 17 pixels of 24 bits take 52 bytes, and their mask row takes 4.
  const std::size_t colourStride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
  const std::size_t maskStride = ((static_cast<std::size_t>(width) + 31) / 32) * 4;
  const std::size_t headerSize = ReadLittle32(data);
  // The header may be longer than 40 bytes, and the pixels start after the length it states.
  if (headerSize < kInfoHeaderSize || headerSize > entry.size) return std::nullopt;
  const std::size_t needed = headerSize + colourStride * height + maskStride * height;
  if (needed > entry.size) return std::nullopt;
  const unsigned char* colourRows = data + headerSize;
  const unsigned char* maskRows = colourRows + colourStride * height;

  MaskedImage image;
  image.colour = std::make_shared<Surface>(width, height, false, kBlack);
  image.opaque.assign(static_cast<std::size_t>(width) * height, false);
  // If every alpha byte is 0, using alpha would hide the whole picture, so the one-bit mask
  // decides instead.
  bool anyAlpha = false;
  if (bits == 32) {
    for (int row = 0; row < height && !anyAlpha; ++row) {
      for (int x = 0; x < width; ++x) {
        if (colourRows[row * colourStride + x * 4 + 3] != 0) {
          anyAlpha = true;
          break;
        }
      }
    }
  }
  for (int row = 0; row < height; ++row) {
    const int y = height - 1 - row;  // bottom-up
    for (int x = 0; x < width; ++x) {
      const unsigned char* pixel = colourRows + row * colourStride + static_cast<std::size_t>(x) * (bits / 8);
      // The file stores blue, green, red, hence the reversed indexes.
      image.colour->Set(x, y, RGB(pixel[2], pixel[1], pixel[0]));
      const bool maskClear = (maskRows[row * maskStride + x / 8] & (0x80 >> (x % 8))) == 0;
      // A set mask bit means transparent. Alpha is reduced to a yes or no at 128, because the mask
      // has no partial opacity.
      image.opaque[static_cast<std::size_t>(y) * width + x] = anyAlpha ? pixel[3] >= 128 : maskClear;
    }
  }
  return image;
}

struct SharedIcons {
  std::mutex lock;
  std::map<std::pair<HINSTANCE, ULONG_PTR>, HICON> icons;
};

SharedIcons& Shared() {
  static SharedIcons* shared = new SharedIcons();
  return *shared;
}

}  // namespace

namespace platform::ui {

std::optional<MaskedImage> ReadIconBytes(std::span<const unsigned char> bytes, int width, int height) {
  if (bytes.size() < kDirectorySize || ReadLittle16(bytes.data()) != 0 || ReadLittle16(bytes.data() + 2) != 1) {
    return std::nullopt;
  }
  const std::size_t count = ReadLittle16(bytes.data() + 4);
  // Dividing the space left gives the number of whole records that fit, so the loop below stays
  // inside the bytes.
  if (count == 0 || count > (bytes.size() - kDirectorySize) / kEntrySize) return std::nullopt;
  std::optional<IconEntry> chosen;
  for (std::size_t index = 0; index < count; ++index) {
    const unsigned char* at = bytes.data() + kDirectorySize + index * kEntrySize;
    // A dimension byte cannot hold 256, so 0 stands for it.
    IconEntry entry{at[0] == 0 ? 256 : at[0], at[1] == 0 ? 256 : at[1], ReadLittle32(at + 12), ReadLittle32(at + 8)};
    // The first entry is the fallback until an exact match replaces it; among several matches the
    // last one wins.
    if (!chosen || (entry.width == width && entry.height == height)) chosen = entry;
    if (width == 0 && height == 0) break;
  }
  return ReadEntry(bytes, *chosen);
}

void DrawMaskedImage(HDC dc, const MaskedImage& image, int x, int y, int width, int height) {
  const Surface& colour = *image.colour;
  for (int row = 0; row < height; ++row) {
    // Picks the nearest source pixel by integer scaling: drawing 16 rows as 32 maps row 5 to
    // source row 2. A height or width of 0 or less skips the loop and so never divides.
    const int sourceY = row * colour.height / height;
    for (int column = 0; column < width; ++column) {
      const int sourceX = column * colour.width / width;
      if (!image.opaque[static_cast<std::size_t>(sourceY) * colour.width + sourceX]) continue;
      SetPixel(dc, x + column, y + row, colour.Get(sourceX, sourceY));
    }
  }
}

HICON LoadIconResource(HINSTANCE module, LPCWSTR name, int width, int height, bool shared) {
  const std::pair<HINSTANCE, ULONG_PTR> key{module, reinterpret_cast<ULONG_PTR>(name)};
  // Only numeric names are cached. For a string the key would be its address, which says nothing
  // reliable about the text stored there.
  const bool keyed = shared && IS_INTRESOURCE(name);
  if (keyed) {
    // Released before the resource is loaded, so two threads may both load the same icon; the
    // emplace below settles which one stays.
    std::lock_guard<std::mutex> guard(Shared().lock);
    auto found = Shared().icons.find(key);
    if (found != Shared().icons.end()) return found->second;
  }
  HRSRC resource = FindResourceW(module, name, RT_ICON);
  if (resource == nullptr) return nullptr;
  std::span<const unsigned char> bytes{static_cast<const unsigned char*>(LockResource(LoadResource(module, resource))),
                                       SizeofResource(module, resource)};
  std::optional<MaskedImage> image = ReadIconBytes(bytes, width, height);
  if (!image) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  auto icon = std::make_shared<IconObject>();
  icon->image = std::move(*image);
  icon->stock = keyed;  // lives for the process; DestroyIcon leaves it
  HICON handle = static_cast<HICON>(InsertGdiObject(icon));
  if (keyed) {
    std::lock_guard<std::mutex> guard(Shared().lock);
    auto [it, added] = Shared().icons.emplace(key, handle);
    if (!added) {
      // Removed directly from the table because the icon is already marked stock, and DestroyIcon
      // would leave it there.
      RemoveGdiObject(handle);  // another thread loaded it first
      return it->second;
    }
  }
  return handle;
}

}  // namespace platform::ui

HICON LoadIconW(HINSTANCE module, LPCWSTR name) {
  if (module == nullptr) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  // Size 0 x 0 selects the first entry in the directory.
  return LoadIconResource(module, name, 0, 0, true);
}

BOOL DestroyIcon(HICON icon) {
  auto object = FindGdiObjectAs<IconObject>(icon);
  if (!object) return FALSE;
  // Shared icons report success but stay, since the cache will hand out the same handle again.
  if (object->stock) return TRUE;
  return RemoveGdiObject(icon) ? TRUE : FALSE;
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT, HBRUSH, UINT) {
  auto object = FindGdiObjectAs<IconObject>(icon);
  if (!object) return FALSE;
  const MaskedImage& image = object->image;
  // A width or height of 0 or less falls back to the image's own, each independently of the other.
  // The unnamed parameters have no effect.
  DrawMaskedImage(dc, image, x, y, width > 0 ? width : image.colour->width, height > 0 ? height : image.colour->height);
  return TRUE;
}
