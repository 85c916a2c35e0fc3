// Icons from resources, image lists and the pictures they draw, button
// image lists, bitmaps loaded from files, the sound record and what
// GetGuiResources counts.
#include <filesystem>
#include <fstream>

#include "platform/Modules.h"
#include "platform/ui/Icons.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Sound.h"
#include "platform/ui/SystemMetrics.h"
#include "tests/platform/ui/support/UiTestSupport.h"

namespace {

// Checks icons, image lists, file bitmaps, the sound record and resource counts through the
// Win32-style calls a program would make. The drawing tests paint into a small memory bitmap and
// compare one row of its pixels with the row that the half red icon must give. Ownership is tested
// by order: the source icon is destroyed before the image list is drawn, and the button goes
// before its list is destroyed. Counts and the sound record belong to the whole process, so those
// tests compare with a baseline or empty the record first.
constexpr int kHalfRedIcon = 410;

class IconsSoundsAndImageListsTest : public uitest::UiTest {};

// Draws with the function into a white 8 x 8 bitmap; the pixels of row 4.
std::vector<COLORREF> DrawnRow(const std::function<void(HDC)>& draw) {
  // A memory DC starts with a 1 x 1 monochrome bitmap, so colours can be drawn only after a bitmap
  // of our own is selected.
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(8, 8, 1, 32, nullptr);
  HGDIOBJ previous = SelectObject(dc, bitmap);
  // A bitmap created without bits has undefined contents. The white fill makes pixels that the
  // drawing leaves alone read back as white.
  PatBlt(dc, 0, 0, 8, 8, WHITENESS);
  draw(dc);
  std::vector<COLORREF> row;
  for (int x = 0; x < 8; ++x) row.push_back(GetPixel(dc, x, 4));
  // A bitmap cannot be deleted while it is selected into a DC, so the previous one goes back
  // first.
  SelectObject(dc, previous);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return row;
}

// Columns 0 to 3 are the icon's opaque red half; columns 4 to 7 are transparent and show the white
// that DrawnRow painted.
const std::vector<COLORREF> kHalfRed{RGB(255, 0, 0), RGB(255, 0, 0), RGB(255, 0, 0), RGB(255, 0, 0),
                                     RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)};

TEST_F(IconsSoundsAndImageListsTest, AnIconDrawsItsOpaqueHalfAndASharedOneIsOneHandleForTheProcess) {
  HINSTANCE module = GetModuleHandleW(nullptr);
  // Loaded without LR_SHARED, so the handle belongs to the caller: the first DestroyIcon frees it
  // and the second fails.
  auto icon = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(kHalfRedIcon), IMAGE_ICON, 8, 8, 0));
  ASSERT_NE(icon, nullptr);
  // Width and height 0 without DI_DEFAULTSIZE mean the icon's own size, here 8 x 8, which just
  // fills the bitmap.
  EXPECT_EQ(DrawnRow([&](HDC dc) { DrawIconEx(dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL); }), kHalfRed);
  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_FALSE(DestroyIcon(icon)) << "gone";

  HICON shared = LoadIconW(module, MAKEINTRESOURCEW(kHalfRedIcon));
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(LoadImageW(module, MAKEINTRESOURCEW(kHalfRedIcon), IMAGE_ICON, 8, 8, LR_SHARED), shared);
  // Destroying a shared icon reports success but leaves it alive, so the next load still answers
  // the same handle.
  EXPECT_TRUE(DestroyIcon(shared));
  EXPECT_EQ(LoadIconW(module, MAKEINTRESOURCEW(kHalfRedIcon)), shared) << "a shared icon stays";
  EXPECT_EQ(LoadIconW(module, MAKEINTRESOURCEW(499)), nullptr);
}

TEST_F(IconsSoundsAndImageListsTest, AnImageListKeepsItsOwnCopiesAndAButtonDrawsTheFirst) {
  HINSTANCE module = GetModuleHandleW(nullptr);
  auto icon = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(kHalfRedIcon), IMAGE_ICON, 8, 8, 0));
  // The mask records which pixels are transparent. It lets the right half of the drawn image leave
  // the white background as it is.
  HIMAGELIST list = ImageList_Create(8, 8, ILC_COLOR24 | ILC_MASK, 1, 0);
  ASSERT_NE(list, nullptr);
  // The answer is the index of the added image, 0 in an empty list.
  EXPECT_EQ(ImageList_AddIcon(list, icon), 0);
  DestroyIcon(icon);
  EXPECT_EQ(ImageList_GetImageCount(list), 1);
  EXPECT_EQ(DrawnRow([&](HDC dc) { ImageList_Draw(list, 0, dc, 0, 0, ILD_NORMAL); }), kHalfRed);
  EXPECT_EQ(ImageList_ReplaceIcon(list, 3, icon), -1) << "no such image, and the icon is gone";
  EXPECT_EQ(ImageList_Create(0, 8, ILC_COLOR24, 1, 0), nullptr);

  HWND parent = uitest::MakeTestWindow({}, nullptr, WS_POPUP | WS_VISIBLE);
  HWND button = CreateWindowExW(0, WC_BUTTONW, u"", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, parent, nullptr, nullptr,
                                nullptr);
  // Margins of 3 leave 3 to 17 of the 20 pixel button. An 8 pixel image centred in those 14 starts
  // at 3 + (14 - 8) / 2 = 6.
  BUTTON_IMAGELIST images{list, RECT{3, 3, 3, 3}, BUTTON_IMAGELIST_ALIGN_CENTER};
  EXPECT_TRUE(SendMessageW(button, BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&images)));
  BUTTON_IMAGELIST read{};
  SendMessageW(button, BCM_GETIMAGELIST, 0, reinterpret_cast<LPARAM>(&read));
  EXPECT_EQ(read.himl, list);
  platform::ui::test::PaintNow(button);
  // x = 7 lies in the red columns 6 to 9. An image aligned to the left margin would have red only
  // in 3 to 6, so this pixel tells the two apart.
  EXPECT_EQ(platform::ui::test::ClientPixel(button, 7, 10), RGB(255, 0, 0)) << "centred: from 6 to 14";
  // Destroying the parent destroys the button too. Were the button the owner, the list would now
  // be gone and the next destroy would fail.
  DestroyWindow(parent);
  EXPECT_TRUE(ImageList_Destroy(list)) << "the button does not own the list";
  EXPECT_FALSE(ImageList_Destroy(list));
}

TEST_F(IconsSoundsAndImageListsTest, ABitmapLoadsFromAFileAndAnUnreadableFileGivesNone) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "ui-bitmap-file-test";
  std::filesystem::create_directories(folder);
  // A 1 x 1 24-bit bitmap file, blue.
  const unsigned char bytes[] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0,
                                 1, 0, 24, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                 255, 0, 0, 0};
  const std::filesystem::path good = folder / "blue.bmp";
  // The stream is a temporary, so it closes and flushes at the end of the statement, before the
  // file is loaded.
  std::ofstream(good, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof(bytes));
  const std::filesystem::path bad = folder / "cut.bmp";
  // 30 of the 58 bytes end inside the 40-byte info header, which runs from offset 14 to 54.
  std::ofstream(bad, std::ios::binary).write(reinterpret_cast<const char*>(bytes), 30);
  auto load = [](const std::filesystem::path& path) {
    return static_cast<HBITMAP>(LoadImageW(nullptr, path.u16string().c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  };
  HBITMAP bitmap = load(good);
  ASSERT_NE(bitmap, nullptr);
  BITMAP info{};
  GetObjectW(bitmap, sizeof(info), &info);
  EXPECT_EQ(info.bmWidth, 1);
  DeleteObject(bitmap);
  EXPECT_EQ(load(bad), nullptr);
  EXPECT_EQ(load(folder / "missing.bmp"), nullptr);
  std::filesystem::remove_all(folder);
}

TEST_F(IconsSoundsAndImageListsTest, SoundsAreRecordedInOrderAndTakenOnce) {
  // Drops sounds recorded earlier in the process, so that the count below covers only this test.
  platform::ui::TakePlayedSounds();
  PlaySoundW(u"SystemExclamation", nullptr, 0);
  PlaySoundW(u"C:\\ding.wav", nullptr, SND_FILENAME | SND_ASYNC);
  // A null name is recorded as well, as an entry with an empty name.
  PlaySoundW(nullptr, nullptr, 0);
  const auto played = platform::ui::TakePlayedSounds();
  ASSERT_EQ(played.size(), 3u);
  EXPECT_EQ(played[0].name, u"SystemExclamation");
  EXPECT_EQ(played[1].flags, SND_FILENAME | SND_ASYNC);
  EXPECT_TRUE(played[2].name.empty());
  EXPECT_TRUE(platform::ui::TakePlayedSounds().empty());
}

TEST_F(IconsSoundsAndImageListsTest, GuiResourcesCountLiveObjectsAndWindowsButNotStockOnes) {
  const DWORD objects = GetGuiResources(nullptr, GR_GDIOBJECTS);
  const DWORD windows = GetGuiResources(nullptr, GR_USEROBJECTS);
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR24, 1, 0);
  GetStockObject(BLACK_BRUSH);
  // The brush and the image list make two; fetching the stock brush adds nothing.
  EXPECT_EQ(GetGuiResources(nullptr, GR_GDIOBJECTS), objects + 2);
  HWND window = uitest::MakeTestWindow();
  EXPECT_EQ(GetGuiResources(nullptr, GR_USEROBJECTS), windows + 1);
  EXPECT_EQ(GetGuiResources(reinterpret_cast<HANDLE>(0x1234), GR_GDIOBJECTS), 0u) << "another process";
  DestroyWindow(window);
  DeleteObject(brush);
  ImageList_Destroy(list);
  EXPECT_EQ(GetGuiResources(nullptr, GR_GDIOBJECTS), objects);
  EXPECT_EQ(GetGuiResources(nullptr, GR_USEROBJECTS), windows);
}

}  // namespace
