// UIImageUtility: the control library's picture loading and drawing, as
// the job tracker's notice uses it. Pictures are GIF data (read with
// giflib) kept in the program's resources of type "BINARY"; bitmaps are
// drawn with their top-left pixel's colour left out.
#pragma once

#include <vector>

#include "outside/Gantor/GantorApi.h"
#include "platform/WinTypes.h"
#include "platform/ui/Picture.h"

class GANTOR_API UIImageUtility {
 public:
  // Picture kinds of QLoadPictureFromResInt.
  static constexpr int kImageGif = 0;

  // The bytes of the module's picture resource of that kind and number
  // (type "BINARY" for GIF); empty when there is none.
  std::vector<BYTE> QLoadPictureFromResInt(HINSTANCE module, int imageType, int resourceId) const;
  // A new picture (reference count 1, freed with Release) from GIF bytes:
  // its first image, with the transparent colour of its graphic control
  // extension; null for bytes that are not a whole GIF of at most
  // 1024 x 1024 pixels. The flag is kept for the callers' form.
  IPicture* QLoadPicture(const std::vector<BYTE>& data, BOOL keepFormat) const;
  // Draws the picture at its own size with its top left at x, y; false
  // without a picture.
  BOOL QDrawPicture(HDC dc, int x, int y, IPicture* picture, BOOL keepFormat) const;
  // Draws the bitmap scaled to width x height at x, y, leaving out the
  // pixels of the colour of its top-left pixel.
  BOOL TransBlt(HBITMAP bitmap, HDC dc, int x, int y, int width, int height) const;
};
