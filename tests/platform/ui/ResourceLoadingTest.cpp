// Bitmaps and accelerator tables read from the resources compiled into the
// test program (see this folder's CMakeLists.txt and resources/).
#include <vector>

#include "tests/platform/ui/support/UiTestSupport.h"

namespace uitest {
namespace {

class ResourceLoadingTest : public UiTest {};

// Every bitmap is 5 by 3 pixels; pixel (x, y) has colour (x + y) modulo the
// number of colours of the case, so a row put in the wrong place, a wrong
// colour table entry or a lost row padding all show.
struct BitmapCase {
  int id;
  const char* what;
  std::vector<COLORREF> colours;
};

const std::vector<COLORREF> kFiveColours = {RGB(255, 0, 0), RGB(0, 128, 0), RGB(0, 0, 255), RGB(255, 255, 255),
                                            RGB(128, 64, 32)};

TEST_F(ResourceLoadingTest, BitmapsOfEveryDepthLoadWithTheirColours) {
  const BitmapCase cases[] = {
      {401, "1 bit, .bmp file", {RGB(0, 0, 128), RGB(255, 255, 0)}},
      {402, "4 bits, colour table in reverse, no file header", kFiveColours},
      {403, "8 bits, five colours used, rows top first", kFiveColours},
      {404, "24 bits, no file header", kFiveColours},
      {405, "32 bits, .bmp file", kFiveColours},
  };
  HDC dc = CreateCompatibleDC(nullptr);
  for (const BitmapCase& test : cases) {
    SCOPED_TRACE(test.what);
    HBITMAP bitmap = LoadBitmapW(nullptr, MAKEINTRESOURCEW(test.id));
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    ASSERT_NE(GetObjectW(bitmap, sizeof(info), &info), 0);
    EXPECT_EQ(info.bmWidth, 5);
    EXPECT_EQ(info.bmHeight, 3);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 5; ++x) EXPECT_EQ(GetPixel(dc, x, y), test.colours[(x + y) % test.colours.size()]) << x << "," << y;
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
  }
  DeleteDC(dc);
}

TEST_F(ResourceLoadingTest, MissingOrBrokenResourcesLoadNothing) {
  SetLastError(0);
  EXPECT_EQ(LoadBitmapW(nullptr, MAKEINTRESOURCEW(499)), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  EXPECT_EQ(LoadBitmapW(nullptr, MAKEINTRESOURCEW(406)), nullptr) << "pixel rows cut short";
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
  EXPECT_EQ(LoadImageW(nullptr, MAKEINTRESOURCEW(300), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR), nullptr)
      << "an accelerator table is not a bitmap";
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  EXPECT_EQ(LoadAcceleratorsW(nullptr, MAKEINTRESOURCEW(401)), nullptr) << "a bitmap is not an accelerator table";
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
}

}  // namespace
}  // namespace uitest
