/*
 * Works out a notice's outline from its background picture and its corner from the stored position
 * and the screen. The two functions share no state, and both take the size from the caller.
 */
#include "jobtracker/notice/NoticeShape.h"

#include "jobtracker/tracking/TrackerNotice.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Regions.h"
#include "platform/ui/SystemMetrics.h"

namespace jobtracker {

HRGN RegionOutsideColour(HDC picture, int width, int height, COLORREF outside) {
  // Starts empty, so a picture wholly of the outside colour yields an empty region, not null.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  if (region == nullptr) return nullptr;
  for (int y = 0; y < height; ++y) {
    int x = 0;
    while (x < width) {
      while (x < width && GetPixel(picture, x, y) == outside) ++x;
      const int start = x;
      while (x < width && GetPixel(picture, x, y) != outside) ++x;
      // No pixels were taken: the row ended in the outside colour, and there is no run to add.
      if (x == start) continue;
      HRGN run = CreateRectRgn(start, y, x, y + 1);
      const int combined = run != nullptr ? CombineRgn(region, region, run, RGN_OR) : ERROR;
      // CombineRgn has merged the run's area into the region, so the run can go at once.
      if (run != nullptr) DeleteObject(run);
      if (combined == ERROR) {
        DeleteObject(region);
        return nullptr;
      }
    }
  }
  return region;
}

POINT NoticePosition(int storedX, int storedY, int width, int height) {
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  const POINT centre{screenWidth / 2 - width / 2, screenHeight / 2 - height / 2};
  if (storedX == kNoNoticePosition && storedY == kNoNoticePosition) {
    RECT workArea{};
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0)) return centre;
    return POINT{workArea.right - width, workArea.bottom - height};
  }
  // On a 1920 x 1080 screen a 300 x 100 notice stored at 2000, 40 goes to 810, 40: only x is
  // replaced, by 960 - 150.
  POINT place{storedX, storedY};
  if (storedX < 0 || storedX > screenWidth) place.x = centre.x;
  if (storedY < 0 || storedY > screenHeight) place.y = centre.y;
  return place;
}

}  // namespace jobtracker
