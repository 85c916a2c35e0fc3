// The notice's shape from a fixture picture: every run of pixels that are
// not the outside colour, row by row, and nothing of the outside colour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jobtracker/notice/NoticeShape.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Regions.h"

namespace {

TEST(NoticeShapeTest, TheRegionHoldsEachRunOfPixelsThatAreNotTheOutsideColour) {
  // 'G' the outside colour, '.' white, 'x' the outside colour's neighbour
  // RGB(0, 128, 1), which is inside.
  const std::vector<std::string> rows = {"G..GG.", "......", "GGGGGG", "xGGGGx"};
  const int width = 6;
  const int height = static_cast<int>(rows.size());
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP picture = CreateBitmap(width, height, 1, 32, nullptr);
  HGDIOBJ previous = SelectObject(dc, picture);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const char c = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
      SetPixel(dc, x, y, c == 'G' ? jobtracker::kNoticeOutsideColour : c == 'x' ? RGB(0, 128, 1) : RGB(255, 255, 255));
    }
  }
  HRGN region = jobtracker::RegionOutsideColour(dc, width, height, jobtracker::kNoticeOutsideColour);
  ASSERT_NE(region, nullptr);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool outside = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == 'G';
      EXPECT_EQ(PtInRegion(region, x, y) != FALSE, !outside) << x << ", " << y;
    }
  }
  HRGN expected = CreateRectRgn(1, 0, 3, 1);
  for (const RECT& run : {RECT{5, 0, 6, 1}, RECT{0, 1, 6, 2}, RECT{0, 3, 1, 4}, RECT{5, 3, 6, 4}}) {
    HRGN part = CreateRectRgnIndirect(&run);
    CombineRgn(expected, expected, part, RGN_OR);
    DeleteObject(part);
  }
  EXPECT_TRUE(EqualRgn(region, expected));
  DeleteObject(expected);
  DeleteObject(region);

  // A picture wholly of the outside colour has no shape left.
  PatBlt(dc, 0, 0, width, height, BLACKNESS);
  HBRUSH green = CreateSolidBrush(jobtracker::kNoticeOutsideColour);
  HGDIOBJ oldBrush = SelectObject(dc, green);
  PatBlt(dc, 0, 0, width, height, PATCOPY);
  SelectObject(dc, oldBrush);
  DeleteObject(green);
  HRGN empty = jobtracker::RegionOutsideColour(dc, width, height, jobtracker::kNoticeOutsideColour);
  RECT box{};
  EXPECT_EQ(GetRgnBox(empty, &box), NULLREGION);
  DeleteObject(empty);
  SelectObject(dc, previous);
  DeleteObject(picture);
  DeleteDC(dc);
}

}  // namespace
