/*
 * Keeps sets of equally sized icon images behind GDI object handles cast to HIMAGELIST, so every
 * function but ImageList_Create starts by looking the list up and fails when the handle is not a
 * list. Images enter through ImageList_ReplaceIcon, which scales them to the list's size, and
 * ImageList_Draw hands the stored copy to DrawMaskedImage. The source icon is not needed after it
 * has been added.
 */
#include "platform/ui/ImageList.h"
#include "platform/ui/gdi/IconObjects.h"

using namespace platform::ui;

HIMAGELIST ImageList_Create(int width, int height, UINT flags, int, int) {
  if (width < 1 || height < 1) return nullptr;
  auto list = std::make_shared<ImageListObject>();
  list->width = width;
  list->height = height;
  list->flags = flags;
  return reinterpret_cast<HIMAGELIST>(InsertGdiObject(list));
}

BOOL ImageList_Destroy(HIMAGELIST list) {
  // The lookup by type comes first so that a handle to another kind of object, such as a pen, is
  // refused before RemoveGdiObject gets it.
  if (!FindGdiObjectAs<ImageListObject>(reinterpret_cast<HGDIOBJ>(list))) return FALSE;
  return RemoveGdiObject(reinterpret_cast<HGDIOBJ>(list)) ? TRUE : FALSE;
}

int ImageList_ReplaceIcon(HIMAGELIST handle, int index, HICON icon) {
  auto list = FindGdiObjectAs<ImageListObject>(reinterpret_cast<HGDIOBJ>(handle));
  auto source = FindGdiObjectAs<IconObject>(icon);
  if (!list || !source) return -1;
  // Index -1 appends and 0 to size - 1 replaces. The size is cast to int because an unsigned
  // comparison would turn -1 into a huge number and refuse it.
  if (index < -1 || index >= static_cast<int>(list->images.size())) return -1;
  // The list keeps its own copy at its own size.
  MaskedImage copy;
  copy.colour = std::make_shared<Surface>(list->width, list->height, false, kBlack);
  copy.opaque.assign(static_cast<std::size_t>(list->width) * list->height, false);
  const Surface& colour = *source->image.colour;
  for (int y = 0; y < list->height; ++y) {
    // Nearest-pixel scaling in integers: with an icon 32 high and a list 16 high, row 5 reads
    // source row 10 and the last row, 15, reads row 30, so the result stays inside the source.
    const int sourceY = y * colour.height / list->height;
    for (int x = 0; x < list->width; ++x) {
      const int sourceX = x * colour.width / list->width;
      copy.colour->Set(x, y, colour.Get(sourceX, sourceY));
      const bool opaque = source->image.opaque[static_cast<std::size_t>(sourceY) * colour.width + sourceX];
      // A list made without ILC_MASK has no transparency, so its pixels count as opaque whatever
      // the icon's mask says.
      copy.opaque[static_cast<std::size_t>(y) * list->width + x] = opaque || (list->flags & ILC_MASK) == 0;
    }
  }
  if (index == -1) {
    list->images.push_back(std::move(copy));
    return static_cast<int>(list->images.size()) - 1;
  }
  list->images[static_cast<std::size_t>(index)] = std::move(copy);
  return index;
}

int ImageList_GetImageCount(HIMAGELIST handle) {
  auto list = FindGdiObjectAs<ImageListObject>(reinterpret_cast<HGDIOBJ>(handle));
  return list ? static_cast<int>(list->images.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST handle, int* width, int* height) {
  auto list = FindGdiObjectAs<ImageListObject>(reinterpret_cast<HGDIOBJ>(handle));
  if (!list || width == nullptr || height == nullptr) return FALSE;
  *width = list->width;
  *height = list->height;
  return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST handle, int index, HDC dc, int x, int y, UINT) {
  auto list = FindGdiObjectAs<ImageListObject>(reinterpret_cast<HGDIOBJ>(handle));
  if (!list || index < 0 || index >= static_cast<int>(list->images.size())) return FALSE;
  DrawMaskedImage(dc, list->images[static_cast<std::size_t>(index)], x, y, list->width, list->height);
  return TRUE;
}
