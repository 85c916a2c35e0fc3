// The objects behind icon and image-list handles. Both live in the GDI
// object table, so GetGuiResources counts them and a leaked one shows.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/ui/gdi/GdiObjects.h"

namespace platform::ui {

// Kinds of the table that GetObjectType does not name.
constexpr DWORD kObjectIcon = 0x100;
constexpr DWORD kObjectImageList = 0x101;

// A picture with a mask: pixels where opaque is false are not drawn.
struct MaskedImage {
  std::shared_ptr<Surface> colour;
  std::vector<bool> opaque;  // row by row, colour's width x height
};

struct IconObject : GdiObject {
  DWORD Kind() const override { return kObjectIcon; }
  MaskedImage image;
};

struct ImageListObject : GdiObject {
  DWORD Kind() const override { return kObjectImageList; }
  int width = 0;
  int height = 0;
  UINT flags = 0;
  std::vector<MaskedImage> images;
};

// The image of an icon file's bytes (.ico: a directory, then per entry a
// BITMAPINFOHEADER of twice the height, the colour pixels of 24 or 32 bits
// bottom-up and the one-bit AND mask): the entry of the size asked for, or
// the first when none has it (0 x 0 asks for the first). A 32-bit entry with
// any alpha takes its alpha as the mask. Nothing for other bytes.
std::optional<MaskedImage> ReadIconBytes(std::span<const unsigned char> bytes, int width, int height);

// Copies the opaque pixels of the image to the context at x, y, scaled to
// width x height when those differ from the image's size.
void DrawMaskedImage(HDC dc, const MaskedImage& image, int x, int y, int width, int height);

}  // namespace platform::ui
