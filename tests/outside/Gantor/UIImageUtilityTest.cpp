// The control library's picture loader and painter: GIF pictures written
// here with giflib's encoder, drawn with their transparent colour left out;
// bytes that are no whole GIF give no picture; the transparent blit.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outside/Gantor/UIImageUtility.h"
#include "platform/ui/Gdi.h"

namespace {

struct Pixels {
  int width;
  int height;
  std::vector<GifByteType> indices;  // row by row
};

// The output callback for giflib. UserData is the vector handed to EGifOpen, and returning the
// full count tells the encoder that everything was written.
int Append(GifFileType* gif, const GifByteType* bytes, int count) {
  auto* out = static_cast<std::vector<BYTE>*>(gif->UserData);
  out->insert(out->end(), bytes, bytes + count);
  return count;
}

// A GIF89a of the pixels with the palette black, red, green, blue; the
// transparent index (-1: none) goes into a graphic control extension.
std::vector<BYTE> WriteGif(const Pixels& pixels, int transparent) {
  std::vector<BYTE> out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, &Append, &error);
  EXPECT_NE(gif, nullptr);
  GifColorType colours[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  ColorMapObject* map = GifMakeMapObject(4, colours);
  // The version has to be chosen before the screen descriptor, because that call writes the file
  // header; the graphic control extension belongs to GIF89a.
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, pixels.width, pixels.height, 2, 0, map);
  // The extension applies to the image that follows it, so it must be written before the image
  // descriptor. With -1 it is left out altogether and no index is transparent.
  if (transparent >= 0) {
    GraphicsControlBlock control{};
    control.TransparentColor = transparent;
    GifByteType extension[4];
    const size_t length = EGifGCBToExtension(&control, extension);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension);
  }
  EGifPutImageDesc(gif, 0, 0, pixels.width, pixels.height, false, nullptr);
  std::vector<GifByteType> row;
  for (int y = 0; y < pixels.height; ++y) {
    // EGifPutLine takes a writable line and may mask its pixels in place, so each row is copied
    // out first. In a picture 3 wide, row 1 is indices 3 to 5.
    row.assign(pixels.indices.begin() + y * pixels.width, pixels.indices.begin() + (y + 1) * pixels.width);
    EGifPutLine(gif, row.data(), pixels.width);
  }
  // Closing writes the trailer and frees the encoder's own state. The encoder copied the colour
  // map, so the map made here is freed separately.
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out;
}

// What the picture draws over white, pixel by pixel.
std::vector<COLORREF> Drawn(IPicture* picture, int width, int height) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(width, height, 1, 32, nullptr);
  HGDIOBJ previous = SelectObject(dc, bitmap);
  // The white ground is what makes left-out pixels recognisable: where the picture draws nothing,
  // GetPixel still answers white.
  PatBlt(dc, 0, 0, width, height, WHITENESS);
  UIImageUtility().QDrawPicture(dc, 0, 0, picture, TRUE);
  std::vector<COLORREF> colours;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) colours.push_back(GetPixel(dc, x, y));
  }
  // A bitmap must not be selected in a device context when it is deleted, so the previous one goes
  // back first.
  SelectObject(dc, previous);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return colours;
}

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

TEST(UIImageUtilityTest, APictureDrawsItsPixelsAndLeavesItsTransparentColourOut) {
  // Index 0 stands at places 1 and 5. With transparent index 0 those two stay white; with -1 they
  // are drawn as palette entry 0, black.
  const Pixels pixels{3, 2, {1, 0, 2, 3, 3, 0}};
  const struct {
    int transparent;
    std::vector<COLORREF> expected;
  } cases[] = {
      {0, {kRed, kWhite, kGreen, kBlue, kBlue, kWhite}},
      {-1, {kRed, RGB(0, 0, 0), kGreen, kBlue, kBlue, RGB(0, 0, 0)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.transparent);
    IPicture* picture = UIImageUtility().QLoadPicture(WriteGif(pixels, c.transparent), TRUE);
    ASSERT_NE(picture, nullptr);
    LONG width = 0;
    LONG height = 0;
    picture->get_Width(&width);
    picture->get_Height(&height);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(Drawn(picture, 3, 2), c.expected);
    // A count of 0 shows that the loader handed over the only reference and that drawing kept
    // none.
    EXPECT_EQ(picture->Release(), 0u);
  }
}

TEST(UIImageUtilityTest, BytesThatAreNoWholeGifGiveNoPicture) {
  const std::vector<BYTE> whole = WriteGif(Pixels{2, 2, {1, 2, 3, 1}}, -1);
  std::vector<BYTE> wrongSignature = whole;
  wrongSignature[0] = 'X';
  // A well-formed GIF with the single flaw of being 1500 pixels wide, so a refusal can only come
  // from the size limit.
  const std::vector<BYTE> large = WriteGif(Pixels{1500, 1, std::vector<GifByteType>(1500, 1)}, -1);
  // The first 6 bytes are just the signature and version. Dropping the last 6 takes away the
  // trailer and the end of the image data while the descriptors stay intact.
  const struct {
    const char* name;
    std::vector<BYTE> bytes;
  } cases[] = {
      {"empty", {}},
      {"header only", std::vector<BYTE>(whole.begin(), whole.begin() + 6)},
      {"cut in the image data", std::vector<BYTE>(whole.begin(), whole.end() - 6)},
      {"not a GIF", wrongSignature},
      {"wider than 1024", large},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(UIImageUtility().QLoadPicture(c.bytes, TRUE), nullptr);
  }
  // A null picture is answered with FALSE; nothing is drawn.
  EXPECT_FALSE(UIImageUtility().QDrawPicture(nullptr, 0, 0, nullptr, TRUE));
}

TEST(UIImageUtilityTest, TheTransparentBlitLeavesOutTheColourOfTheTopLeftPixel) {
  HDC screen = CreateCompatibleDC(nullptr);
  HBITMAP picture = CreateBitmap(2, 2, 1, 32, nullptr);
  HGDIOBJ previous = SelectObject(screen, picture);
  // The colour of pixel (0, 0) becomes the transparent one. It is repeated at (1, 1) to show that
  // the colour is left out wherever it occurs, not only in the corner.
  SetPixel(screen, 0, 0, RGB(255, 0, 255));
  SetPixel(screen, 1, 0, kRed);
  SetPixel(screen, 0, 1, kGreen);
  SetPixel(screen, 1, 1, RGB(255, 0, 255));
  // A bitmap can be selected into only one device context at a time, so it is taken out here
  // before TransBlt receives it.
  SelectObject(screen, previous);

  HBITMAP target = CreateBitmap(4, 4, 1, 32, nullptr);
  previous = SelectObject(screen, target);
  PatBlt(screen, 0, 0, 4, 4, WHITENESS);
  // The 2 by 2 picture is stretched to 4 by 4, so each source pixel covers a 2 by 2 block: target
  // (3, 0) shows source (1, 0), red, and target (3, 3) shows source (1, 1), which is left out.
  ASSERT_TRUE(UIImageUtility().TransBlt(picture, screen, 0, 0, 4, 4));
  EXPECT_EQ(GetPixel(screen, 0, 0), kWhite);
  EXPECT_EQ(GetPixel(screen, 3, 0), kRed);
  EXPECT_EQ(GetPixel(screen, 0, 3), kGreen);
  EXPECT_EQ(GetPixel(screen, 3, 3), kWhite);
  EXPECT_FALSE(UIImageUtility().TransBlt(nullptr, screen, 0, 0, 4, 4));
  SelectObject(screen, previous);
  DeleteObject(target);
  DeleteObject(picture);
  DeleteDC(screen);
}

}  // namespace
