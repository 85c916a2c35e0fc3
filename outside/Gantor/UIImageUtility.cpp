/*
 * Turns GIF bytes held in memory into a pixel picture behind the IPicture interface, and draws
 * pictures and bitmaps. QLoadPictureFromResInt copies the bytes out of a module's resources,
 * QLoadPicture feeds them to giflib through a ByteReader and copies the first frame into a
 * GifPicture, and QDrawPicture paints that through the interface. The picture holds its own
 * pixels, so neither the bytes nor the giflib handle has to outlive the loading. TransBlt stands
 * apart from this path and works on a GDI bitmap.
 */
#include "outside/Gantor/UIImageUtility.h"

#include <gif_lib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <span>

#include "platform/Resources.h"
#include "platform/ui/Gdi.h"

namespace {

// Bounds each side before the pixel arrays are allocated, so a small file that declares a huge
// screen costs at most 1024 x 1024 = 1,048,576 pixels.
constexpr int kLargestSide = 1024;

// A decoded picture: colours and a transparency flag per pixel.
class GifPicture final : public IPicture {
 public:
  // Every pixel starts out transparent, so whatever the decoder does not set is left undrawn.
  GifPicture(int width, int height) : m_width(width), m_height(height) {
    m_colours.assign(static_cast<std::size_t>(width) * height, 0);
    m_opaque.assign(static_cast<std::size_t>(width) * height, false);
  }

  // Does no range check; the caller must keep x and y inside the picture, which Decode ensures by
  // checking the frame first.
  void Set(int x, int y, COLORREF colour, bool opaque) {
    m_colours[static_cast<std::size_t>(y) * m_width + x] = colour;
    m_opaque[static_cast<std::size_t>(y) * m_width + x] = opaque;
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (riid == platform::IidOf<IUnknown>() || riid == platform::IidOf<IPicture>()) {
      *object = static_cast<IPicture*>(this);
      // The pointer handed out carries its own reference, which the receiver gives back with
      // Release.
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is read once into a local, because the object may be gone after the delete and
    // must not be touched for the return value.
    const ULONG left = --m_references;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE get_Width(LONG* width) override {
    if (width == nullptr) return E_POINTER;
    *width = m_width;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Height(LONG* height) override {
    if (height == nullptr) return E_POINTER;
    *height = m_height;
    return S_OK;
  }
  // Scales by nearest pixel, rounding down: a picture 4 pixels high drawn 8 high takes row 5 from
  // source row 5 * 4 / 8 = 2. As row stays below height, the source row stays below m_height.
  // Transparent pixels are skipped, so the background shows through.
  HRESULT STDMETHODCALLTYPE Render(HDC dc, LONG x, LONG y, LONG width, LONG height) override {
    if (width <= 0 || height <= 0) return E_INVALIDARG;
    for (LONG row = 0; row < height; ++row) {
      const auto sourceY = static_cast<std::size_t>(row * m_height / height);
      for (LONG column = 0; column < width; ++column) {
        const std::size_t at = sourceY * m_width + static_cast<std::size_t>(column * m_width / width);
        if (m_opaque[at]) SetPixel(dc, static_cast<int>(x + column), static_cast<int>(y + row), m_colours[at]);
      }
    }
    return S_OK;
  }

 private:
  // Private, so that the picture can only be made with new and ends through Release.
  ~GifPicture() = default;

  int m_width;
  int m_height;
  std::vector<COLORREF> m_colours;
  std::vector<bool> m_opaque;
  // Starts at the creator's reference, which QLoadPicture passes on to its caller without another
  // AddRef.
  std::atomic<ULONG> m_references{1};
};

struct ByteReader {
  std::span<const BYTE> bytes;
  std::size_t at = 0;
};

// The read callback of giflib: copies what is left, up to the wanted count, and returns a short
// count at the end of the data. With 10 bytes and at = 8, a request for 5 copies 2. The position
// never passes the size, so the subtraction cannot wrap.
int ReadGifBytes(GifFileType* gif, GifByteType* buffer, int wanted) {
  auto* reader = static_cast<ByteReader*>(gif->UserData);
  const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(std::max(wanted, 0)),
                                                  reader->bytes.size() - reader->at);
  std::memcpy(buffer, reader->bytes.data() + reader->at, count);
  reader->at += count;
  return static_cast<int>(count);
}

GifPicture* Decode(GifFileType* gif) {
  // DGifSlurp reads the whole file, so damage in a later frame also rejects a picture of which
  // only the first frame is used.
  if (DGifSlurp(gif) != GIF_OK || gif->ImageCount < 1) return nullptr;
  const SavedImage& image = gif->SavedImages[0];
  const GifImageDesc& desc = image.ImageDesc;
  // A frame's own colour map takes precedence over the one shared by the file.
  const ColorMapObject* colours = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
  const int width = gif->SWidth;
  const int height = gif->SHeight;
  if (colours == nullptr || width < 1 || height < 1 || width > kLargestSide || height > kLargestSide) return nullptr;
  // The frame may be smaller than the screen but must lie within it, since Set does not check:
  // Left 10 with Width 95 on a screen 100 wide ends at 105 and is refused.
  if (desc.Left < 0 || desc.Top < 0 || desc.Width < 0 || desc.Height < 0 || desc.Left + desc.Width > width ||
      desc.Top + desc.Height > height || image.RasterBits == nullptr) {
    return nullptr;
  }
  GraphicsControlBlock control{};
  // Stays in force when the frame has no graphic control block; no pixel index equals it, so no
  // colour is then left out.
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  DGifSavedExtensionToGCB(gif, 0, &control);
  auto* picture = new GifPicture(width, height);
  for (int y = 0; y < desc.Height; ++y) {
    for (int x = 0; x < desc.Width; ++x) {
      const int index = image.RasterBits[static_cast<std::size_t>(y) * desc.Width + x];
      // Skipped pixels keep their initial transparency; an index beyond the map has no colour to
      // look up.
      if (index == control.TransparentColor || index >= colours->ColorCount) continue;
      const GifColorType& colour = colours->Colors[index];
      picture->Set(desc.Left + x, desc.Top + y, RGB(colour.Red, colour.Green, colour.Blue), true);
    }
  }
  return picture;
}

}  // namespace

std::vector<BYTE> UIImageUtility::QLoadPictureFromResInt(HINSTANCE module, int imageType, int resourceId) const {
  if (imageType != kImageGif) return {};
  HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(resourceId), u"BINARY");
  if (resource == nullptr) return {};
  const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(module, resource)));
  if (bytes == nullptr) return {};
  return std::vector<BYTE>(bytes, bytes + SizeofResource(module, resource));
}

IPicture* UIImageUtility::QLoadPicture(const std::vector<BYTE>& data, BOOL) const {
  if (data.empty()) return nullptr;
  ByteReader reader{std::span<const BYTE>(data.data(), data.size())};
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, &ReadGifBytes, &error);
  if (gif == nullptr) return nullptr;
  GifPicture* picture = Decode(gif);
  // Closing frees the frames and colour maps that Decode reads, so it has to follow the decoding,
  // and it is reached whether or not a picture came out.
  DGifCloseFile(gif, &error);
  return picture;
}

BOOL UIImageUtility::QDrawPicture(HDC dc, int x, int y, IPicture* picture, BOOL) const {
  if (picture == nullptr) return FALSE;
  LONG width = 0;
  LONG height = 0;
  picture->get_Width(&width);
  picture->get_Height(&height);
  return SUCCEEDED(picture->Render(dc, x, y, width, height)) ? TRUE : FALSE;
}

BOOL UIImageUtility::TransBlt(HBITMAP bitmap, HDC dc, int x, int y, int width, int height) const {
  BITMAP description{};
  if (bitmap == nullptr || GetObjectW(bitmap, sizeof(description), &description) == 0) return FALSE;
  HDC source = CreateCompatibleDC(dc);
  if (source == nullptr) return FALSE;
  HGDIOBJ previous = SelectObject(source, bitmap);
  const COLORREF transparent = GetPixel(source, 0, 0);
  const BOOL drawn = TransparentBlt(dc, x, y, width, height, source, 0, 0, description.bmWidth, description.bmHeight,
                                    transparent);
  // The bitmap belongs to the caller, so it is taken out of the temporary context before that is
  // deleted.
  SelectObject(source, previous);
  DeleteDC(source);
  return drawn;
}
