#include "support/png_read.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace testing_support {
namespace {

// A damaged file is an answer here, not something to print.
[[noreturn]] void Fail(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}

void Ignore(png_structp, png_const_charp) {}

// Reads into picture; false at the first thing libpng refuses.
bool ReadInto(FILE* file, RgbPicture& picture) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Ignore);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  // Reads every chunk through the end one, checking each chunk's CRC.
  png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  const bool rgb8 = png_get_bit_depth(png, info) == 8 &&
                    png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB &&
                    png_get_interlace_type(png, info) == PNG_INTERLACE_NONE;
  if (rgb8) {
    picture.width = static_cast<int>(png_get_image_width(png, info));
    picture.height = static_cast<int>(png_get_image_height(png, info));
    picture.rgb.resize(static_cast<std::size_t>(picture.width) * picture.height);
    png_bytepp rows = png_get_rows(png, info);
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        const png_bytep p = rows[y] + x * 3;
        picture.rgb[static_cast<std::size_t>(y) * picture.width + x] =
            (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
      }
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return rgb8;
}

}  // namespace

std::optional<RgbPicture> ReadRgbPng(const std::string& path) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) return std::nullopt;
  RgbPicture picture;
  if (!ReadInto(file.get(), picture)) return std::nullopt;
  return picture;
}

}  // namespace testing_support
