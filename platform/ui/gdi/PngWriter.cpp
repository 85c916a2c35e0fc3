/*
 * Converts the surface to RGBA and streams it to libpng one row at a time, so only a single row is
 * buffered. Success and libpng errors meet at the same cleanup, which frees the libpng structures
 * and closes the file.
 */
#include "platform/ui/gdi/PngWriter.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace platform::ui {

bool WritePng(const std::string& path, const Surface& surface) {
  if (surface.width <= 0 || surface.height <= 0) return false;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    // Either pointer may be null here; png_destroy_write_struct skips what was not made.
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  // Built before setjmp, so a jump out of libpng does not skip its destructor and the buffer is
  // still released on return.
  std::vector<png_byte> row(static_cast<std::size_t>(surface.width) * 4);
  volatile bool ok = true;
  // setjmp returns 0 at first. No error handler was given above, so a libpng error jumps back here
  // with a nonzero value.
  if (setjmp(png_jmpbuf(png)) != 0) {
    ok = false;
  } else {
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(surface.width), static_cast<png_uint_32>(surface.height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < surface.height; ++y) {
      for (int x = 0; x < surface.width; ++x) {
        COLORREF pixel = surface.Get(x, y);
        png_byte* out = &row[static_cast<std::size_t>(x) * 4];
        out[0] = GetRValue(pixel);
        out[1] = GetGValue(pixel);
        out[2] = GetBValue(pixel);
        out[3] = 255;
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
  return ok;
}

}  // namespace platform::ui
