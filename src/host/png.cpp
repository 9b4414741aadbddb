// SPDX-License-Identifier: MIT
// A picture is encoded in memory first, so that writing it can fail only in the
// file system, and then written whole or not at all (whole_file.h).
//
// The screen's pictures hold colour numbers, unfiltered (the filters, made for
// smooth photographs, cost time and gain little here) and compressed at zlib's
// level 2, whose fast matching takes the long runs and repeats of a 16-colour
// screen in about the time of run-length compression alone, in files a tenth
// smaller; level 3 takes half as long again for 8 % less, level 6 four times as
// long for a fifth less (README, Performance).
#include "host/png.h"

#include <png.h>

#include <cstdio>
#include <new>

#include "files/whole_file.h"

namespace platform {
namespace {

constexpr int kScreenCompression = 2;  // zlib's level

struct Encoded {
  std::vector<png_byte> bytes;
  char error[128] = "";  // libpng's message when encoding failed
};

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto& out = *static_cast<Encoded*>(png_get_io_ptr(png));
  bool grown = true;
  try {
    out.bytes.insert(out.bytes.end(), data, data + length);
  } catch (const std::bad_alloc&) {
    grown = false;
  }
  // No exception may cross libpng's frames.
  if (!grown) png_error(png, "out of memory");
}

void FlushNothing(png_structp) {}

[[noreturn]] void KeepPngError(png_structp png, png_const_charp message) {
  auto& out = *static_cast<Encoded*>(png_get_error_ptr(png));
  std::snprintf(out.error, sizeof out.error, "%s", message);
  png_longjmp(png, 1);
}

struct Format {
  int bit_depth = 8;
  int colour_type = PNG_COLOR_TYPE_RGB;
  std::vector<png_color> palette;  // for PNG_COLOR_TYPE_PALETTE
  bool screen = false;             // colour numbers, compressed fast
};

// fill_row(y, row) writes row y's bytes as the format packs them.
template <typename FillRow>
bool Encode(Encoded& out, int width, int height, const Format& format, FillRow fill_row) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &out, KeepPngError, nullptr);
  if (png == nullptr) {
    std::snprintf(out.error, sizeof out.error, "%s", "libpng cannot start");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  const int channels = format.colour_type == PNG_COLOR_TYPE_RGB ? 3 : 1;
  std::vector<png_byte> row((static_cast<std::size_t>(width) * channels * format.bit_depth + 7) /
                            8);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    if (out.error[0] == '\0') std::snprintf(out.error, sizeof out.error, "%s", "out of memory");
    return false;
  }
  png_set_write_fn(png, &out, AppendBytes, FlushNothing);
  png_set_IHDR(png, info, width, height, format.bit_depth, format.colour_type, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!format.palette.empty()) {
    png_set_PLTE(png, info, format.palette.data(), static_cast<int>(format.palette.size()));
  }
  if (format.screen) {
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, kScreenCompression);
  }
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    fill_row(y, row.data());
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

std::optional<std::string> WriteEncoded(const std::string& path, bool encoded_whole,
                                        const Encoded& encoded) {
  if (!encoded_whole) return std::string(encoded.error);
  return WriteWholeFile(path, encoded.bytes);
}

}  // namespace

std::optional<std::string> WriteRgbPng(const std::string& path, int width, int height,
                                       const std::vector<std::uint32_t>& rgb) {
  Encoded encoded;
  const bool whole = Encode(encoded, width, height, Format{}, [&](int y, png_bytep row) {
    const std::uint32_t* in = rgb.data() + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      row[x * 3] = static_cast<png_byte>(in[x] >> 16);
      row[x * 3 + 1] = static_cast<png_byte>(in[x] >> 8);
      row[x * 3 + 2] = static_cast<png_byte>(in[x]);
    }
  });
  return WriteEncoded(path, whole, encoded);
}

std::optional<std::string> WritePng(const std::string& path, const Framebuffer& screen) {
  Format format{.bit_depth = screen.colour ? 4 : 1,
                .colour_type = PNG_COLOR_TYPE_PALETTE,
                .palette = {},
                .screen = true};
  for (int i = 0; i < (screen.colour ? 16 : 2); ++i) {
    const std::uint32_t rgb = PaletteRgb(i, screen.colour);
    format.palette.push_back({static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8),
                              static_cast<png_byte>(rgb)});
  }
  const int width = screen.width;
  Encoded encoded;
  // About what a drawn screen compresses to, so the buffer rarely grows.
  encoded.bytes.reserve(static_cast<std::size_t>(width) * screen.height / 16);
  const bool whole = Encode(encoded, width, screen.height, format, [&](int y, png_bytep row) {
    const std::uint8_t* in = screen.pixels.data() + static_cast<std::size_t>(y) * width;
    if (screen.colour) {
      // Two pixels a byte, the left one high: the low four bits, as PaletteRgb takes them.
      int x = 0;
      for (; x + 1 < width; x += 2) {
        row[x / 2] = static_cast<png_byte>((in[x] & 15) << 4 | (in[x + 1] & 15));
      }
      if (x < width) row[x / 2] = static_cast<png_byte>((in[x] & 15) << 4);
    } else {
      // Eight pixels a byte, the left one high: lit or not.
      for (int x = 0; x < width; x += 8) {
        unsigned bits = 0;
        for (int k = 0; k < 8; ++k) bits = bits << 1 | (x + k < width && in[x + k] != 0);
        row[x / 8] = static_cast<png_byte>(bits);
      }
    }
  });
  return WriteEncoded(path, whole, encoded);
}

}  // namespace platform
