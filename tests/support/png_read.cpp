// SPDX-License-Identifier: MIT
#include "support/png_read.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace testing_support {
namespace {

// A damaged file is an answer here, not something to print.
[[noreturn]] void Fail(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}

void Ignore(png_structp, png_const_charp) {}

// Reads into picture (palettes expanded to RGB) and layout (as stored), a row at
// a time through row; false at the first thing libpng refuses. What a failure
// jumps out of holds nothing that needs destroying.
bool ReadInto(FILE* file, RgbPicture& picture, PngLayout& layout, std::vector<png_byte>& row) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Ignore);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  layout.colour_type = png_get_color_type(png, info);
  layout.bit_depth = png_get_bit_depth(png, info);
  png_colorp palette = nullptr;
  if (png_get_PLTE(png, info, &palette, &layout.palette_entries) == 0) layout.palette_entries = 0;
  if (layout.colour_type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  png_read_update_info(png, info);
  const bool rgb8 = png_get_bit_depth(png, info) == 8 &&
                    png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB &&
                    png_get_interlace_type(png, info) == PNG_INTERLACE_NONE;
  if (rgb8) {
    picture.width = static_cast<int>(png_get_image_width(png, info));
    picture.height = static_cast<int>(png_get_image_height(png, info));
    picture.rgb.resize(static_cast<std::size_t>(picture.width) * picture.height);
    row.resize(png_get_rowbytes(png, info));
    for (int y = 0; y < picture.height; ++y) {
      png_read_row(png, row.data(), nullptr);
      for (int x = 0; x < picture.width; ++x) {
        const png_bytep p = row.data() + x * 3;
        picture.rgb[static_cast<std::size_t>(y) * picture.width + x] =
            (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
      }
    }
    // Reads every chunk through the end one, checking each chunk's CRC.
    png_read_end(png, nullptr);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return rgb8;
}

bool ReadFile(const std::string& path, RgbPicture& picture, PngLayout& layout) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  std::vector<png_byte> row;
  return file && ReadInto(file.get(), picture, layout, row);
}

}  // namespace

std::optional<RgbPicture> ReadRgbPng(const std::string& path) {
  RgbPicture picture;
  PngLayout layout;
  if (!ReadFile(path, picture, layout)) return std::nullopt;
  return picture;
}

std::optional<PngLayout> ReadPngLayout(const std::string& path) {
  RgbPicture picture;
  PngLayout layout;
  if (!ReadFile(path, picture, layout)) return std::nullopt;
  return layout;
}

}  // namespace testing_support
