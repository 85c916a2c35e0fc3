// Block transfers. Stretching samples the nearest source pixel, so two
// transfers with the same geometry always line up pixel for pixel. Between
// colour and one-bit surfaces the usual rules apply: a colour pixel equal to
// the source's background colour becomes white (1), any other black (0); a
// white bit becomes the target's background colour, a black bit its text
// colour.
#include <cstdlib>

#include "platform/WinError.h"
#include "platform/ui/gdi/Raster.h"

using namespace platform::ui;

namespace {

// hollow is set for a missing brush as well as a hollow one. The white returned for a missing
// brush is not drawn, because Transfer stops when hollow is set.
COLORREF PatternColour(const DeviceContext& dc, bool* hollow) {
  auto brush = ResolveBrush(static_cast<HBRUSH>(dc.brush));
  *hollow = !brush || brush->hollow;
  return brush ? brush->colour : kWhite;
}

// Surfaces of the same kind pass the pixel unchanged. The match with the background colour is
// exact, so a colour one step away from it becomes black.
COLORREF ConvertForTarget(COLORREF pixel, const DeviceContext& source, const DeviceContext& target) {
  bool sourceMono = source.surface->monochrome;
  bool targetMono = target.surface->monochrome;
  if (sourceMono && !targetMono) return pixel == kWhite ? target.backgroundColour : target.textColour;
  if (!sourceMono && targetMono) return pixel == source.backgroundColour ? kWhite : kBlack;
  return pixel;
}

// The common core of PatBlt, BitBlt and StretchBlt. It walks the target's pixels and looks up a
// source pixel for each, so stretching leaves no gaps. The source handle is looked up only if the
// raster operation uses a source. It fails only for a context that cannot be found; clipped or
// empty transfers count as success.
bool Transfer(HDC targetHandle, int x, int y, int width, int height, HDC sourceHandle, int sourceX, int sourceY,
              int sourceWidth, int sourceHeight, DWORD rop) {
  auto target = FindDC(targetHandle);
  if (!target) return false;
  bool useSource = RopUsesSource(rop);
  std::shared_ptr<DeviceContext> source;
  if (useSource) {
    source = FindDC(sourceHandle);
    if (!source) return false;
  }
  bool hollow = false;
  COLORREF pattern = RopUsesPattern(rop) ? PatternColour(*target, &hollow) : kBlack;
  // A hollow brush paints nothing, so the whole transfer is skipped but still succeeds.
  if (RopUsesPattern(rop) && hollow) return true;
  if (width == 0 || height == 0) return true;
  // Only differing signs mirror the picture; two negative widths cancel out.
  bool mirrorX = (width < 0) != (sourceWidth < 0);
  bool mirrorY = (height < 0) != (sourceHeight < 0);
  int w = std::abs(width);
  int h = std::abs(height);
  int sw = std::abs(sourceWidth);
  int sh = std::abs(sourceHeight);
  // A negative extent reaches back from its start, so the start moves to the low edge: x 10 with
  // width -4 covers 6 to 9.
  if (width < 0) x += width;
  if (height < 0) y += height;
  if (sourceWidth < 0) sourceX += sourceWidth;
  if (sourceHeight < 0) sourceY += sourceHeight;
  for (int dy = 0; dy < h; ++dy) {
    int ty = target->origin.y + y + dy;
    // The clip is in surface coordinates, so the context's origin has to be added before
    // comparing.
    if (ty < target->clip.top || ty >= target->clip.bottom) continue;
    for (int dx = 0; dx < w; ++dx) {
      int tx = target->origin.x + x + dx;
      if (tx < target->clip.left || tx >= target->clip.right || !target->surface->Contains(tx, ty)) continue;
      COLORREF sourcePixel = kBlack;
      if (useSource) {
        // Mapping 2 source pixels onto 4 gives offsets 0, 0, 1, 1, or 1, 1, 0, 0 when mirrored.
        // The product is formed as long long because two large extents could overflow an int.
        int ox = static_cast<int>((static_cast<long long>(mirrorX ? w - 1 - dx : dx) * sw) / w);
        int oy = static_cast<int>((static_cast<long long>(mirrorY ? h - 1 - dy : dy) * sh) / h);
        int px = source->origin.x + sourceX + ox;
        int py = source->origin.y + sourceY + oy;
        // Where the source has no pixel, the target keeps what it had.
        if (!source->surface->Contains(px, py)) continue;
        sourcePixel = ConvertForTarget(source->surface->Get(px, py), *source, *target);
      }
      COLORREF destination = target->surface->Get(tx, ty);
      target->surface->Set(tx, ty, ApplyRop3(rop, pattern, sourcePixel, destination));
    }
  }
  return true;
}

}  // namespace

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
  // There is no source context to read here, so operations that need one are refused. The target's
  // size is passed on as the source's, so nothing is stretched or mirrored.
  if (RopUsesSource(rop)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return Transfer(dc, x, y, width, height, nullptr, 0, 0, width, height, rop) ? TRUE : FALSE;
}

BOOL BitBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop) {
  return Transfer(target, x, y, width, height, source, sourceX, sourceY, width, height, rop) ? TRUE : FALSE;
}

BOOL StretchBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop) {
  return Transfer(target, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight, rop) ? TRUE
                                                                                                          : FALSE;
}

BOOL TransparentBlt(HDC targetHandle, int x, int y, int width, int height, HDC sourceHandle, int sourceX,
                    int sourceY, int sourceWidth, int sourceHeight, UINT transparentColour) {
  auto target = FindDC(targetHandle);
  auto source = FindDC(sourceHandle);
  // Unlike the transfers above, negative sizes are refused here, not mirrored, and zero sizes
  // fail.
  if (!target || !source || width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Drops the top byte, which holds no part of an RGB colour.
  COLORREF skip = transparentColour & 0x00FFFFFF;
  for (int dy = 0; dy < height; ++dy) {
    for (int dx = 0; dx < width; ++dx) {
      int px = source->origin.x + sourceX + static_cast<int>((static_cast<long long>(dx) * sourceWidth) / width);
      int py = source->origin.y + sourceY + static_cast<int>((static_cast<long long>(dy) * sourceHeight) / height);
      if (!source->surface->Contains(px, py)) continue;
      COLORREF pixel = source->surface->Get(px, py);
      // The test comes before the conversion, so the transparent colour is matched against the
      // source's own pixels and not against the target's text or background colour.
      if (pixel == skip) continue;
      PutPixel(*target, x + dx, y + dy, ConvertForTarget(pixel, *source, *target));
    }
  }
  return TRUE;
}
